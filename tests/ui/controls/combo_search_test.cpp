// "DBEComboBox" searches: the prefix search that selects and the exact search
// that only finds, with their start, their wrap round to the top, and the level
// they look at; in the simple and the drop-down styles.
#include "control_fixture.h"
#include "controls/treecombo.h"

#include <functional>

namespace {

using namespace ctltest;

class ComboSearch : public ComboTest {
 protected:
  std::vector<HTREEITEM> Fill(const std::vector<const char*>& texts) {
    std::vector<HTREEITEM> items;
    for (const char* text : texts) items.push_back(InsertItem(m_combo, TVI_ROOT, text));
    return items;
  }
  void ExpectChangesSeen();
  LRESULT SelectString(int start, const char* text) {
    return ::SendMessageA(m_combo, DBECM_SELECTSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text));
  }
  HTREEITEM FindExact(int start, const char* text) {
    return reinterpret_cast<HTREEITEM>(
        ::SendMessageA(m_combo, DBECM_FINDSTRINGEXACT, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)));
  }
};

struct SearchCase {
  std::vector<const char*> items;
  int start;
  const char* text;
  int selects;  // the position DBECM_SELECTSTRING returns and selects; -1: none
  int exact;    // the position of the item DBECM_FINDSTRINGEXACT returns; -1: none (0)
};

const SearchCase kSearchCases[] = {
    {{"Abc", "ab"}, -1, "ab", 0, 1},          // the shorter text a prefix of the other, case ignored
    {{"xyz", "ab"}, -1, "abcd", 1, -1},        // the item the prefix of the search text
    {{"xyz", "", "ab"}, -1, "qq", 1, -1},      // an empty item matches any text
    {{"xyz", "ab"}, -1, "", 0, -1},            // an empty search text matches the first item
    {{"ab", "AB"}, -1, "AB", 0, 0},            // exact: equal ignoring case
    {{"ab0", "ab1", "ab2", "ab3"}, 0, "ab", 1, -1},   // start is the item before the first looked at
    {{"ab0", "ab1", "ab2", "ab3"}, 2, "ab", 3, -1},
    {{"ab0", "ab1", "ab2", "ab3"}, 3, "ab", 0, -1},   // from the last item the search wraps to the top
    {{"x", "ab", "y"}, 1, "ab", 1, 1},                // the wrap ends at start itself
    {{"x", "ab", "y"}, 1, "AB", 1, 1},
    {{"ab0", "ab1"}, 2, "ab", -1, -1},               // a start beyond the last item finds nothing
    {{"ab0", "ab1"}, 40, "ab", -1, -1},
    {{"Alpha", "Beta"}, -1, "Gamma", -1, -1},
    {{}, -1, "ab", -1, -1},                          // an empty tree
    {{}, 0, "", -1, -1},
};

