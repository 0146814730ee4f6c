/*
 * Page overrides that log each call and then answer as the test has set them, with a message pump,
 * window queries and the set-up of the application's main window. A test sets the refuse flags or
 * next, drives the sheet, and reads calls and help afterwards.
 */
#include "sheet_fixture.h"

namespace sheettest {

BEGIN_MESSAGE_MAP(RecordingPage, MoxWizardPage)
  ON_WM_HELPINFO()
END_MESSAGE_MAP()

BOOL RecordingPage::OnSetActive() {
  calls.push_back("active");
  // A refusal short-circuits, so the base class is not told of an activation that the page turns
  // down.
  return !refuseActive && MoxWizardPage::OnSetActive();
}
BOOL RecordingPage::OnKillActive() {
  calls.push_back("kill");
  return !refuseKill && MoxWizardPage::OnKillActive();
}
void RecordingPage::OnOK() { calls.push_back("ok"); }
void RecordingPage::OnCancel() { calls.push_back("cancel"); }
LRESULT RecordingPage::OnWizardNext() {
  calls.push_back("next");
  return next ? next() : 0;
}
LRESULT RecordingPage::OnWizardBack() {
  calls.push_back("back");
  return 0;
}
BOOL RecordingPage::OnWizardFinish() {
  calls.push_back("finish");
  return FALSE;
}
BOOL RecordingPage::OnHelpInfo(HELPINFO* pHelpInfo) {
  // The structure is copied, because the pointer is good only while the message is being handled.
  help.push_back(*pHelpInfo);
  return TRUE;
}

void PumpThrough(HWND hTop) {
  MSG msg;
  while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // The quit is posted again for the outer loop. Returning at once matters: another PeekMessage
    // would take the reposted quit and go round forever.
    if (msg.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    if (CWnd::WalkPreTranslateTree(hTop, &msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
}

bool IsDefault(HWND hButton) {
  return (::SendMessageA(hButton, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) != 0;
}
// Reads the window's own style bit; IsWindowVisible would also be false when a parent is hidden.
bool IsShown(HWND hWnd) { return (::GetWindowLongA(hWnd, GWL_STYLE) & WS_VISIBLE) != 0; }
std::string Text(HWND hWnd) {
  char text[256] = {};
  ::GetWindowTextA(hWnd, text, sizeof text);
  return text;
}

void SheetTest::SetUp() {
  ASSERT_TRUE(mainWnd.CreateEx(0, nullptr, "main", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr));
  app.m_pMainWnd = &mainWnd;
}

void SheetTest::TearDown() {
  app.m_pMainWnd = nullptr;
  mainWnd.DestroyWindow();
  CWnd::DeleteTempMap();
  CGdiObject::DeleteTempMap();
}

}  // namespace sheettest
