// "DBEComboBox" searches: the prefix search that selects and the exact search
// that only finds, with their start, their wrap round to the top, and the
// first visible item they count from; in the simple and the drop-down styles.
#include "control_fixture.h"
#include "controls/treecombo.h"

namespace {

using namespace ctltest;

class ComboSearch : public ComboTest {
 protected:
  std::vector<HTREEITEM> Fill(const std::vector<const char*>& texts) {
    std::vector<HTREEITEM> items;
    for (const char* text : texts) items.push_back(InsertItem(m_combo, TVI_ROOT, text));
    return items;
  }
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
        EXPECT_EQ(std::string(c.items[c.selects]), WindowText(m_combo));
      }
    }
    ::DestroyWindow(m_combo);
  }
}

TEST_F(ComboSearch, CountsFromTheFirstVisibleItemAndLooksOnlyAtItsSiblings) {
  ASSERT_TRUE(MakeCombo(DBES_SIMPLE, 200, 100));
  std::vector<const char*> texts;
  char names[30][8];
  for (int i = 0; i < 30; ++i) {
    std::snprintf(names[i], sizeof names[i], "i%02d", i);
    texts.push_back(names[i]);
  }
  const std::vector<HTREEITEM> items = Fill(texts);
  InsertItem(m_combo, items[20], "child");
  ::SendMessageA(m_combo, DBECM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(items[10]));
  ASSERT_EQ(items[10], reinterpret_cast<HTREEITEM>(::SendMessageA(m_combo, DBECM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0)));
  EXPECT_EQ(2, SelectString(-1, "i12"));
  EXPECT_EQ(items[12], Selected());
  ::SendMessageA(m_combo, DBECM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(items[10]));
  EXPECT_EQ(-1, SelectString(-1, "i05"));  // before the first visible item
  EXPECT_EQ(nullptr, FindExact(-1, "i05"));
  EXPECT_EQ(-1, SelectString(-1, "child"));  // not a sibling
  EXPECT_EQ(nullptr, FindExact(-1, "child"));
}

}  // namespace
