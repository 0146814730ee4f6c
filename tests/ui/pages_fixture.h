// The fixture of the page and sheet tests: an application whose main window is
// a frame that maps the Help command, a help object, a recorder in the WinHelp
// seam, and a MoxPropertySheet with two pages owned by the frame.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input_script.h"
#include "moxcmn.h"
#include "msg_sequence.h"
#include "pages_test_ids.h"

namespace pagetest {

const DWORD kLineHelp = 0x91001, kShownHelp = 0x91002, kOkHelp = 0x91003, kOtherHelp = 0x91004;

struct HelpCall {
  HWND hWnd;
  std::string file;
  UINT command;
  std::vector<DWORD> block;  // the four values of a HELP_WM_HELP request
};
extern std::vector<HelpCall> g_helpCalls;

// The menu shown, item by item: ID (0 for a separator), text, grayed.
struct MenuItem {
  UINT id;
  std::string text;
  bool grayed;
  bool operator==(const MenuItem& o) const { return id == o.id && text == o.text && grayed == o.grayed; }
};
std::ostream& operator<<(std::ostream& os, const MenuItem& m);
std::vector<MenuItem> ItemsOf(HMENU hMenu);
extern const std::vector<MenuItem> kHelpItems;

// The console's main window: maps the Help command as a console's frame does.
class CConsoleFrame : public CFrameWnd {
 public:
  DECLARE_MESSAGE_MAP()
};

// A page that records the menus it is asked to show instead of tracking them.
class CCapturingPage : public MoxPropertyPage {
 public:
  CCapturingPage(MoxHelp* pHelp, UINT nIDTemplate, UINT nIDCaption) : MoxPropertyPage(pHelp, nIDTemplate, nIDCaption) {}
  std::vector<MenuItem> items;
  HWND control = nullptr;
  int shown = 0;
  int browsed = 0;  // clicks of IDC_BROWSE
  int HelpControl() const { return m_nHelpControlID; }
  void ShowContextMenu(CMenu& menu, const CWnd* pControl, CPoint) override {
    ++shown;
    items = ItemsOf(menu.m_hMenu);
    control = pControl->m_hWnd;
  }
  void OnBrowse() { ++browsed; }
  DECLARE_MESSAGE_MAP()
};

// A sheet that counts the menus it shows; the base tracks each for real.
class CCountingSheet : public MoxPropertySheet {
 public:
  CCountingSheet(MoxHelp* pHelp, LPCSTR pszCaption, CWnd* pParent) : MoxPropertySheet(pHelp, pszCaption, pParent) {}
  int menus = 0;
  void ShowContextMenu(CWnd* pControl, int x, int y) override {
    ++menus;
    MoxPropertySheet::ShowContextMenu(pControl, x, y);
  }
};

class PagesTest : public ::testing::Test {
 protected:
  CWinApp app{"page tests"};
  CConsoleFrame* frame = new CConsoleFrame;  // deletes itself with its window
  MoxHelp help;
  CCapturingPage one{&help, IDD_PAGE_ONE, 0};
  MoxPropertyPage two{&help, IDD_PAGE_TWO, IDS_PAGE_TWO};
  CCountingSheet sheet{&help, "Settings", frame};
  uiinput::InputScript script;
  AFX_WINHELP_PROC before = nullptr;

  void SetUp() override;
  void TearDown() override;
  // Ready once the modal sheet is on the screen, in the foreground.
  std::function<bool()> SheetShown();
  HWND Item(CWnd& wnd, int nID) const { return ::GetDlgItem(wnd.m_hWnd, nID); }
};

}  // namespace pagetest
