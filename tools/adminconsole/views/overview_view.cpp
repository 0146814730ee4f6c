/*
 * Shows the selected server in a property list and some text lines, and the directory's servers in
 * a second list. Refresh brings everything up to date, while OnModelChanged redraws only the parts
 * a changed aspect touches and OnDirectoryChanged updates one server's row. A timer rereads the
 * heartbeat every second, because its age grows without a model change. rows_ relies on fixed row
 * numbers, so the server list must not be sorted or lose rows.
 */
#include "views/overview_view.h"

#include "console_ids.h"
#include "dialogs/engine_state_dialog.h"
#include "views/server_text.h"

namespace {

const UINT_PTR kHeartbeatTimer = 1;
const UINT kHeartbeatMs = 1000;
// Row i shows values[i] of ShowDetails, so the order and the count of eight must match there.
const char* const kDetailRows[] = {"Server",          "Connection",   "Machine",       "Server Agent",
                                   "Database server", "Server type",  "Operating system", "Logged in as"};
// These are the column indexes of the server list, in the order of the AddColumn calls in
// SetUpControls and of texts in ShowServerRow.
enum ServerColumn { kNameColumn, kLinkColumn, kEngineColumn, kAgentColumn, kDbmsColumn, kTypeColumn };

const int kPropertyWidth = 130;

}  // namespace

BEGIN_MESSAGE_MAP(OverviewView, ConsoleView)
  ON_BN_CLICKED(IDC_CHANGE_STATE, OnChangeState)
  ON_WM_TIMER()
END_MESSAGE_MAP()

OverviewView::OverviewView(MoxHelp* help, ServerDirectory& directory)
    : ConsoleView(IDD_OVERVIEW, help), directory_(directory) {}

void OverviewView::SetUpControls() {
  details_.Attach(this, IDC_DETAILS);
  // The values take the rest of the list's width.
  RECT area;
  ::GetClientRect(details_.Handle(), &area);
  details_.AddColumn("Property", kPropertyWidth);
  details_.AddColumn("Value", area.right - kPropertyWidth);
  // Only the property names are set here; ShowDetails fills the second column of these rows.
  for (const char* row : kDetailRows) details_.AddRow(row);
  servers_.Attach(this, IDC_SERVERS);
  servers_.AddColumn("Server", 120);
  servers_.AddColumn("Connection", 250);
  servers_.AddColumn("Engine state", 130);
  servers_.AddColumn("Server Agent", 100);
  servers_.AddColumn("Database server", 130);
  servers_.AddColumn("Type", 70);
  // Controls that are not recorded keep their place and size when the view is resized.
  Layout().Add(this, IDC_GROUP_SECOND, kStretchWidth);
  Layout().Add(this, IDC_HEARTBEAT_TEXT, kStretchWidth);
  Layout().Add(this, IDC_COUNTS_TEXT, kStretchWidth);
  Layout().Add(this, IDC_SERVERS, kStretch);
  SetTimer(kHeartbeatTimer, kHeartbeatMs);
}

void OverviewView::Refresh() {
  ShowDetails();
  ShowEngine();
  ShowHeartbeat();
  ShowCounts();
  // Drawn once at the end: a list that redraws as each of hundreds of rows
  // joins keeps the window from its messages for seconds.
  ::SendMessageA(servers_.Handle(), WM_SETREDRAW, FALSE, 0);
  for (int i = 0; i < directory_.Count(); ++i) ShowServerRow(directory_.At(i));
  servers_.FillLastColumn();  // inside the scroll bar the rows may have brought
  ::SendMessageA(servers_.Handle(), WM_SETREDRAW, TRUE, 0);
  ::InvalidateRect(servers_.Handle(), nullptr, TRUE);
}

void OverviewView::OnModelChanged(Aspect aspect) {
  switch (aspect) {
    case Aspect::Link:
    case Aspect::Identity:
      ShowDetails();
      ShowEngine();
      ShowHeartbeat();
      ShowCounts();  // a lost server's counts go with it
      break;
    case Aspect::Engine: ShowEngine(); break;
    case Aspect::Users:
    case Aspect::Sessions:
    case Aspect::Alerts:
    case Aspect::Spaces: ShowCounts(); break;
    default: break;
  }
}

void OverviewView::OnDirectoryChanged(ServerModel* model, Aspect aspect) {
  // A server's row is made from these three aspects, so other changes leave it alone.
  if (aspect == Aspect::Link || aspect == Aspect::Engine || aspect == Aspect::Identity) ShowServerRow(model);
}

