/*
 * Turns calls on a list view into window messages sent to the handle in list_. The control itself
 * holds the columns, rows and values, so a ListControl is only a handle and several may refer to
 * the same list. The handle has to be set, by the constructor or by Attach, before the other
 * methods can do their work.
 */
#include "views/list_control.h"

void ListControl::Attach(CWnd* dialog, int controlID) {
  list_ = ::GetDlgItem(dialog->m_hWnd, controlID);
  ::SendMessageA(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES,
                 LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
}

void ListControl::AddColumn(const char* title, int width, int format) {
  LVCOLUMNA column{};
  column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
  column.fmt = format;
  column.cx = width;
  column.pszText = const_cast<char*>(title);
  // The header's item count is the index after the last column, so the new column is appended.
  int count = Header_GetItemCount(reinterpret_cast<HWND>(::SendMessageA(list_, LVM_GETHEADER, 0, 0)));
  ::SendMessageA(list_, LVM_INSERTCOLUMNA, count, reinterpret_cast<LPARAM>(&column));
}

// Worked out here rather than with LVSCW_AUTOSIZE_USEHEADER: under Wine that
// left the column as it was in a dialog still being made.
void ListControl::FillLastColumn() {
  HWND header = reinterpret_cast<HWND>(::SendMessageA(list_, LVM_GETHEADER, 0, 0));
  const int columns = Header_GetItemCount(header);
  // The count is -1 when the header cannot be asked, so that case ends here along with a list of
  // no columns.
  if (columns <= 0) return;
  RECT client;
  ::GetClientRect(list_, &client);
  int others = 0;
  for (int i = 0; i < columns - 1; ++i) others += static_cast<int>(::SendMessageA(list_, LVM_GETCOLUMNWIDTH, i, 0));
  // In a client width of 400, other columns of 120 and 130 leave 150 for the last one. When the
  // others already fill the list, its width stays as it was.
  if (client.right - others > 0) ::SendMessageA(list_, LVM_SETCOLUMNWIDTH, columns - 1, client.right - others);
}

void ListControl::DeleteAll() { ::SendMessageA(list_, LVM_DELETEALLITEMS, 0, 0); }

int ListControl::Count() const { return static_cast<int>(::SendMessageA(list_, LVM_GETITEMCOUNT, 0, 0)); }

int ListControl::AddRow(const char* text, LPARAM value) {
  LVITEMA item{};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = Count();
  item.pszText = const_cast<char*>(text);
  item.lParam = value;
  return static_cast<int>(::SendMessageA(list_, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
}

void ListControl::SetText(int row, int column, const char* text) {
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = const_cast<char*>(text);
  ::SendMessageA(list_, LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
}

CString ListControl::Text(int row, int column) const {
  char buffer[512] = {};
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = buffer;
  // The size includes the terminating null, so a cell's text comes back with at most 511
  // characters.
  item.cchTextMax = sizeof buffer;
  ::SendMessageA(list_, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
  return CString(buffer);
}

LPARAM ListControl::Value(int row) const {
  LVITEMA item{};
  item.mask = LVIF_PARAM;
  item.iItem = row;
  ::SendMessageA(list_, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
  return item.lParam;
}

int ListControl::Selected() const {
  // Starting from -1 makes the search include row 0.
  return static_cast<int>(::SendMessageA(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void ListControl::Select(int row) {
  LVITEMA item{};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  ::SendMessageA(list_, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
  ::SendMessageA(list_, LVM_ENSUREVISIBLE, row, FALSE);
}