TEST_F(ComboSearch, FindsByPrefixAndExactlyWithStartAndWrap) {
  for (DWORD style : {DWORD{DBES_DROPDOWN}, DWORD{DBES_SIMPLE}}) {
    ASSERT_TRUE(MakeCombo(style));
    int row = 0;
    for (const SearchCase& c : kSearchCases) {
      SCOPED_TRACE(testing::Message() << "style " << style << ", row " << row++);
      ::SendMessageA(m_combo, DBECM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
      const std::vector<HTREEITEM> items = Fill(c.items);
      ::SendMessageA(m_combo, DBECM_SELECTITEM, TVGN_CARET, 0);
      EXPECT_EQ(c.exact < 0 ? nullptr : items[c.exact], FindExact(c.start, c.text));
      EXPECT_EQ(nullptr, Selected());  // finding does not select
      EXPECT_EQ(c.selects, SelectString(c.start, c.text));
      EXPECT_EQ(c.selects < 0 ? nullptr : items[c.selects], Selected());
      if (c.selects >= 0) {
        EXPECT_EQ(std::string(c.items[c.selects]), TextOf(m_combo));
      }
    }
    ::DestroyWindow(m_combo);
  }
}

TEST_F(ComboSearch, LooksAtTheFirstVisibleItemsLevelHoweverFarItIsScrolled) {
  ASSERT_TRUE(MakeCombo(DBES_SIMPLE, 200, 100));
  char names[30][8];
  std::vector<const char*> texts;
  for (int i = 0; i < 30; ++i) {
    std::snprintf(names[i], sizeof names[i], "i%02d", i);
    texts.push_back(names[i]);
  }
  const std::vector<HTREEITEM> items = Fill(texts);
  std::vector<HTREEITEM> children;
  for (const char* text : {"c0", "c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8", "c9"})
    children.push_back(InsertItem(m_combo, items[20], text));
  ::SendMessageA(m_combo, DBECM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(items[20]));
  const auto scrollTo = [&](HTREEITEM hItem) {
    ::SendMessageA(m_combo, DBECM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(hItem));
    ASSERT_EQ(hItem, reinterpret_cast<HTREEITEM>(::SendMessageA(m_combo, DBECM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0)));
  };
  ASSERT_NO_FATAL_FAILURE(scrollTo(items[10]));
  EXPECT_EQ(5, SelectString(-1, "i05"));  // above the first visible item
  EXPECT_EQ(items[5], Selected());
  ASSERT_NO_FATAL_FAILURE(scrollTo(items[10]));
  EXPECT_EQ(items[12], FindExact(3, "I12"));
  EXPECT_EQ(-1, SelectString(-1, "c3"));  // another level
  EXPECT_EQ(nullptr, FindExact(-1, "c3"));
  // Scrolled into the children, the search looks at them.
  ASSERT_NO_FATAL_FAILURE(scrollTo(children[4]));
  EXPECT_EQ(1, SelectString(-1, "c1"));
  EXPECT_EQ(children[1], Selected());
  EXPECT_EQ(-1, SelectString(-1, "i05"));
}

// The searches keep the texts they have read until the tree changes: every kind
// of change is seen, also one sent to the tree itself, and texts the parent
// supplies are asked for each time.
TEST_F(ComboSearch, SeesEveryChangeOfTheTree) {
  for (DWORD style : {DWORD{DBES_DROPDOWN}, DWORD{DBES_SIMPLE}}) {
    SCOPED_TRACE(style);
    ASSERT_TRUE(MakeCombo(style));
    ExpectChangesSeen();
    ::DestroyWindow(m_combo);
  }
}

void ComboSearch::ExpectChangesSeen() {
  const std::vector<HTREEITEM> items = Fill({"alpha", "beta", "gamma"});
  std::string supplied = "delta";
  m_log.Handle(m_parent, TVN_GETDISPINFOA, [&](NMHDR* pHdr) -> LRESULT {
    TVITEMA& item = reinterpret_cast<NMTVDISPINFOA*>(pHdr)->item;
    if (item.mask & TVIF_TEXT) lstrcpynA(item.pszText, supplied.c_str(), item.cchTextMax);
    return 0;
  });
  m_log.Answer(m_parent, TVN_ENDLABELEDITA, TRUE);
  ASSERT_EQ(1, SelectString(-1, "be"));  // the texts are read now
  HWND tree = Tree();
  ::SetWindowLongA(tree, GWL_STYLE, ::GetWindowLongA(tree, GWL_STYLE) | TVS_EDITLABELS);
  HTREEITEM callback = nullptr;
  struct Change {
    const char* what;
    std::function<void()> change;
    const char* text;
    int position;
  } changes[] = {
      {"insert", [&] { InsertItem(m_combo, TVI_ROOT, "epsilon"); }, "eps", 3},
      {"insert first",
       [&] {
         TVINSERTSTRUCTA insert = InsertRecord(TVI_ROOT, "zeta", 0, TVI_FIRST);
         ::SendMessageA(m_combo, DBECM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&insert));
       },
       "beta", 2},
      {"delete", [&] { ::SendMessageA(m_combo, DBECM_DELETEITEM, 0, reinterpret_cast<LPARAM>(items[0])); }, "beta", 1},
      {"set text",
       [&] {
         TVITEMA item = {};
         item.mask = TVIF_HANDLE | TVIF_TEXT;
         item.hItem = items[2];
         item.pszText = const_cast<char*>("eta");
         ::SendMessageA(m_combo, DBECM_SETITEM, 0, reinterpret_cast<LPARAM>(&item));
       },
       "eta", 2},
      {"sort", [&] { ::SendMessageA(m_combo, DBECM_SORTCHILDREN, 0, reinterpret_cast<LPARAM>(TVI_ROOT)); }, "zeta", 3},
      {"sent to the tree itself",
       [&] { ::SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(items[1])); }, "epsilon", 0},
      {"a text the parent supplies",
       [&] {
         TVINSERTSTRUCTA insert = InsertRecord(TVI_ROOT, LPSTR_TEXTCALLBACKA);
         callback = reinterpret_cast<HTREEITEM>(::SendMessageA(m_combo, DBECM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&insert)));
       },
       "delta", 3},
      {"the parent supplying another", [&] { supplied = "theta"; }, "theta", 3},
      {"a label edited",
       [&] {
         ::SendMessageA(m_combo, DBECM_SHOWDROPDOWN, 1, 0);  // the tree edits only while it is shown
         HWND edit = reinterpret_cast<HWND>(::SendMessageA(tree, TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(items[2])));
         ASSERT_TRUE(edit);
         ::SetWindowTextA(edit, "iota");
         ::SendMessageA(tree, TVM_ENDEDITLABELNOW, FALSE, 0);
         ::SendMessageA(m_combo, DBECM_SHOWDROPDOWN, 0, 0);
       },
       "iota", 1},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    c.change();
    EXPECT_EQ(c.position, SelectString(-1, c.text));
  }
  EXPECT_EQ(callback, FindExact(-1, "THETA"));
}

}  // namespace