void OverviewView::ShowDetails() {
  ServerModel* model = Server();
  // The strings start empty and are all written to the list below, so old values are cleared: all
  // eight rows without a server, rows 2 to 7 without a connection.
  CString values[8];
  if (model) {
    const ServerIdentity& id = model->Data().identity;
    values[0] = model->Name();
    values[1] = LinkText(model);
    if (model->IsConnected()) {
      values[2] = id.machine;
      values[3] = id.agentVersion + (id.version2 ? " (version handshake made)" : "");
      values[4] = id.dbmsVersion;
      values[5] = id.serverType;
      values[6].Format("%d", id.opSys);
      values[7] = id.user.IsEmpty() ? CString("(no login)") : id.user;
    }
  }
  for (int i = 0; i < 8; ++i) details_.SetText(i, 1, values[i]);
}

void OverviewView::ShowEngine() {
  ServerModel* model = Server();
  bool connected = model && model->IsConnected();
  SetDlgItemText(IDC_ENGINE_TEXT, connected ? EngineStateText(model->Data().engineState) : CString("-"));
  // The engine state can be changed only on a connected server, so the button follows the
  // connection.
  GetDlgItem(IDC_CHANGE_STATE)->EnableWindow(connected);
}

void OverviewView::ShowHeartbeat() {
  ServerModel* model = Server();
  CString text = "Heartbeat: -";
  int interval = 0, since = 0, status = 0;
  // The dash stays unless the server is connected and the call returns 0. since is divided by 1000
  // for display, so 2500 reads as 2.5 s.
  if (model && model->IsConnected() && cfGetHeartbeat(model->Name(), &interval, &since, &status) == 0) {
    // An interval of 0 is taken to mean that no heartbeat has come yet, and since is then shown as
    // the time since the connection.
    if (interval == 0)
      text.Format("Heartbeat: none yet (%.1f s since the connection)", since / 1000.0);
    else
      text.Format("Heartbeat: every %d s, the last %.1f s ago", interval, since / 1000.0);
  }
  SetDlgItemText(IDC_HEARTBEAT_TEXT, text);
}

void OverviewView::ShowCounts() {
  ServerModel* model = Server();
  // Stays empty without a connection, which wipes the counts of the server shown before.
  CString text;
  if (model && model->IsConnected()) {
    const ServerData& data = model->Data();
    text = Counted(static_cast<int>(data.users.GetSize()), "user") + ", " + Counted(data.sessions.Size(), "session") +
           ", " + Counted(data.alerts.Size(), "alert") + ", " + Counted(data.spaces.Size(), "space") + ", " +
           Counted(static_cast<int>(data.databases.GetSize()), "database");
  }
  SetDlgItemText(IDC_COUNTS_TEXT, text);
}

void OverviewView::ShowServerRow(ServerModel* model) {
  auto found = rows_.find(model);
  // A model met for the first time gets a row at the end of the list, and the new row's index goes
  // into rows_. Later calls find it there, so a model never gets a second row.
  const int row = found != rows_.end() ? found->second
                                       : (rows_[model] = servers_.AddRow(model->Name(), reinterpret_cast<LPARAM>(model)));
  const ServerIdentity& id = model->Data().identity;
  bool connected = model->IsConnected();
  const CString texts[] = {model->Name(), LinkText(model),
                           connected ? EngineStateText(model->Data().engineState) : CString("-"),
                           connected ? id.agentVersion : CString(), connected ? id.dbmsVersion : CString(),
                           connected ? id.serverType : CString()};
  // The name column is left out because AddRow has already set it. Comparing first means that a
  // cell is written only when its text differs, which spares the list needless redrawing when
  // Refresh goes through all the servers.
  for (int column = kLinkColumn; column <= kTypeColumn; ++column)
    if (servers_.Text(row, column) != texts[column]) servers_.SetText(row, column, texts[column]);
}

void OverviewView::OnTimer(UINT_PTR id) {
  // Read between connection set-ups: during one the call would wait for it.
  if (id == kHeartbeatTimer && !directory_.SettingUp()) ShowHeartbeat();
}

void OverviewView::OnChangeState() {
  // Checked here as well as through the disabled button, since the dialog is given the server to
  // work on.
  if (!Server() || !Server()->IsConnected()) return;
  EngineStateDialog dialog(GetHelpContext(), this, Server());
  dialog.DoModal();
  if (!dialog.Result().IsEmpty()) Note(dialog.Result());
}
