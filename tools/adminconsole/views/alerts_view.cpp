/*
 * Fills two lists from the shown server's model and turns the buttons into calls to that server. A
 * model change rebuilds the list it concerns, and each rebuild or list change sets the buttons
 * anew. Every row carries a value that leads back to its data: the alert's ID in one list, the
 * index into the model's setups in the other. The commands act on that value, not on the row
 * number.
 */
#include "views/alerts_view.h"

#include "console_ids.h"
#include "dialogs/alert_setup_sheet.h"
#include "views/server_text.h"

BEGIN_MESSAGE_MAP(AlertsView, ConsoleView)
  ON_BN_CLICKED(IDC_CLEAR_ALERT, OnClearAlert)
  ON_BN_CLICKED(IDC_EDIT_SETUP, OnEditSetup)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_ALERTS, OnListChanged)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_SETUPS, OnListChanged)
END_MESSAGE_MAP()

AlertsView::AlertsView(MoxHelp* help) : ConsoleView(IDD_ALERTS, help) {}

void AlertsView::SetUpControls() {
  alerts_.Attach(this, IDC_ALERTS);
  alerts_.AddColumn("Alert", 60, LVCFMT_RIGHT);
  alerts_.AddColumn("Type", 60, LVCFMT_RIGHT);
  alerts_.AddColumn("Category", 70, LVCFMT_RIGHT);
  alerts_.AddColumn("Raised", 150);
  alerts_.AddColumn("Message", 420);
  setups_.Attach(this, IDC_SETUPS);
  setups_.AddColumn("Alert type", 80, LVCFMT_RIGHT);
  setups_.AddColumn("Raised", 70);
  setups_.AddColumn("Threshold", 80, LVCFMT_RIGHT);
  setups_.AddColumn("Runs", 160);
  setups_.AddColumn("Notifies", 300);
  // The four numbers are the shares of added space that the left, top, right and bottom edges
  // take. If the view grows 100 pixels taller, the alerts' bottom and the setups' top move 60, and
  // the setups' bottom moves 100, so the setups gain the other 40.
  Layout().Add(this, IDC_ALERTS, {0, 0, 1, 0.6});
  Layout().Add(this, IDC_CLEAR_ALERT, {0, 0.6, 0, 0.6});
  Layout().Add(this, IDC_LABEL_SECOND, {0, 0.6, 0, 0.6});
  Layout().Add(this, IDC_SETUPS, {0, 0.6, 1, 1});
  Layout().Add(this, IDC_EDIT_SETUP, kFollowBottom);
}

void AlertsView::Refresh() {
  ShowAlerts();
  ShowSetups();
}

void AlertsView::OnModelChanged(Aspect aspect) {
  if (aspect == Aspect::Alerts) ShowAlerts();
  if (aspect == Aspect::Setups) ShowSetups();
  // A changed link affects the buttons as well as the data, so both lists are redone.
  if (aspect == Aspect::Link) Refresh();
}

void AlertsView::ShowAlerts() {
  alerts_.DeleteAll();
  // With no server the pointer is null, the loop doesn't run and the list stays empty.
  const OwnedList<Alert>* alerts = Server() ? &Server()->Data().alerts : nullptr;
  for (int i = 0; alerts && i < alerts->Size(); ++i) {
    const Alert* a = alerts->At(i);
    CString id, type, category;
    id.Format("%d", a->GetUniqueID());
    type.Format("%d", a->GetType());
    category.Format("%d", a->GetCategory());
    int row = alerts_.AddRow(id, a->GetUniqueID());
    alerts_.SetText(row, 1, type);
    alerts_.SetText(row, 2, category);
    alerts_.SetText(row, 3, TimeText(a->GetTimeDate()));
    alerts_.SetText(row, 4, AlertText(a));
  }
  EnableButtons();
}

void AlertsView::ShowSetups() {
  setups_.DeleteAll();
  const OwnedList<AlertSetup>* setups = Server() ? &Server()->Data().setups : nullptr;
  for (int i = 0; setups && i < setups->Size(); ++i) {
    const AlertSetup* s = setups->At(i);
    CString type, threshold, users;
    type.Format("%d", s->GetAlertType());
    threshold.Format("%d", s->GetMiscInt());
    for (int u = 0; u < s->GetPanicUsers()->GetSize(); ++u) users += (u ? ", " : "") + s->GetPanicUsers()->GetAt(u);
    // The value is an index, so it fits only as long as the list is rebuilt whenever the model's
    // setups change.
    int row = setups_.AddRow(type, i);
    setups_.SetText(row, 1, s->GetEnabled() ? "yes" : "no");
    setups_.SetText(row, 2, threshold);
    setups_.SetText(row, 3, *s->GetExecute() ? s->GetExecute() : "-");
    setups_.SetText(row, 4, users.IsEmpty() ? CString("-") : users);
  }
  // Keeps one setup selected whenever there is one, so that it can be edited at once. The alerts
  // list gets no such selection.
  if (setups_.Count() > 0 && setups_.Selected() < 0) setups_.Select(0);
  EnableButtons();
}

void AlertsView::EnableButtons() {
  bool connected = Server() && Server()->IsConnected();
  GetDlgItem(IDC_CLEAR_ALERT)->EnableWindow(connected && alerts_.Selected() >= 0);
  GetDlgItem(IDC_EDIT_SETUP)->EnableWindow(connected && setups_.Selected() >= 0);
}

void AlertsView::OnListChanged(NMHDR*, LRESULT* pResult) {
  EnableButtons();
  *pResult = 0;
}

void AlertsView::OnClearAlert() {
  int row = alerts_.Selected();
  if (row < 0) return;
  const int id = static_cast<int>(alerts_.Value(row));
  int status = 0;
  if (cfResolveClearAlert(ServerName(), id, &status) != 0) {
    NoteFailure("Clearing the alert", status);
    return;
  }
  // The model hears of it only once the server has accepted the call; after a failure the alert
  // stays listed and the note shows the status.
  Server()->AlertCleared(id);
  CString done;
  done.Format("Alert %d was cleared.", id);
  Note(done);
}

void AlertsView::OnEditSetup() {
  int row = setups_.Selected();
  if (row < 0) return;
  AlertSetupSheet sheet(GetHelpContext(), this, Server(), *Server()->Data().setups.At(static_cast<int>(setups_.Value(row))));
  sheet.Run();
  // An empty result leaves the previous note standing.
  if (!sheet.Result().IsEmpty()) Note(sheet.Result());
}
