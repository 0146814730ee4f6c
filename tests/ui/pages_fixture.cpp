/*
 * Sets up and takes down the surroundings of a page or sheet test, and turns help requests and
 * menus into plain values a test can compare. SetUp puts RecordHelp in MFC's WinHelp seam, so a
 * help request ends up in g_helpCalls instead of starting a viewer. That list is global and
 * outlives the fixture object, so SetUp empties it.
 */
#include "pages_fixture.h"

namespace pagetest {

std::vector<HelpCall> g_helpCalls;

namespace {

_tagMOXHELPSTRUCT g_table[] = {
    {IDD_PAGE_ONE, IDC_LINE, kLineHelp},
    {IDD_PAGE_ONE, IDC_SHOWN, kShownHelp},
    {IDD_PAGE_ONE, IDOK, kOkHelp},
    {IDD_PAGE_TWO, IDC_OTHER, kOtherHelp},
    {0, 0, 0},
};

BOOL WINAPI RecordHelp(HWND hWnd, LPCSTR file, UINT command, ULONG_PTR data) {
  HelpCall call = {hWnd, file ? file : "", command, {}};
  if (command == HELP_WM_HELP) {
    // Here data points to the caller's array, so the values are copied before returning; for other
    // commands it may be a plain number and is not dereferenced.
    const DWORD* block = reinterpret_cast<const DWORD*>(data);
    call.block.assign(block, block + 4);
  }
  g_helpCalls.push_back(call);
  return TRUE;
}

}  // namespace

const std::vector<MenuItem> kHelpItems = {{32802, "&What's This?", false}, {57666, "&Help Topics", false}};

std::ostream& operator<<(std::ostream& os, const MenuItem& m) {
  return os << "{" << m.id << " " << m.text << (m.grayed ? " grayed" : "") << "}";
}

std::vector<MenuItem> ItemsOf(HMENU hMenu) {
  std::vector<MenuItem> items;
  for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i) {
    const UINT state = ::GetMenuState(hMenu, i, MF_BYPOSITION);
    char text[64] = {};
    ::GetMenuStringA(hMenu, i, text, sizeof text, MF_BYPOSITION);
    const bool separator = (state & MF_SEPARATOR) != 0;
    items.push_back({separator ? 0 : ::GetMenuItemID(hMenu, i), text, !separator && (state & MF_GRAYED) != 0});
  }
  return items;
}

BEGIN_MESSAGE_MAP(CConsoleFrame, CFrameWnd)
  ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CCapturingPage, MoxPropertyPage)
  ON_BN_CLICKED(IDC_BROWSE, OnBrowse)
END_MESSAGE_MAP()

void PagesTest::SetUp() {
  help.LoadHelpTable(g_table);
  help.SetHelpFile("console.hlp");
  ASSERT_TRUE(frame->Create(nullptr, "Console", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(20, 20, 900, 700)));
  app.m_pMainWnd = frame;
  sheet.AddPage(&one);
  sheet.AddPage(&two);
  g_helpCalls.clear();
  before = AfxSetWinHelpProc(&RecordHelp);
}

std::function<bool()> PagesTest::SheetShown() {
  return [this] {
    if (!sheet.m_hWnd || !::IsWindowVisible(sheet.m_hWnd)) return false;
    // Asked again on every poll, since Windows may refuse or delay the change of foreground.
    sheet.SetForegroundWindow();
    return ::GetForegroundWindow() == sheet.m_hWnd;
  };
}

void PagesTest::TearDown() {
  AfxSetWinHelpProc(before);
  // Cleared before the frame goes: MFC posts WM_QUIT when the application's main window is
  // destroyed, and that would end a later message loop.
  app.m_pMainWnd = nullptr;
  frame->DestroyWindow();
  CWnd::DeleteTempMap();
}

}  // namespace pagetest
