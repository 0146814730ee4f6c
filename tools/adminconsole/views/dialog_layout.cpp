/*
 * Moves and sizes a dialog's controls as its client area changes. Add stores each control's
 * rectangle in client coordinates with its shares. Apply works out each new rectangle from the
 * stored one, not from the present place, so rounding does not build up over many resizes.
 */
#include "views/dialog_layout.h"

#include "views/list_control.h"

namespace {

// A report list's last column reaches to the list's right edge.
void FillLastColumn(HWND control) {
  char name[32] = {};
  ::GetClassNameA(control, name, sizeof name);
  if (lstrcmpA(name, WC_LISTVIEWA) != 0 || (::GetWindowLongA(control, GWL_STYLE) & LVS_TYPEMASK) != LVS_REPORT) return;
  ListControl(control).FillLastColumn();
}

}  // namespace

void DialogLayout::Add(CWnd* dialog, int controlID, const EdgeShares& shares) {
  CWnd* control = dialog->GetDlgItem(controlID);
  if (!control) return;
  // The first control recorded fixes the reference size, so the dialog must keep that size until
  // the last Add.
  if (entries_.empty()) {
    CRect client;
    dialog->GetClientRect(&client);
    start_ = client.Size();
  }
  CRect place;
  control->GetWindowRect(&place);
  dialog->ScreenToClient(&place);
  entries_.push_back({controlID, place, shares});
}

void DialogLayout::Apply(CWnd* dialog, int cx, int cy) {
  if (entries_.empty()) return;
  const int dx = cx - start_.cx;
  const int dy = cy - start_.cy;
  HDWP positions = ::BeginDeferWindowPos(static_cast<int>(entries_.size()));
  for (const Entry& e : entries_) {
    HWND control = ::GetDlgItem(dialog->m_hWnd, e.id);
    if (!control) continue;
    // With dx = 100, a right edge recorded at 390 goes to 490 with share 1 and to 440 with share
    // 0.5.
    CRect r(e.start.left + static_cast<int>(dx * e.shares.left), e.start.top + static_cast<int>(dy * e.shares.top),
            e.start.right + static_cast<int>(dx * e.shares.right),
            e.start.bottom + static_cast<int>(dy * e.shares.bottom));
    if (positions)
      positions = ::DeferWindowPos(positions, control, nullptr, r.left, r.top, r.Width(), r.Height(),
                                   SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (positions) ::EndDeferWindowPos(positions);
  // Runs after the moves, since the column width comes from each list's new client area.
  for (const Entry& e : entries_) FillLastColumn(::GetDlgItem(dialog->m_hWnd, e.id));
  dialog->Invalidate();
}
