/*
 * Gives the views their shared frame: creation as a child dialog, the shown server, the resizing
 * of controls and the note line. Derived views add their controls in SetUpControls, which runs
 * once during dialog initialization.
 */
#include "views/console_view.h"

#include "console_ids.h"

BEGIN_MESSAGE_MAP(ConsoleView, MoxDialog)
  ON_WM_SIZE()
END_MESSAGE_MAP()

ConsoleView::ConsoleView(UINT templateID, MoxHelp* help) : MoxDialog(templateID, help, nullptr) {}

ConsoleView::~ConsoleView() = default;

BOOL ConsoleView::CreateView(CWnd* parent) { return Create(m_nDialogID, parent); }

BOOL ConsoleView::OnInitDialog() {
  MoxDialog::OnInitDialog();
  SetUpControls();
  Layout().Add(this, IDC_VIEW_NOTE, {0, 1, 1, 1});
  // FALSE tells the dialog manager to leave the focus where it is.
  return FALSE;
}

void ConsoleView::ShowServer(ServerModel* model) {
  model_ = model;
  // The old note told of another server's command.
  Note("");
  Refresh();
}

void ConsoleView::OnSize(UINT nType, int cx, int cy) {
  MoxDialog::OnSize(nType, cx, cy);
  layout_.Apply(this, cx, cy);
}

void ConsoleView::Note(const char* text) { SetDlgItemText(IDC_VIEW_NOTE, text); }

void ConsoleView::NoteFailure(const char* what, int status) {
  CString text;
  text.Format("%s failed (status %d).", what, status);
  Note(text);
}

const char* ConsoleView::ServerName() const { return model_ ? static_cast<const char*>(model_->Name()) : ""; }
