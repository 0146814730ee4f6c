// MoxPropertySheet: its menus, help, help mode, dismissal and modeless creation.
#include "pages_fixture.h"
#include "screenshot.h"

namespace pagetest {
namespace {

// Looks for "#32768", the system's window class for popup menus. A hidden menu window counts as
// none, so the same call can wait for a menu to open and for it to close.
HWND OpenMenuWindow() {
  HWND hMenu = ::FindWindowA("#32768", nullptr);
  return (hMenu && ::IsWindowVisible(hMenu)) ? hMenu : nullptr;
}

// The script is started before DoModal, which returns only once the sheet has closed. The results
// gathered in the steps are therefore kept in locals and compared afterwards.
TEST_F(PagesTest, TheSheetsMenuOffersHelpForItsButtonsAndNothingOverTheTabs) {
  // Only the release of the right button matters here: it tells the last step that the click has
  // reached the tab control. Nothing is recorded until Watch names that window.
  msgseq::Recorder rec({WM_RBUTTONUP});
  std::vector<MenuItem> items;
  bool saved = false;
  POINT onTab = {};
  script
      .When(SheetShown(),
            [&] {
              EXPECT_TRUE(sheet.GetExStyle() & WS_EX_CONTEXTHELP);
              uiinput::Click(uiinput::CentreOf(Item(sheet, IDOK)), true);
            })
      .When([&] { return OpenMenuWindow() != nullptr; },
            [&] {
              HWND hMenuWnd = OpenMenuWindow();
              // The menu window itself is asked for its menu handle. The items are read here
              // because the Escape below closes the menu.
              items = ItemsOf(reinterpret_cast<HMENU>(::SendMessageA(hMenuWnd, MN_GETHMENU, 0, 0)));
              saved = uishot::SaveWindowsPng({sheet.m_hWnd, hMenuWnd}, "moxpropsheet_menu.png");
              uiinput::PressKeys({VK_ESCAPE});  // closes the menu, not the sheet
            })
      .When([&] { return OpenMenuWindow() == nullptr; },
            [&] {
              EXPECT_EQ(IDOK, one.HelpControl());
              HWND hTab = sheet.GetTabControl()->m_hWnd;
              rec.Watch(hTab, "tab");
              RECT item;
              ::SendMessageA(hTab, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
              // The centre of the second tab (index 1), in the tab control's client coordinates:
              // edges at 60 and 120 give 90. The click and WM_CONTEXTMENU both need screen
              // coordinates, hence the conversion that follows.
              onTab = {(item.left + item.right) / 2, (item.top + item.bottom) / 2};
              ::ClientToScreen(hTab, &onTab);
              uiinput::Click(onTab, true);
            })
      .When([&] { return rec.Saw(WM_RBUTTONUP, "tab"); },
            [&] {
              // Nothing over the tab strip, whether the strip passes the click on or not.
              sheet.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(sheet.GetTabControl()->m_hWnd),
                                MAKELPARAM(onTab.x, onTab.y));
              // Still the one menu from the right click on OK, so neither the click on the tab nor
              // the message sent above has added to the count.
              EXPECT_EQ(1, sheet.menus);
              EXPECT_EQ(nullptr, OpenMenuWindow());
              // Earlier calls are dropped so that entries 0 and 1 below belong to the two
              // commands, in the order they are sent.
              g_helpCalls.clear();
              sheet.SendMessage(WM_COMMAND, ID_MOX_WHATS_THIS);
              sheet.SendMessage(WM_COMMAND, ID_MOX_HELP_TOPICS);
              ASSERT_EQ(2u, g_helpCalls.size());
              // What's This still concerns OK, the control of the last menu shown. The request
              // over the tabs did not replace it.
              EXPECT_EQ(Item(sheet, IDOK), g_helpCalls[0].hWnd);
              // The block holds pairs of control ID and help ID, and a pair of zeros ends it.
              EXPECT_EQ((std::vector<DWORD>{IDOK, kOkHelp, 0, 0}), g_helpCalls[0].block);
              EXPECT_EQ(sheet.m_hWnd, g_helpCalls[1].hWnd);
              EXPECT_EQ(static_cast<UINT>(HELP_FINDER), g_helpCalls[1].command);
              // Posted rather than sent, so this step returns before the sheet starts to close.
              sheet.PostMessage(WM_COMMAND, IDCANCEL);
            });
  script.Start();
  EXPECT_EQ(IDCANCEL, sheet.DoModal());
  EXPECT_TRUE(script.Finished());
  EXPECT_EQ(kHelpItems, items);
  EXPECT_TRUE(saved);
}

// Each row sends WM_HELP for the same control with another context type or help mode, then
// compares the answer, the mode left behind and the number of help calls.
TEST_F(PagesTest, HelpRequestsGoToTheActivePageOutsideTheHelpMode) {
  const struct {
    int type;
    BOOL mode;
    LRESULT result;
    BOOL modeAfter;
    size_t shown;  // help calls made
  } cases[] = {
      {HELPINFO_WINDOW, 0, 1, 0, 1},   // passed to the page, which shows it
      {HELPINFO_WINDOW, 1, 1, 0, 0},   // taken: the help mode ends
      {HELPINFO_WINDOW, 2, 0, 2, 0},   // not handled
      {HELPINFO_MENUITEM, 0, 0, 0, 0}, // not for a window
  };
  script.When(SheetShown(), [&] {
    HWND hLine = Item(one, IDC_LINE);
    ::SetFocus(hLine);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.mode);
      g_helpCalls.clear();
      // Set anew for each row, because handling the message can change it: the second row goes in
      // with 1 and comes out with 0.
      app.m_bHelpMode = c.mode;
      HELPINFO info = {sizeof info, c.type, IDC_LINE, hLine, 0, {0, 0}};
      EXPECT_EQ(c.result, sheet.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info)));
      EXPECT_EQ(c.modeAfter, app.m_bHelpMode);
      ASSERT_EQ(c.shown, g_helpCalls.size());
      if (c.shown) {
        EXPECT_EQ(hLine, g_helpCalls[0].hWnd);
        EXPECT_EQ((std::vector<DWORD>{IDC_LINE, kLineHelp, 0, 0}), g_helpCalls[0].block);
      }
    }
    app.m_bHelpMode = FALSE;
    sheet.PostMessage(WM_COMMAND, IDCANCEL);
  });
  script.Start();
  EXPECT_EQ(IDCANCEL, sheet.DoModal());
  EXPECT_TRUE(script.Finished());
}

