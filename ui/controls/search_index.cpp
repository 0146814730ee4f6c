#include "controls/search_index.h"

#include "controls/notify_forward.h"

namespace moxctl {

namespace {


HTREEITEM Next(HWND hTree, UINT code, HTREEITEM hItem) {
  return reinterpret_cast<HTREEITEM>(::SendMessageA(hTree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(hItem)));
}

}  // namespace

SearchIndex::SearchIndex(HWND hTree)
    : m_hTree(hTree), m_treeProc(nullptr), m_valid(true), m_level(nullptr), m_reading(nullptr),
      m_readFromParent(false) {
  // An empty tree: its root level is known.
  if (!m_hTree) return;
  // Wide, as the tree is: the tree stays a Unicode window. (The common controls'
  // own subclassing looks its data up in a window property, which under Wine
  // costs more than an insertion.)
  ::SetWindowLongPtrW(m_hTree, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  m_treeProc = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrW(m_hTree, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SearchIndex::WatchProc)));
}

SearchIndex::~SearchIndex() { Unwatch(); }

void SearchIndex::Unwatch() {
  if (!m_treeProc) return;
  // A procedure set over the index's keeps its place (and the tree is ending anyway).
  if (::GetWindowLongPtrW(m_hTree, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&SearchIndex::WatchProc))
    ::SetWindowLongPtrW(m_hTree, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_treeProc));
  ::SetWindowLongPtrW(m_hTree, GWLP_USERDATA, 0);
  m_treeProc = nullptr;
}

bool SearchIndex::Changes(UINT message, WPARAM wParam) {
  switch (message) {
    case TVM_INSERTITEMW:
    case TVM_DELETEITEM:
    case TVM_SETITEMA:
    case TVM_SETITEMW:
    case TVM_SORTCHILDREN:
    case TVM_SORTCHILDRENCB:
    case TVM_EDITLABELA:
    case TVM_EDITLABELW:
    case TVM_ENDEDITLABELNOW:
      return true;
    case TVM_EXPAND:
      return (wParam & TVE_COLLAPSERESET) != 0;  // removes the children
    default:
      return false;
  }
}

LRESULT CALLBACK SearchIndex::WatchProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  SearchIndex* index = reinterpret_cast<SearchIndex*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
  if (!index || !index->m_treeProc) return ::DefWindowProcW(hWnd, message, wParam, lParam);
  const WNDPROC treeProc = index->m_treeProc;
  if (message == TVM_INSERTITEMA) {
    const LRESULT hItem = ::CallWindowProcW(treeProc, hWnd, message, wParam, lParam);
    index->OnInserted(reinterpret_cast<const TVINSERTSTRUCTA*>(lParam), reinterpret_cast<HTREEITEM>(hItem));
    return hItem;
  }
  if (Changes(message, wParam)) index->Invalidate();
  if (message == TVM_DELETEITEM && (!lParam || reinterpret_cast<HTREEITEM>(lParam) == TVI_ROOT)) index->Empty();
  if (message == WM_NCDESTROY) index->Unwatch();
  return ::CallWindowProcW(treeProc, hWnd, message, wParam, lParam);
}

void SearchIndex::Empty() {
  m_entries.clear();
  m_level = nullptr;
  m_valid = true;
}

void SearchIndex::OnInserted(const TVINSERTSTRUCTA* pInsert, HTREEITEM hItem) {
  // An item added last to the level read is added to the index; any other
  // insertion makes it read again.
  const HTREEITEM hParent = pInsert->hParent == TVI_ROOT ? nullptr : pInsert->hParent;
  if (!m_valid || !hItem) return;
  if (hParent != m_level || pInsert->hInsertAfter != TVI_LAST || !(pInsert->item.mask & TVIF_TEXT)) {
    Invalidate();
    return;
  }
  Entry entry = {hItem, std::wstring(), pInsert->item.pszText == LPSTR_TEXTCALLBACKA};
  if (!entry.fromParent && pInsert->item.pszText) {
    char text[255];
    ::lstrcpynA(text, pInsert->item.pszText, sizeof text);
    entry.folded = Folded(text);
  }
  m_entries.push_back(std::move(entry));
}

std::wstring SearchIndex::Folded(const char* text) {
  const int length = ::MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (length <= 1) return std::wstring();
  std::wstring wide(static_cast<size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text, -1, &wide[0], length);
  wide.resize(static_cast<size_t>(length - 1));
  ::CharLowerBuffW(&wide[0], static_cast<DWORD>(wide.size()));
  return wide;
}

std::wstring SearchIndex::ReadText(HTREEITEM hItem, bool* pFromParent) {
  char text[255];  // at most 254 characters
  m_reading = hItem;
  m_readFromParent = false;
  ReadItemText(m_hTree, hItem, text, sizeof text);
  m_reading = nullptr;
  if (pFromParent) *pFromParent = m_readFromParent;
  return Folded(text);
}

void SearchIndex::OnDisplayInfo(const TVITEMA& item) {
  if (m_reading && item.hItem == m_reading && (item.mask & TVIF_TEXT)) m_readFromParent = true;
}

const std::vector<SearchIndex::Entry>& SearchIndex::Level() {
  const HTREEITEM hLevel = Next(m_hTree, TVGN_PARENT, Next(m_hTree, TVGN_FIRSTVISIBLE, nullptr));
  if (m_valid && hLevel == m_level) return m_entries;
  // Valid from here: a change made while the texts are read (by a parent asked
  // for one) leaves the index to be read again next time.
  m_entries.clear();
  m_level = hLevel;
  m_valid = true;
  HTREEITEM hItem = hLevel ? Next(m_hTree, TVGN_CHILD, hLevel) : Next(m_hTree, TVGN_ROOT, nullptr);
  for (; hItem; hItem = Next(m_hTree, TVGN_NEXT, hItem)) {
    Entry entry = {hItem, std::wstring(), false};
    entry.folded = ReadText(hItem, &entry.fromParent);
    m_entries.push_back(std::move(entry));
  }
  return m_entries;
}

const std::wstring& SearchIndex::Text(const Entry& entry, std::wstring& scratch) {
  if (!entry.fromParent) return entry.folded;
  scratch = ReadText(entry.hItem, nullptr);
  return scratch;
}

}  // namespace moxctl
