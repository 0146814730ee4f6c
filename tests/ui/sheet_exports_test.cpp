// What moxcmn.dll exports of the tab control, the sheet and the wizard: the
// run-time class records, virtual tables and type records, and the members a
// console or a derived class calls.
#include <gtest/gtest.h>

#include "exports_check.h"
#include "moxcmn.h"

namespace {

TEST(SheetExports, TheTabControlTheSheetAndTheWizardAreExported) {
  // GetModuleHandle finds only a DLL that is already loaded and adds no reference, so h is not
  // freed. The assertion ends the test before a null handle reaches the checks below.
  HMODULE h = ::GetModuleHandleA("moxcmn.dll");
  ASSERT_NE(nullptr, h);
  // Each row puts a class name as text beside the record that RUNTIME_CLASS yields for it. A class
  // renamed in the header has to be changed in both places.
  const exportcheck::ExportedClass classes[] = {
      {"CNewTabControl", RUNTIME_CLASS(CNewTabControl), "CWnd"},
      {"CNewPropertySheet", RUNTIME_CLASS(CNewPropertySheet), "CWnd"},
      {"MoxWizardSheet", RUNTIME_CLASS(MoxWizardSheet), "CNewPropertySheet"},
      {"MoxWizardPage", RUNTIME_CLASS(MoxWizardPage), "MoxPropertyPage"},
  };
  exportcheck::ExpectClassesExported(h, classes);
  // These are names mangled by the Itanium C++ ABI, where a number gives the length of the
  // identifier after it: _ZN14CNewTabControl9SetCurSelEi is CNewTabControl::SetCurSel(int). C1
  // marks a constructor, D1 a destructor, and a K after _ZN a const member. The parameter types
  // are part of the name but a member's return type is not, so changing a parameter or dropping a
  // const needs a new string here, while a changed return type goes unnoticed. The last two
  // entries, without the N, are free functions.
  const char* members[] = {
      "_ZN11CNewTabItemC1EPKc", "_ZNK11CNewTabItem4DrawEP3CDCP5CFonti", "_ZN14CNewTabControlC1Ev",
      "_ZN14CNewTabControlD1Ev", "_ZN14CNewTabControl6CreateEmRK7tagRECTP4CWndj", "_ZN14CNewTabControl6AddTabEPKc",
      "_ZN14CNewTabControl9RemoveTabEi", "_ZN14CNewTabControl9SetCurSelEi", "_ZN14CNewTabControl7NextTabEi",
      "_ZNK14CNewTabControl10GetTabItemEi", "_ZN14CNewTabControl16LayoutTabsSingleEi",
      "_ZN14CNewTabControl17LayoutTabsStackedEi", "_ZN14CNewTabControl14ScrollIntoViewEi",
      "_ZNK14CNewTabControl12TabFromPointE6CPoint", "_ZN17CNewPropertySheetC1EjP4CWndj",
      "_ZN17CNewPropertySheetC1EPKcP4CWndj", "_ZN17CNewPropertySheetD1Ev", "_ZN17CNewPropertySheet6CreateEP4CWndmm",
      "_ZN17CNewPropertySheet7DoModalEv", "_ZN17CNewPropertySheet9EndDialogEi",
      "_ZN17CNewPropertySheet13DestroyWindowEv", "_ZN17CNewPropertySheet7AddPageEP15MoxPropertyPage",
      "_ZN17CNewPropertySheet10RemovePageEP15MoxPropertyPage", "_ZN17CNewPropertySheet10RemovePageEi",
      "_ZNK17CNewPropertySheet7GetPageEi", "_ZN17CNewPropertySheet13SetActivePageEi",
      "_ZN17CNewPropertySheet17MakeDefaultButtonEP6HWND__i", "_ZN17CNewPropertySheet11PageChangedEv",
      "_ZN17CNewPropertySheet13CancelToCloseEv", "_ZN17CNewPropertySheet12RecalcLayoutEv",
      "_ZN17CNewPropertySheet19PreTranslateMessageEP6tagMSG", "_ZN14MoxWizardSheetC1EjP4CWndj",
      "_ZN14MoxWizardSheetC1EPKcP4CWndj", "_ZN14MoxWizardSheetD1Ev",
      "_ZN14MoxWizardSheet19SetBackgroundBitmapEP11HINSTANCE__jj", "_ZN14MoxWizardSheet7SetBlitEP11HINSTANCE__iPA2_Kj",
      "_ZN14MoxWizardSheet8GoToPageEi", "_ZN14MoxWizardSheet17getVisibleControlE6CPoint",
      "_ZN14MoxWizardSheet15ShowContextMenuEP4CWndii", "_ZN14MoxWizardSheet7dismissEv",
      "_ZN14MoxWizardSheet17dismissMessageBoxEv", "_ZN14MoxWizardSheet13setModalChildEP9MoxDialog",
      "_ZN14MoxWizardSheet13getModalChildEv", "_ZN13MoxWizardPageC1Ejj", "_ZN13MoxWizardPage8GoToPageEi",
      "_Z23MoxSetSheetStringModuleP11HINSTANCE__", "_Z21MoxSetDisplayBitsProcPU7stdcallFiP5HDC__E",
  };
  exportcheck::ExpectExported(h, members);
}

}  // namespace