// The modal loops nest: the first step stays inside child.DoModal, the second inside MessageBoxA,
// and the third runs from the message box's own loop. One dismiss there lets the calls return from
// the innermost outwards.
TEST_F(PagesTest, DismissClosesTheChildsMessageBoxThenTheChildThenTheSheet) {
  MoxDialog child(IDD_CHILD, &help, &sheet);
  INT_PTR childResult = 0;
  int boxResult = -1, dismissed = -1, unfound = -1;
  auto visible = [](HWND h) { return h && ::IsWindowVisible(h); };
  HWND hBox = nullptr;
  script
      .When(SheetShown(),
            [&] {
              // The child must be registered before its DoModal, which does not return until the
              // child has closed.
              sheet.setModalChild(&child);
              childResult = child.DoModal();
            })
      .When([&] { return visible(child.m_hWnd); },
            [&] {
              child.setModalChild(MOX_MESSAGEBOX_CHILD);  // no message box is open yet
              unfound = sheet.dismiss();
              boxResult = ::MessageBoxA(child.m_hWnd, "Question", "Box", MB_OKCANCEL);
            })
      .When([&] { return visible(hBox = ::FindWindowA(nullptr, "Box")); },
            [&] {
              EXPECT_EQ(child.m_hWnd, ::GetWindow(hBox, GW_OWNER));
              dismissed = sheet.dismiss();
            });
  script.Start();
  EXPECT_EQ(IDCANCEL, sheet.DoModal());
  EXPECT_TRUE(script.Finished());
  EXPECT_EQ(0, unfound);  // the sheet and the child stayed open
  EXPECT_EQ(1, dismissed);
  // Zero is neither IDOK (1) nor IDCANCEL (2), so the box ended without a button being chosen. The
  // initial -1 would mean that the call never returned.
  EXPECT_EQ(0, boxResult);
  EXPECT_EQ(IDCANCEL, childResult);
  EXPECT_EQ(nullptr, sheet.getModalChild());
  EXPECT_EQ(nullptr, child.getModalChild());
}

TEST_F(PagesTest, CreateMakesAModelessSheetInItsOwnWindowClass) {
  ASSERT_TRUE(sheet.Create(frame));
  EXPECT_EQ(static_cast<ULONG_PTR>(CS_SAVEBITS | CS_HREDRAW | CS_VREDRAW), ::GetClassLongPtrA(sheet.m_hWnd, GCL_STYLE));
  // Win32 takes a system colour as a class brush in the form of its index plus one, which keeps
  // colour 0 apart from a null brush.
  EXPECT_EQ(static_cast<ULONG_PTR>(COLOR_BTNFACE + 1), ::GetClassLongPtrA(sheet.m_hWnd, GCLP_HBRBACKGROUND));
  EXPECT_EQ(frame->m_hWnd, ::GetWindow(sheet.m_hWnd, GW_OWNER));
  EXPECT_TRUE(sheet.GetExStyle() & WS_EX_CONTEXTHELP);
  EXPECT_EQ(nullptr, Item(sheet, IDOK));  // modeless: no buttons
  char caption[32] = {};
  sheet.GetWindowText(caption, sizeof caption);
  EXPECT_STREQ("Settings", caption);
  EXPECT_FALSE(sheet.Create(frame));  // once
  // No modal loop ends this sheet, so the test destroys the window itself.
  sheet.DestroyWindow();
}

}  // namespace
}  // namespace pagetest
