/*
 * Runs a server's reports and shows their progress and texts. OnRunReports settles on a database
 * and asks the selected server for the reports; when the model signals a change in them,
 * OnModelChanged redraws the state line, the list and the chosen text. The list's selection is the
 * index of the report shown, so kReportTitles, the list's lines and the model's reports must share
 * one order.
 */
#include "views/reports_view.h"

#include "console_ids.h"
#include "views/fixed_font.h"

namespace {

const char* const kReportTitles[kReportKinds] = {"Database schema", "Configuration file", "Machine information",
                                                 "System statistics"};

// An edit control shows line breaks only as CR LF.
CString WithCrLf(const CString& text) {
  CString shown;
  for (int i = 0; i < text.GetLength(); ++i) {
    // Only a bare LF gets a CR put before it; a CR LF already in the text passes through
    // unchanged.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) shown += '\r';
    shown += text[i];
  }
  return shown;
}

}  // namespace

BEGIN_MESSAGE_MAP(ReportsView, ConsoleView)
  ON_BN_CLICKED(IDC_RUN_REPORTS, OnRunReports)
  ON_CONTROL(LBN_SELCHANGE, IDC_REPORT_LIST, OnReportChosen)
END_MESSAGE_MAP()

ReportsView::ReportsView(MoxHelp* help, ServerPicker& picker) : ConsoleView(IDD_REPORTS, help), picker_(picker) {}

BOOL ReportsView::OnInitDialog() {
  ConsoleView::OnInitDialog();
  UseFixedFont(GetDlgItem(IDC_REPORT_TEXT), textFont_);
  // FALSE keeps the dialog manager from giving the focus to a control of this view.
  return FALSE;
}

void ReportsView::SetUpControls() {
  Layout().Add(this, IDC_REPORT_STATE, kStretchWidth);
  Layout().Add(this, IDC_MIRROR_TEXT, kStretchWidth);
  // The list keeps its width and grows only in height.
  Layout().Add(this, IDC_REPORT_LIST, {0, 0, 0, 1});
  Layout().Add(this, IDC_REPORT_TEXT, kStretch);
}

void ReportsView::Refresh() {
  ShowState();
  // Comes before ShowReport, which reads the selection that ShowList restores.
  ShowList();
  ShowReport();
}

void ReportsView::OnModelChanged(Aspect aspect) {
  if (aspect == Aspect::Reports) Refresh();
  if (aspect == Aspect::Link || aspect == Aspect::Databases) ShowState();
}

void ReportsView::ShowState() {
  ServerModel* model = Server();
  CString state, mirror = "Mirror status: -";
  if (!model) {
    state = "No server.";
  } else {
    int waiting = 0, arrived = 0;
    for (const ReportText& r : model->Data().reports) {
      // With four reports asked for and one arrived, waiting is 3 and arrived is 1. The state line
      // then speaks of the three, because waiting is tested before arrived.
      waiting += r.asked && !r.arrived ? 1 : 0;
      arrived += r.arrived ? 1 : 0;
    }
    if (model->ReportsPending())
      state.Format("Connecting to %s as a reports console ...", static_cast<const char*>(model->Name()));
    else if (waiting)
      state.Format("Waiting for %d of the reports of %s (connected as a reports console).", waiting,
                   static_cast<const char*>(model->Name()));
    else if (arrived)
      state.Format("The reports of %s%s%s.", static_cast<const char*>(model->Name()),
                   database_.IsEmpty() ? "" : ", schema of database ", static_cast<const char*>(database_));
    else
      state = "Run the reports to see them here.";
    if (model->Data().mirrorStatus >= 0) mirror.Format("Mirror status: %d", model->Data().mirrorStatus);
  }
  SetDlgItemText(IDC_REPORT_STATE, state);
  SetDlgItemText(IDC_MIRROR_TEXT, mirror);
  GetDlgItem(IDC_RUN_REPORTS)->EnableWindow(model && model->IsConnected());
}

void ReportsView::ShowList() {
  CWnd* list = GetDlgItem(IDC_REPORT_LIST);
  // Emptying the list drops its selection, so it is kept here and put back at the end. On the
  // first filling it is -1, and row 0 is selected instead.
  int selected = static_cast<int>(list->SendMessage(LB_GETCURSEL));
  list->SendMessage(LB_RESETCONTENT);
  for (int i = 0; i < kReportKinds; ++i) {
    const ReportText* r = Server() ? &Server()->Data().reports[i] : nullptr;
    CString line = kReportTitles[i];
    if (r && r->arrived && r->status != 0)
      line.Format("%s (failed: %d)", kReportTitles[i], r->status);
    else if (r && r->asked && !r->arrived)
      line += " (waiting)";
    list->SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(line)));
  }
  list->SendMessage(LB_SETCURSEL, selected < 0 ? 0 : selected);
}

void ReportsView::ShowReport() {
  int selected = static_cast<int>(GetDlgItem(IDC_REPORT_LIST)->SendMessage(LB_GETCURSEL));
  CString text;
  // With no server or no valid selection the text stays empty, which clears the edit control.
  if (Server() && selected >= 0 && selected < kReportKinds) text = WithCrLf(Server()->Data().reports[selected].text);
  SetDlgItemText(IDC_REPORT_TEXT, text);
}

void ReportsView::OnReportChosen() { ShowReport(); }

void ReportsView::OnRunReports() {
  if (!Server()) return;
  database_ = picker_.SelectedDatabase();
  // With no database chosen in the picker, the server's first one is used; if it has none, the
  // name stays empty. ShowState later names this database, even if the picker has moved on.
  if (database_.IsEmpty() && Server()->Data().databases.GetSize() > 0) database_ = Server()->Data().databases.GetAt(0);
  Server()->RunReports(database_);
  Refresh();
}
