// MoxPropertyPage on a MoxPropertySheet: the keyboard rules, the right-click
// menu, help through the application's Help command, the sheet's buttons and
// the group-box helpers, driven by synthesised input where a user would act.
#include "pages_fixture.h"
#include "window/ui_script.h"

namespace pagetest {
namespace {

using msgseq::kLParam;
using msgseq::kOptional;
using msgseq::kPosted;
using msgseq::kSent;
using msgseq::kWParam;
using uitest::TextOf;

TEST_F(PagesTest, EnterInAWantReturnFieldBreaksTheLineAndLeavesTheSheetOpen) {
  msgseq::Recorder rec({WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_COMMAND});
  HWND hNotes = nullptr;
  std::string text;
  bool open = false;
  script
      .When(SheetShown(), [&] {
        hNotes = Item(one, IDC_NOTES);
        rec.Watch(hNotes, "notes");
        rec.Watch(sheet.m_hWnd, "sheet");
        ::SetFocus(hNotes);
        // Virtual key codes name keys and not characters: 'A' without Shift types "a", so the log
        // shows 'A' in WM_KEYDOWN and 'a' in WM_CHAR.
        uiinput::PressKeys({'A'});
        uiinput::PressKeys({VK_RETURN});
        uiinput::PressKeys({'B'});
      })
      .When([&] { return rec.Saw(WM_KEYUP, "notes"); },
            [&] {
              text = TextOf(hNotes);
              open = ::IsWindowVisible(sheet.m_hWnd) != FALSE;
              // Posted, so that this step has returned before the sheet starts to close. The
              // recorder sees it as the last entry of the sequence.
              sheet.PostMessage(WM_COMMAND, IDCANCEL);
            });
  script.Start();
  EXPECT_EQ(IDCANCEL, sheet.DoModal());
  EXPECT_TRUE(script.Finished());
  EXPECT_EQ("a\r\nb", text);
  EXPECT_TRUE(open);
  // The letters come as posted WM_CHAR messages, made from their key-down by the message loop. The
  // line break is sent to the field instead, and no posted character follows the key-down of
  // Enter, so the field gets one break and not two.
  EXPECT_TRUE(rec.Matches({
      {"notes", WM_KEYDOWN, kPosted | kWParam, 'A', 0},
      {"notes", WM_CHAR, kPosted | kWParam, 'a', 0},
      {"notes", WM_KEYUP, kPosted | kWParam, 'A', 0},
      {"notes", WM_KEYDOWN, kPosted | kWParam, VK_RETURN, 0},
      {"notes", WM_CHAR, kSent | kWParam, '\n', 0},  // the line break; no WM_COMMAND IDOK anywhere
      {"notes", WM_KEYUP, kPosted | kWParam, VK_RETURN, 0},
      {"notes", WM_KEYDOWN, kPosted | kWParam, 'B', 0},
      {"notes", WM_CHAR, kPosted | kWParam, 'b', 0},
      {"notes", WM_KEYUP, kPosted | kWParam, 'B', 0},
      {"sheet", WM_COMMAND, kPosted | kWParam, IDCANCEL, 0},
  }));
}

TEST_F(PagesTest, EnterAndEscapeReachTheSheetUnlessTheFocusKeepsThem) {
  // The first two cases end the sheet and the last two leave it open. Where it ends, the key-up is
  // optional, because the field may be gone before the key is released.
  struct Case {
    const char* what;
    int focus;
    bool drop;           // the list of the combo box dropped down first
    std::vector<WORD> before;  // keys pressed first, to move the focus as a user does
    WORD key;
    INT_PTR result;      // how the sheet ends; 0: it stays open
    std::vector<msgseq::Expected> sequence;
  } cases[] = {
      {"Enter in a single-line field", IDC_LINE, false, {}, VK_RETURN, IDOK,
       {{"focus", WM_KEYDOWN, kPosted | kWParam, VK_RETURN, 0},
        {"sheet", WM_KEYDOWN, kPosted | kWParam, VK_RETURN, 0},
        {"sheet", WM_COMMAND, kSent | kWParam, IDOK, 0},
        {"focus", WM_KEYUP, kPosted | kWParam | kOptional, VK_RETURN, 0}}},
      {"Escape in a single-line field", IDC_LINE, false, {}, VK_ESCAPE, IDCANCEL,
       {{"focus", WM_KEYDOWN, kPosted | kWParam, VK_ESCAPE, 0},
        {"sheet", WM_KEYDOWN, kPosted | kWParam, VK_ESCAPE, 0},
        {"sheet", WM_COMMAND, kSent | kWParam, IDCANCEL, 0},
        {"focus", WM_KEYUP, kPosted | kWParam | kOptional, VK_ESCAPE, 0}}},
      {"Escape in a dropped-down list", IDC_CHOICE, true, {}, VK_ESCAPE, 0,
       {{"focus", WM_KEYDOWN, kPosted | kWParam, VK_ESCAPE, 0},
        {"focus", WM_KEYUP, kPosted | kWParam, VK_ESCAPE, 0}}},
      {"Enter on a push button of the page", IDC_CHOICE, false, {VK_TAB}, VK_RETURN, 0,
       {{"browse", WM_KEYDOWN, kPosted | kWParam, VK_RETURN, 0},
        {"browse", WM_KEYUP, kPosted | kWParam, VK_RETURN, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A page and a sheet are made anew for each case, since a case ends with its sheet closed.
    CCapturingPage page(&help, IDD_PAGE_ONE, 0);
    CCountingSheet own(&help, "Settings", frame);
    own.AddPage(&page);
    msgseq::Recorder rec({WM_KEYDOWN, WM_KEYUP, WM_COMMAND});
    uiinput::InputScript steps;
    // The starting values of dropped and stillDropped are the opposite of what the drop-down case
    // expects, so a step that did not run cannot pass there.
    bool dropped = false, stillDropped = true, open = false;
    steps
        .When([&] { return own.m_hWnd && ::IsWindowVisible(own.m_hWnd) && own.SetForegroundWindow(); },
              [&] {
                HWND hFocus = Item(page, c.focus);
                ::SetFocus(hFocus);
                // The list is opened by message so that the key under test is the first one the
                // open list gets.
                if (c.drop) ::SendMessageA(hFocus, CB_SHOWDROPDOWN, TRUE, 0);
                dropped = ::SendMessageA(Item(page, IDC_CHOICE), CB_GETDROPPEDSTATE, 0, 0) != 0;
                // Tab takes the focus from the combo box to the push button. The keys are handled
                // before the next step runs, so GetFocus below already returns the button.
                for (WORD vk : c.before) uiinput::PressKeys({vk});
              })
        .Then([&] {
          // The recorder is attached after the focus has moved, which keeps the Tab key out of the
          // log. The name tells the expected sequences which window really had the focus.
          rec.Watch(::GetFocus(), ::GetFocus() == Item(page, IDC_BROWSE) ? "browse" : "focus");
          rec.Watch(own.m_hWnd, "sheet");
          uiinput::PressKeys({c.key});
        })
        .When([&] { return !own.m_hWnd || rec.Saw(WM_KEYUP, "focus") || rec.Saw(WM_KEYUP, "browse"); },
              [&] {
                // A sheet that stays open is closed here by the test. In the cases where the key
                // ends the sheet, the script stops with its loop and this step is not reached.
                open = own.m_hWnd != nullptr;
                stillDropped = ::SendMessageA(Item(page, IDC_CHOICE), CB_GETDROPPEDSTATE, 0, 0) != 0;
                if (open) own.PostMessage(WM_COMMAND, IDCANCEL);
              });
    steps.Start();
    const INT_PTR result = own.DoModal();
    EXPECT_EQ(c.result == 0, steps.Finished());  // a sheet that ends takes its loop with it
    // A result of 0 in the table means the sheet outlived the key; the test then closed it, so
    // DoModal gives IDCANCEL.
    EXPECT_EQ(c.result ? c.result : IDCANCEL, result);
    EXPECT_EQ(c.result == 0, open);
    EXPECT_EQ(c.drop, dropped);
    if (c.drop) {
      EXPECT_FALSE(stillDropped);  // the list kept the key and closed
    }
    // This is 1 for the case that tabs to the button and 0 for the other three: Enter must press
    // the button that has the focus instead of closing the sheet.
    EXPECT_EQ(c.focus == IDC_CHOICE && !c.drop ? 1 : 0, page.browsed);
    std::vector<msgseq::Expected> expected = c.sequence;
    // The closing command comes from the test and not from the key, so it is added here and not
    // listed in the table.
    if (open) expected.push_back({"sheet", WM_COMMAND, kPosted | kWParam, IDCANCEL, 0});
    EXPECT_TRUE(rec.Matches(expected));
  }
}

TEST_F(PagesTest, ARightClickOnAPageControlFocusesItAndOpensItsMenu) {
  msgseq::Recorder rec({WM_RBUTTONDOWN, WM_RBUTTONUP, WM_CONTEXTMENU});
  struct Case {
    const char* what;
    int nID;  // 0: the page's own background
    std::vector<MenuItem> menu;  // empty: none
  };
  // Everything in the edit part is grayed: nothing has been typed or selected in the field, and
  // the clipboard is emptied before the first click.
  std::vector<MenuItem> editMenu = {{57643, "&Undo", true},   {0, "", false},        {57635, "Cu&t", true},
                                    {57634, "&Copy", true},   {57637, "&Paste", true}, {57632, "C&lear", true},
                                    {0, "", false}};
  editMenu.insert(editMenu.end(), kHelpItems.begin(), kHelpItems.end());
  const Case cases[] = {
      {"edit field", IDC_LINE, editMenu},
      {"check box inside a group box", IDC_SHOWN, kHelpItems},
      {"the page between its controls", 0, {}},
  };
  std::vector<std::vector<msgseq::Expected>> expected;
  std::vector<std::vector<MenuItem>> menus;
  script.When(SheetShown(), [&] {
    rec.Watch(one.m_hWnd, "page");
    ::OpenClipboard(frame->m_hWnd);
    ::EmptyClipboard();  // Paste is grayed with no text to paste
    ::CloseClipboard();
  });
  // The steps are queued now and run later, inside DoModal. They refer to elements of cases, which
  // therefore has to live until the sheet has closed.
  for (const Case& c : cases) {
    script
        .Then([&] {
          HWND hTarget = c.nID ? Item(one, c.nID) : one.m_hWnd;
          POINT at = uiinput::CentreOf(hTarget);
          // The centre of the page may lie on a control, so the click is moved 40 pixels down to
          // bare background.
          if (!c.nID) at = {at.x, at.y + 40};  // below the label, beside the button
          if (c.nID) rec.Watch(hTarget, "control");
          // Without this the wait below would be satisfied at once by the button-up of the
          // previous case.
          rec.Clear();
          one.shown = 0;
          one.items.clear();
          uiinput::Click(at, true);
        })
        .When([&] { return rec.Saw(WM_RBUTTONUP, c.nID ? "control" : "page"); },
              [&] {
                // The items are copied because the next case clears them.
                menus.push_back(one.items);
                if (c.nID) {
                  EXPECT_EQ(Item(one, c.nID), ::GetFocus()) << c.what;
                }
                EXPECT_EQ(c.menu.empty() ? 0 : 1, one.shown) << c.what;
                const char* receiver = c.nID ? "control" : "page";
                std::vector<msgseq::Expected> seq = {{receiver, WM_RBUTTONDOWN, kPosted, 0, 0},
                                                     {receiver, WM_RBUTTONUP, kPosted, 0, 0}};
                // A click on a control leads to a WM_CONTEXTMENU sent to the page with the
                // control's handle in wParam. A click on the background must produce none.
                if (!c.menu.empty())
                  seq.push_back({"page", WM_CONTEXTMENU, kSent | kWParam,
                                 reinterpret_cast<WPARAM>(Item(one, c.nID)), 0});
                EXPECT_TRUE(rec.Matches(seq)) << c.what;
                if (!c.menu.empty()) {
                  EXPECT_EQ(c.nID, one.HelpControl()) << c.what;
                }
              });
  }
  script.Then([&] { sheet.PostMessage(WM_COMMAND, IDCANCEL); });
  script.Start();
  EXPECT_EQ(IDCANCEL, sheet.DoModal());
  EXPECT_TRUE(script.Finished());
  // Checked with ASSERT, since the lines below index the three menus.
  ASSERT_EQ(3u, menus.size());
  EXPECT_EQ(cases[0].menu, menus[0]);
  EXPECT_EQ(cases[1].menu, menus[1]);
  EXPECT_TRUE(menus[2].empty());
}

TEST_F(PagesTest, HelpForAPageControlAndASheetButtonGoesThroughTheHelpCommand) {
  msgseq::Recorder rec({WM_HELP, WM_COMMAND, WM_COMMANDHELP});
  script
      .When(SheetShown(),
            [&] {
              rec.Watch(Item(one, IDC_LINE), "line");
              rec.Watch(one.m_hWnd, "page");
              rec.Watch(sheet.m_hWnd, "sheet");
              rec.Watch(frame->m_hWnd, "frame");
              ::SetFocus(Item(one, IDC_LINE));
              uiinput::PressKeys({VK_F1});
            })
        .When([&] { return !g_helpCalls.empty(); },
              [&] {
                // F1 climbs from the field to the page, which turns it into the Help command for
                // the frame. The command then asks back with WM_COMMANDHELP, again from the field
                // upwards, until the page answers. The sheet is watched as well and must not
                // appear.
                EXPECT_TRUE(rec.Matches({
                    {"line", WM_HELP, kSent, 0, 0},
                    {"page", WM_HELP, kSent, 0, 0},
                    {"frame", WM_COMMAND, kSent | kWParam, ID_HELP, 0},
                    {"line", WM_COMMANDHELP, kSent, 0, 0},
                    {"page", WM_COMMANDHELP, kSent, 0, 0},
                }));
                rec.Watch(Item(sheet, IDOK), "ok");
                // Cleared before the focus moves, so the field's EN_KILLFOCUS opens the next
                // sequence.
                rec.Clear();
                ::SetFocus(Item(sheet, IDOK));
                uiinput::PressKeys({VK_F1});
              })
        .When([&] { return g_helpCalls.size() == 2; },
              [&] {
                // The OK button is a child of the sheet, so both climbs go from the button to the
                // sheet, which hands the request to the page. That extra station is how the page
                // gets to supply help for a button it does not own.
                EXPECT_TRUE(rec.Matches({
                    {"page", WM_COMMAND, kSent | kWParam, MAKEWPARAM(IDC_LINE, EN_KILLFOCUS), 0},
                    {"ok", WM_HELP, kSent, 0, 0},
                    {"sheet", WM_HELP, kSent, 0, 0},
                    {"page", WM_HELP, kSent, 0, 0},
                    {"frame", WM_COMMAND, kSent | kWParam, ID_HELP, 0},
                    {"ok", WM_COMMANDHELP, kSent, 0, 0},
                    {"sheet", WM_COMMANDHELP, kSent, 0, 0},
                    {"page", WM_COMMANDHELP, kSent, 0, 0},
                }));
                // What's This? from the page's menu, for the control of its last menu.
                ::SetFocus(Item(one, IDC_SHOWN));
                // The menu request is what makes IDC_SHOWN the control that What's This? explains;
                // the focus alone would not do it.
                one.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Item(one, IDC_SHOWN)), MAKELPARAM(-1, -1));
                one.SendMessage(WM_COMMAND, ID_MOX_WHATS_THIS);
                one.SendMessage(WM_COMMAND, ID_MOX_HELP_TOPICS);
                sheet.PostMessage(WM_COMMAND, IDCANCEL);
              });
  script.Start();
  EXPECT_EQ(IDCANCEL, sheet.DoModal());
  EXPECT_TRUE(script.Finished());
  ASSERT_EQ(4u, g_helpCalls.size());
  const struct {
    HWND hWnd;
    UINT command;
    std::vector<DWORD> block;
  } expected[] = {
      {Item(one, IDC_LINE), HELP_WM_HELP, {IDC_LINE, kLineHelp, 0, 0}},
      {Item(sheet, IDOK), HELP_WM_HELP, {IDOK, kOkHelp, 0, 0}},  // looked up under the page's ID
      {Item(one, IDC_SHOWN), HELP_WM_HELP, {IDC_SHOWN, kShownHelp, 0, 0}},
      {one.m_hWnd, HELP_FINDER, {}},
  };
  // The first three calls carry a control ID, its help ID and closing zeros. Help Topics concerns
  // no control and has an empty block.
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ("console.hlp", g_helpCalls[i].file);
    EXPECT_EQ(expected[i].command, g_helpCalls[i].command);
    EXPECT_EQ(expected[i].block, g_helpCalls[i].block);
  }
}

// A page with the group-box helpers in reach.
class CGroupPage : public MoxPropertyPage {
 public:
  CGroupPage() : MoxPropertyPage(IDD_PAGE_ONE, 0) {}
  CWnd* InGroup(CWnd* pGroup, CPoint point) { return getControlInGroupBox(pGroup, point); }
  CWnd* Visible(CPoint point) { return getVisibleControl(point); }
  BOOL GroupBox(CWnd* pWnd) { return isGroupBox(pWnd); }
};

TEST_F(PagesTest, ButtonOperationsFindTheSheetsButtonsByID) {
  // A stand-in for the wizard sheet: a window with the wizard's buttons.
  CWnd wizard;
  // A plain window is enough, because the page looks for the buttons by ID among the children of
  // its parent.
  ASSERT_TRUE(wizard.CreateEx(0, nullptr, "Wizard", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, nullptr, nullptr));
  for (int nID : {ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH, IDCANCEL})
    ::CreateWindowExA(0, "BUTTON", "b", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, wizard.m_hWnd,
                      reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), nullptr, nullptr);
  MoxPropertyPage page(&help, IDD_PAGE_TWO, 0);
  // Before the page has a window there is no parent to search, and the call must return FALSE
  // rather than fail.
  EXPECT_FALSE(page.HideButton(ID_WIZFINISH));  // not on a sheet yet
  ASSERT_TRUE(page.Create(IDD_PAGE_TWO, &wizard));
  HWND hFinish = Item(wizard, ID_WIZFINISH), hBack = Item(wizard, ID_WIZBACK);
  EXPECT_TRUE(page.HideButton(ID_WIZFINISH));
  EXPECT_FALSE(::IsWindowVisible(hFinish));
  EXPECT_TRUE(page.ShowButton(ID_WIZFINISH));
  EXPECT_TRUE(::IsWindowVisible(hFinish));
  EXPECT_TRUE(page.EnableButton(ID_WIZBACK, FALSE));
  EXPECT_FALSE(::IsWindowEnabled(hBack));
  EXPECT_TRUE(page.EnableButton(ID_WIZBACK, TRUE));
  EXPECT_TRUE(::IsWindowEnabled(hBack));
  for (int nID : {ID_APPLY_NOW, IDC_OTHER}) {  // a button the sheet lacks; a control of the page itself
    EXPECT_FALSE(page.HideButton(nID)) << nID;
    EXPECT_FALSE(page.ShowButton(nID)) << nID;
    EXPECT_FALSE(page.EnableButton(nID, FALSE)) << nID;
  }
  // The page has a control with this ID, but the search covers the sheet's buttons, so the
  // EnableButton call above must not have disabled it.
  EXPECT_TRUE(::IsWindowEnabled(Item(page, IDC_OTHER)));
  // The wizard notifications let the sheet move on and end by default.
  EXPECT_EQ(0, page.OnWizardBack());
  EXPECT_EQ(0, page.OnWizardNext());
  EXPECT_EQ(FALSE, page.OnWizardFinish());
  page.DestroyWindow();
  wizard.DestroyWindow();
}

TEST_F(PagesTest, GroupBoxHelpersLookThroughTheGroupBoxOrSkipHiddenControls) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "Sheet", WS_POPUP | WS_VISIBLE, 100, 100, 500, 400, nullptr, nullptr));
  CGroupPage page;
  ASSERT_TRUE(page.Create(IDD_PAGE_ONE, &parent));
  page.ShowWindow(SW_SHOW);
  CWnd* pGroup = page.GetDlgItem(IDC_OPTIONS);
  const CPoint onHidden = uiinput::CentreOf(Item(page, IDC_HIDDEN));
  const CPoint onShown = uiinput::CentreOf(Item(page, IDC_SHOWN));
  CRect group;
  pGroup->GetWindowRect(&group);
  // Right and bottom of a window rectangle lie just outside it. With a group box from (100, 50) to
  // (300, 150) the point is (297, 147), inside the corner and away from the controls in the box.
  const CPoint inGroupOnly(group.right - 3, group.bottom - 3);
  EXPECT_TRUE(page.GroupBox(pGroup));
  EXPECT_FALSE(page.GroupBox(page.GetDlgItem(IDC_BROWSE)));
  // The two helpers answer differently for the same point. One looks past the group box it is
  // given and accepts hidden controls; the other takes the first visible control in Z order, which
  // here is the group box itself.
  const struct {
    CPoint point;
    int inGroup;  // what getControlInGroupBox finds (0: nothing)
    int visible;  // what getVisibleControl finds
  } cases[] = {
      {onHidden, IDC_HIDDEN, IDC_OPTIONS},  // hidden controls count only in the group-box search
      {onShown, IDC_SHOWN, IDC_OPTIONS},    // the group box comes first in Z order
      {inGroupOnly, 0, IDC_OPTIONS},
      {uiinput::CentreOf(Item(page, IDC_BROWSE)), IDC_BROWSE, IDC_BROWSE},
  };
  for (const auto& c : cases) {
    CWnd* pIn = page.InGroup(pGroup, c.point);
    CWnd* pVisible = page.Visible(c.point);
    // A null result is turned into 0, the table's value for nothing found.
    EXPECT_EQ(c.inGroup, pIn ? pIn->GetDlgCtrlID() : 0) << c.point.x << "," << c.point.y;
    EXPECT_EQ(c.visible, pVisible ? pVisible->GetDlgCtrlID() : 0) << c.point.x << "," << c.point.y;
  }
  // Points are in screen coordinates. The parent starts at (100, 100), so (1, 1) lies outside the
  // page and finds nothing.
  EXPECT_EQ(nullptr, page.Visible(CPoint(1, 1)));
  page.DestroyWindow();
  parent.DestroyWindow();
}

