/*
 * Shows a question with a warning icon and starts with the focus on Cancel, so that a hasty Enter
 * does not confirm.
 */
#include "dialogs/confirm_dialog.h"

#include "console_ids.h"

ConfirmDialog::ConfirmDialog(MoxHelp* help, CWnd* parent, const char* caption, const char* question,
                             const char* okCaption)
    : MoxDialog(IDD_CONFIRM, help, parent), caption_(caption), question_(question), okCaption_(okCaption) {}

BOOL ConfirmDialog::OnInitDialog() {
  MoxDialog::OnInitDialog();
  SetWindowText(caption_);
  SetDlgItemText(IDC_CONFIRM_TEXT, question_);
  SetDlgItemText(IDOK, okCaption_);
  ::SendDlgItemMessageA(m_hWnd, IDC_LABEL_FIRST, STM_SETICON,
                        reinterpret_cast<WPARAM>(::LoadIcon(nullptr, IDI_WARNING)), 0);
  GotoDlgCtrl(GetDlgItem(IDCANCEL));
  // FALSE keeps the focus set above; TRUE would let Windows move it to the first control.
  return FALSE;
}
