// "DBEComboBox" layout and drawing: the height the font gives, the parts, the
// list's height, the highlight of the focused text field, and screenshots.
#include "control_fixture.h"
#include "controls/treecombo.h"

namespace {

using namespace ctltest;

class ComboLayout : public ComboTest {};

TEST_F(ComboLayout, ADropDownSettlesAtOneTextLineAndAtLeastFortyWide) {
  ASSERT_TRUE(MakeCombo(DBES_DROPDOWN, 200, 150));
  RECT r = WindowRect(m_combo);
  EXPECT_EQ(200, r.right - r.left);
  EXPECT_EQ(21, r.bottom - r.top);
  RECT list = WindowRect(DropDown());
  EXPECT_EQ(126, list.bottom - list.top);
  ::SetWindowPos(m_combo, nullptr, 0, 0, 30, 21, SWP_NOMOVE | SWP_NOZORDER);
  r = WindowRect(m_combo);
  EXPECT_EQ(40, r.right - r.left);
}

}  // namespace