TEST_F(PagesTest, AltKeysGoToTheParentFrameAndCtrlShiftKeysPressCtrlFirst) {
  msgseq::Recorder rec({WM_KEYDOWN, WM_SYSCOMMAND});
  HWND readdressed = nullptr, kept = nullptr, hLine = nullptr;
  MoxPropertyPage loose(&help, IDD_PAGE_TWO, 0);
  // This sheet has no parent frame and serves as the counterpart: its page has nowhere to send an
  // Alt key.
  MoxPropertySheet frameless(&help, "Loose");
  frameless.AddPage(&loose);
  script.When(SheetShown(), [&] {
    hLine = Item(one, IDC_LINE);
    rec.Watch(hLine, "line");
    rec.Watch(one.m_hWnd, "page");
    {
      // Bit 29 of lParam marks Alt as held down and the low word is a repeat count of 1, as in a
      // real WM_SYSKEYDOWN.
      MSG alt = {hLine, WM_SYSKEYDOWN, 'X', 0x20000001, 0, {0, 0}};
      one.PreTranslateMessage(&alt);
      // The page redirects the key by changing the window in the message itself, so the result is
      // read from the structure after the call.
      readdressed = alt.hwnd;
      ASSERT_TRUE(frameless.Create());
      HWND hOther = Item(loose, IDC_OTHER);
      MSG own = {hOther, WM_SYSKEYDOWN, 'X', 0x20000001, 0, {0, 0}};
      loose.PreTranslateMessage(&own);
      // The window is destroyed on the next line, so afterwards kept serves just as a mark that
      // the address was left unchanged.
      kept = own.hwnd == hOther ? hOther : nullptr;
      frameless.DestroyWindow();
    }
    {
      uitest::KeysDown ctrlShift({VK_CONTROL, VK_SHIFT});
      // The K message is not dispatched and so does not reach the log. What does is the key-down
      // of Ctrl that the page sends to the field ahead of it.
      MSG key = {hLine, WM_KEYDOWN, 'K', 1, 0, {0, 0}};
      one.PreTranslateMessage(&key);
    }
    {
      uitest::KeysDown shift({VK_SHIFT});
      MSG shiftF1 = {hLine, WM_KEYDOWN, VK_F1, 1, 0, {120, 345}};
      EXPECT_TRUE(one.PreTranslateMessage(&shiftF1));
    }
    sheet.PostMessage(WM_COMMAND, IDCANCEL);
  });
  script.Start();
  EXPECT_EQ(IDCANCEL, sheet.DoModal());
  EXPECT_TRUE(script.Finished());
  EXPECT_EQ(frame->m_hWnd, readdressed);
  EXPECT_NE(nullptr, kept);
  // The list is complete: the Alt keys leave no trace at the field or the page, Ctrl+Shift+K adds
  // one sent key-down, and Shift+F1 adds one help command with the cursor position packed in
  // lParam.
  EXPECT_TRUE(rec.Matches({
      {"line", WM_KEYDOWN, kSent | kWParam | kLParam, VK_CONTROL, 0},
      {"page", WM_SYSCOMMAND, kSent | kWParam | kLParam, SC_CONTEXTHELP, MAKELPARAM(120, 345)},
  }));
}

}  // namespace
}  // namespace pagetest
