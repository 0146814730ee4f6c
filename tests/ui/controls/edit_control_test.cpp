// "IEditControl": Enter, Up and Down go to the parent, the rest to the field;
// with forwarding on, every field's keys, characters and presses go to its parent.
#include "control_fixture.h"
#include "controls/treecombo.h"

namespace {

using namespace ctltest;
using namespace msgseq;

class EditControl : public ParentWindowTest {
 protected:
  void SetUp() override {
    ParentWindowTest::SetUp();
    EnableTreeListCombo();
    m_first = MakeField(20);
    m_second = MakeField(60);
    ASSERT_TRUE(m_first && m_second);
    m_log.Watch(m_parent, "parent", {WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK});
  }
  void TearDown() override {
    // Forwarding belongs to the whole process: the next test starts without it.
    ::SendMessageA(m_first, IECM_SETFORWARD, 0, 0);
    ParentWindowTest::TearDown();
  }
  HWND MakeField(int y) {
    return ::CreateWindowExA(WS_EX_CLIENTEDGE, IEDITCONTROL_CLASS, "", WS_CHILD | WS_VISIBLE, 20, y, 200, 24,
                             m_parent, nullptr, ::GetModuleHandleA(nullptr), nullptr);
  }
  static DWORD Caret(HWND hField) {
    DWORD start = 0, end = 0;
    ::SendMessageA(hField, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return end;
  }
  void Focus(HWND hField) {
    ::SetFocus(hField);
    Pump();
    m_log.Clear();
  }

  HWND m_first = nullptr, m_second = nullptr;
};

TEST_F(EditControl, LettersAndSideArrowsEditTheFieldUpDownAndEnterGoToTheParent) {
  Focus(m_first);
  for (WORD vk : {WORD{'A'}, WORD{'B'}, WORD{'C'}, WORD{VK_LEFT}}) Key(vk);
  EXPECT_EQ("abc", TextOf(m_first));
  EXPECT_EQ(2u, Caret(m_first));
  EXPECT_TRUE(m_log.Matches({}));
  for (WORD vk : {VK_DOWN, VK_UP, VK_RETURN}) {
    SCOPED_TRACE(vk);
    m_log.Clear();
    Key(vk);
    EXPECT_TRUE(m_log.Matches({
        {"parent", WM_KEYDOWN, kSent | kWParam, vk, 0, 0},
        {"parent", WM_KEYUP, kSent | kWParam, vk, 0, 0},
    }));
    EXPECT_EQ(2u, Caret(m_first));
  }
  EXPECT_EQ("abc", TextOf(m_first));
  // A click places the caret, as in a plain field.
  m_log.Clear();
  Click(ScreenPoint(m_first, 2, 8));
  EXPECT_EQ(0u, Caret(m_first));
  EXPECT_TRUE(m_log.Matches({}));
}

TEST_F(EditControl, ForwardingSetOnOneFieldSendsEveryFieldsInputToItsParent) {
  ASSERT_EQ(0, ::SendMessageA(m_first, IECM_SETFORWARD, 1, 0));
  Focus(m_second);
  Key('X');
  EXPECT_TRUE(m_log.Matches({
      {"parent", WM_KEYDOWN, kSent | kWParam, 'X', 0, 0},
      {"parent", WM_CHAR, kSent | kWParam | kLParam, 'x', 1, 0},
      {"parent", WM_KEYUP, kSent | kWParam, 'X', 0, 0},
  }));
  EXPECT_EQ("", TextOf(m_second));

  // The character as a byte, and only the repeat count of lParam.
  m_log.Clear();
  ::PostMessageA(m_second, WM_CHAR, 0xFFFFFFE9, 3 | (0x12 << 16) | (1u << 29));
  Pump();
  EXPECT_TRUE(m_log.Matches({{"parent", WM_CHAR, kSent | kWParam | kLParam, 0xE9, 3, 0}}));

  m_log.Clear();
  const POINT at = {30, 9};
  DoubleClick(ScreenPoint(m_second, at.x, at.y));
  const LPARAM point = MAKELPARAM(at.x, at.y);
  EXPECT_TRUE(m_log.Matches({
      {"parent", WM_LBUTTONDOWN, kSent | kWParam | kLParam, MK_LBUTTON, point, 0},
      {"parent", WM_LBUTTONDBLCLK, kSent | kWParam | kLParam, MK_LBUTTON, point, 0},
  }));

  // A field made now starts with forwarding on; switched off, fields edit again.
  HWND third = MakeField(100);
  Focus(third);
  Key('Q');
  EXPECT_EQ("", TextOf(third));
  EXPECT_TRUE(m_log.Matches({
      {"parent", WM_KEYDOWN, kSent | kWParam, 'Q', 0, 0},
      {"parent", WM_CHAR, kSent | kWParam, 'q', 0, 0},
      {"parent", WM_KEYUP, kSent | kWParam, 'Q', 0, 0},
  }));
  ::SendMessageA(third, IECM_SETFORWARD, 0, 0);
  Focus(m_second);
  Key('Q');
  EXPECT_EQ("q", TextOf(m_second));
  EXPECT_TRUE(m_log.Matches({}));
}

}  // namespace
