// Pages that record what their sheet asks of them, and sheets whose inner
// state a test can read, for the owner-drawn sheet and wizard tests.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "moxcmn.h"
#include "sheet_test_ids.h"

namespace sheettest {

class RecordingPage : public MoxWizardPage {
 public:
  explicit RecordingPage(UINT nIDCaption, UINT nIDTemplate = IDD_SHEET_PAGE) : MoxWizardPage(nIDTemplate, nIDCaption) {}

  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  void OnOK() override;
  void OnCancel() override;
  LRESULT OnWizardNext() override;
  LRESULT OnWizardBack() override;
  BOOL OnWizardFinish() override;

  using MoxWizardPage::GoToPage;
  int HelpControl() const { return m_nHelpControlID; }
  HWND Item(int nID) const { return ::GetDlgItem(m_hWnd, nID); }

  std::vector<std::string> calls;  // "active", "kill", "ok", "cancel", "next", "back", "finish"
  BOOL refuseActive = FALSE;
  BOOL refuseKill = FALSE;
  std::function<LRESULT()> next;  // OnWizardNext's answer; 0 when unset
  std::vector<HELPINFO> help;     // WM_HELP requests that reached the page

 protected:
  BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  DECLARE_MESSAGE_MAP()
};

// Reads and drives what a sheet keeps to itself.
template <class BASE>
class Open : public BASE {
 public:
  using BASE::BASE;
  // A sheet with its buttons, as DoModal makes it, but without the modal loop.
  BOOL CreateWithButtons(CWnd* pParent) {
    this->m_bModeless = FALSE;
    return this->Create(pParent, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE, WS_EX_DLGMODALFRAME);
  }
  CNewTabControl& Tabs() { return this->m_tabs; }
  HWND DefaultButton() const { return this->m_hWndDefault; }
  HWND Button(int nID) const { return ::GetDlgItem(this->m_hWnd, nID); }
  CRect ClientRectOf(HWND hWnd) const {
    CRect r;
    ::GetWindowRect(hWnd, &r);
    ::MapWindowPoints(nullptr, this->m_hWnd, reinterpret_cast<LPPOINT>(&r), 2);
    return r;
  }
  void PageChanged() { BASE::PageChanged(); }
  void CancelToClose() { BASE::CancelToClose(); }
  int ModalResult() const { return this->m_nModalResult; }
};
using TestSheet = Open<CNewPropertySheet>;
using TestWizard = Open<MoxWizardSheet>;

// Handles every waiting message as a modeless sheet's host loop does: each is
// first offered to the pre-translation chain of its window up to hTop.
void PumpThrough(HWND hTop);

bool IsDefault(HWND hButton);
bool IsShown(HWND hWnd);
std::string Text(HWND hWnd);

// The application object and a main window, which help and the modal loop use.
class SheetTest : public ::testing::Test {
 protected:
  CWinApp app{"sheet tests"};
  CWnd mainWnd;
  void SetUp() override;
  void TearDown() override;
};

}  // namespace sheettest
