// "DBEComboBox" searches, ignoring case: the prefix search that selects
// (DBECM_SELECTSTRING) and the exact search that only finds
// (DBECM_FINDSTRINGEXACT). They look at the items of one level: the siblings of
// the tree's first visible item, from the first of them, so that how far the
// list is scrolled changes neither what is found nor its position. Positions
// count from that first sibling; start is the position of the item before the
// first one looked at (-1: from the first sibling), and a search that finds
// nothing after start goes on from the top up to start itself.
#include "controls/dbecombo.h"

#include "controls/search_index.h"

namespace moxctl {

namespace {

// The search text's match rules, on texts folded to lower case.
class SearchText {
 public:
  explicit SearchText(const char* text) : m_text(SearchIndex::Folded(text)) {}
  // The shorter of the two is the start of the other.
  bool IsPrefixMatch(const std::wstring& item) const {
    const size_t common = item.size() < m_text.size() ? item.size() : m_text.size();
    return item.compare(0, common, m_text, 0, common) == 0;
  }
  bool IsExactMatch(const std::wstring& item) const { return item == m_text; }

 private:
  std::wstring m_text;
};

// The item found: its position in the level and its handle; -1 and null for none.
struct Found {
  int position;
  HTREEITEM hItem;
};

template <class Match>
Found Search(SearchIndex& index, int start, Match match) {
  const std::vector<SearchIndex::Entry>& items = index.Level();
  const int count = static_cast<int>(items.size());
  if (start < -1) start = -1;
  if (start >= count) return {-1, nullptr};
  std::wstring scratch;
  const auto at = [&](int i) { return match(index.Text(items[i], scratch)); };
  for (int i = start + 1; i < count; ++i)
    if (at(i)) return {i, items[i].hItem};
  for (int i = 0; i <= start; ++i)
    if (at(i)) return {i, items[i].hItem};
  return {-1, nullptr};
}

}  // namespace

LRESULT SelectString(ComboData* data, int start, const char* text) {
  if (!data->searchIndex) return -1;
  const SearchText search(text);
  const Found found = Search(*data->searchIndex, start, [&](const std::wstring& item) {
    return search.IsPrefixMatch(item);
  });
  if (found.hItem)
    ::SendMessageA(data->listWnd, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(found.hItem));
  return found.position;
}

LRESULT FindStringExact(ComboData* data, int start, const char* text) {
  if (!data->searchIndex) return 0;
  const SearchText search(text);
  return reinterpret_cast<LRESULT>(Search(*data->searchIndex, start, [&](const std::wstring& item) {
    return search.IsExactMatch(item);
  }).hItem);
}

}  // namespace moxctl
