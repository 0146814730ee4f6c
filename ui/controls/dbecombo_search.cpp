// "DBEComboBox" searches over the tree's first visible item and the siblings
// after it, ignoring case: the prefix search that selects (DBECM_SELECTSTRING)
// and the exact search that only finds (DBECM_FINDSTRINGEXACT). Positions count
// from the first visible item; start is the position of the item before the
// first one looked at (-1: from the first visible item), and a search that
// finds nothing after start goes on from the top up to start itself.
#include "controls/dbecombo.h"

#include <cstring>

namespace moxctl {

namespace {

class SearchText {
 public:
  explicit SearchText(const char* text) : m_text(text), m_length(static_cast<int>(std::strlen(text))) {}
  // Whether the item text and the search text agree as far as the shorter goes.
  bool IsPrefixMatch(const char* item, int length) const {
    const int common = length < m_length ? length : m_length;
    return Equal(item, common);
  }
  bool IsExactMatch(const char* item, int length) const { return length == m_length && Equal(item, length); }

 private:
  // Whether the first count characters of both agree.
  bool Equal(const char* item, int count) const {
    return ::CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, item, count, m_text, count) == CSTR_EQUAL;
  }
  const char* m_text;
  int m_length;
};

HTREEITEM Next(HWND hTree, UINT code, HTREEITEM hItem) {
  return reinterpret_cast<HTREEITEM>(::SendMessageA(hTree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(hItem)));
}

// The item's text (at most 254 characters) and its length.
int ItemText(HWND hTree, HTREEITEM hItem, char (&text)[255]) {
  TVITEMA item = {};
  item.mask = TVIF_HANDLE | TVIF_TEXT;
  item.hItem = hItem;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  text[0] = '\0';
  ::SendMessageA(hTree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
  text[sizeof text - 1] = '\0';
  return static_cast<int>(std::strlen(text));
}

struct Found {
  HTREEITEM hItem;  // null when nothing matched
  int position;     // counted from the first visible item; -1 when nothing matched
};

template <class Match>
Found Search(HWND hTree, int start, Match match) {
  const HTREEITEM hFirst = Next(hTree, TVGN_FIRSTVISIBLE, nullptr);
  // The item the search starts after: none for -1 (or less), else the one at start.
  HTREEITEM hStart = nullptr;
  for (int i = 0; start >= 0 && i <= start; ++i) {
    hStart = i == 0 ? hFirst : Next(hTree, TVGN_NEXT, hStart);
    if (!hStart) return {nullptr, -1};
  }
  char text[255];
  int position = start < 0 ? 0 : start + 1;
  for (HTREEITEM h = hStart ? Next(hTree, TVGN_NEXT, hStart) : hFirst; h; h = Next(hTree, TVGN_NEXT, h), ++position)
    if (match(text, ItemText(hTree, h, text))) return {h, position};
  if (!hStart) return {nullptr, -1};
  position = 0;
  for (HTREEITEM h = hFirst;; h = Next(hTree, TVGN_NEXT, h), ++position) {
    if (match(text, ItemText(hTree, h, text))) return {h, position};
    if (h == hStart) return {nullptr, -1};
  }
}

}  // namespace

LRESULT SelectString(ComboData* data, int start, const char* text) {
  const SearchText search(text);
  const Found found = Search(ComboTree(data), start, [&](const char* item, int length) {
    return search.IsPrefixMatch(item, length);
  });
  if (found.hItem)
    ::SendMessageA(data->listWnd, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(found.hItem));
  return found.position;
}

LRESULT FindStringExact(ComboData* data, int start, const char* text) {
  const SearchText search(text);
  const Found found = Search(ComboTree(data), start, [&](const char* item, int length) {
    return search.IsExactMatch(item, length);
  });
  return reinterpret_cast<LRESULT>(found.hItem);
}

}  // namespace moxctl
