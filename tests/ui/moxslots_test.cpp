// What moxcmn.dll offers for the help classes, the dialog base, the page and
// the sheet: every member exported by name, the run-time class records, and
// the order of the virtual operations in the virtual tables.
#include "exports_check.h"
#include "pages_fixture.h"

namespace pagetest {
namespace {

using exportcheck::ExpectSlotRun;
using exportcheck::SlotOf;

// The last virtual operations of the framework's bases, protected ones included.
struct BaseSlots : CDialog {
  // A protected member can be named for a member pointer only through the derived class, hence
  // BaseSlots:: and not CDialog::. The result is the slot after which MoxDialog's own operations
  // begin.
  static int Dialog() { return SlotOf(&BaseSlots::DoDataExchange); }
};

// Callers built against the headers reach a virtual operation by its slot number, not its name.
// Inserting, removing or reordering one would make them call another function without any link
// error, so each class's new operations are held to an unbroken run after its base.
TEST(MoxcmnExports, VirtualOperationsFollowTheirBasesInTheirOrder) {
  // Slot 0 is GetRuntimeClass; the destructor takes slots 1 and 2.
  ExpectSlotRun("MoxHelp", 3,
                {{"GetDialogContextHelpID", SlotOf(&MoxHelp::GetDialogContextHelpID)},
                 {"GetPropertyPageContextHelpID", SlotOf(&MoxHelp::GetPropertyPageContextHelpID)},
                 {"ShowDialogContextHelp", SlotOf(&MoxHelp::ShowDialogContextHelp)},
                 {"ShowPropertyPageContextHelp", SlotOf(&MoxHelp::ShowPropertyPageContextHelp)},
                 {"ShowContextHelp", SlotOf(&MoxHelp::ShowContextHelp)},
                 {"ShowHelpContents", SlotOf(&MoxHelp::ShowHelpContents)}});
  // With dismiss at 24, as fixed below, the run goes on to 25 for dismissMessageBox, 26 and 27 for
  // the modal child pair, and 28 for ShowContextMenu.
  ExpectSlotRun("MoxDialog", BaseSlots::Dialog() + 1,
                {{"dismiss", SlotOf(&MoxDialog::dismiss)},
                 {"dismissMessageBox", SlotOf(&MoxDialog::dismissMessageBox)},
                 {"setModalChild", SlotOf(&MoxDialog::setModalChild)},
                 {"getModalChild", SlotOf(&MoxDialog::getModalChild)},
                 {"ShowContextMenu", SlotOf(&MoxDialog::ShowContextMenu)}});
  // OnKillActive counts as the last slot of the base. From ShowContextMenu at 26 the run reaches
  // EnableButton at 32.
  ExpectSlotRun("MoxPropertyPage", SlotOf(&CPropertyPage::OnKillActive) + 1,
                {{"ShowContextMenu", SlotOf(&MoxPropertyPage::ShowContextMenu)},
                 {"OnWizardBack", SlotOf(&MoxPropertyPage::OnWizardBack)},
                 {"OnWizardNext", SlotOf(&MoxPropertyPage::OnWizardNext)},
                 {"OnWizardFinish", SlotOf(&MoxPropertyPage::OnWizardFinish)},
                 {"ShowButton", SlotOf(&MoxPropertyPage::ShowButton)},
                 {"HideButton", SlotOf(&MoxPropertyPage::HideButton)},
                 {"EnableButton", SlotOf(&MoxPropertyPage::EnableButton)}});
  // Create is the last slot of the base here, so the sheet's own operations take 19 to 23. Their
  // order differs from MoxDialog's: ShowContextMenu comes first here and last there, so the two
  // tables are not interchangeable.
  ExpectSlotRun("MoxPropertySheet", SlotOf(&CPropertySheet::Create) + 1,
                {{"ShowContextMenu", SlotOf(&MoxPropertySheet::ShowContextMenu)},
                 {"dismiss", SlotOf(&MoxPropertySheet::dismiss)},
                 {"dismissMessageBox", SlotOf(&MoxPropertySheet::dismissMessageBox)},
                 {"setModalChild", SlotOf(&MoxPropertySheet::setModalChild)},
                 {"getModalChild", SlotOf(&MoxPropertySheet::getModalChild)}});
  // The same numbers as a console built against these headers has them.
  EXPECT_EQ(24, SlotOf(&MoxDialog::dismiss));
  // The runs above are relative to the bases: a virtual operation added to a base would shift both
  // sides equally and go unnoticed. The fixed numbers catch such a shift.
  EXPECT_EQ(26, SlotOf(&MoxPropertyPage::ShowContextMenu));
  EXPECT_EQ(19, SlotOf(&MoxPropertySheet::ShowContextMenu));
  // Overrides keep the slots of what they override.
  EXPECT_EQ(SlotOf(&CPropertyPage::OnSetActive), SlotOf(&MoxPropertyPage::OnSetActive));
  // A function whose parameters or constness differ from the base's is no override but a new
  // virtual operation with a slot of its own. Equal slots show that calls through the base class
  // arrive here.
  EXPECT_EQ(SlotOf(&CWnd::PreTranslateMessage), SlotOf(&MoxPropertyPage::PreTranslateMessage));
  // This also supports the sheet's run above, which starts right after the base's Create: the
  // derived Create adds no slot.
  EXPECT_EQ(SlotOf(&CPropertySheet::Create), SlotOf(&MoxPropertySheet::Create));
}

// Exports are looked up by name in the loaded module, so a member that merely compiles and links
// inside the library does not pass.
TEST(MoxcmnExports, ThePageAndTheSheetAreExportedWhole) {
  // Finds the module already loaded in the process and adds no reference, so there is nothing to
  // free. Without a handle no lookup below makes sense, hence the ASSERT.
  HMODULE h = ::GetModuleHandleA("moxcmn.dll");
  ASSERT_NE(nullptr, h);
  // Each row gives the class name, its run-time class record and the name of its direct base.
  const exportcheck::ExportedClass classes[] = {
      {"MoxHelp", RUNTIME_CLASS(MoxHelp), "CObject"},
      {"MoxDialog", RUNTIME_CLASS(MoxDialog), "CDialog"},
      {"MoxPropertyPage", RUNTIME_CLASS(MoxPropertyPage), "CPropertyPage"},
      {"MoxPropertySheet", RUNTIME_CLASS(MoxPropertySheet), "CPropertySheet"},
  };
  exportcheck::ExpectClassesExported(h, classes);
  // Every member a console or a derived class may call, protected ones included.
  const char* members[] = {
      "_ZN15MoxPropertyPageC1EP7MoxHelpjj", "_ZN15MoxPropertyPageC1EP7MoxHelpPKcj",
      "_ZN15MoxPropertyPageC1Ejj", "_ZN15MoxPropertyPageC1EPKcj", "_ZN15MoxPropertyPageD1Ev",
      "_ZN15MoxPropertyPage14SetContextHelpEP7MoxHelp", "_ZNK15MoxPropertyPage14GetContextHelpEv",
      "_ZNK15MoxPropertyPage5GetIDEv", "_ZN15MoxPropertyPage15SetPictureIndexEj",
      "_ZNK15MoxPropertyPage15GetPictureIndexEv", "_ZN15MoxPropertyPage19PreTranslateMessageEP6tagMSG",
      "_ZN15MoxPropertyPage4OnOKEv", "_ZN15MoxPropertyPage8OnCancelEv", "_ZN15MoxPropertyPage11OnSetActiveEv",
      "_ZN15MoxPropertyPage12OnKillActiveEv", "_ZN15MoxPropertyPage14DoDataExchangeEP13CDataExchange",
      "_ZN15MoxPropertyPage15ShowContextMenuER5CMenuPK4CWnd6CPoint", "_ZN15MoxPropertyPage12OnWizardBackEv",
      "_ZN15MoxPropertyPage12OnWizardNextEv", "_ZN15MoxPropertyPage14OnWizardFinishEv",
      "_ZN15MoxPropertyPage10ShowButtonEi", "_ZN15MoxPropertyPage10HideButtonEi",
      "_ZN15MoxPropertyPage12EnableButtonEii", "_ZN15MoxPropertyPage10isGroupBoxEP4CWnd",
      "_ZN15MoxPropertyPage20getControlInGroupBoxEP4CWnd6CPoint", "_ZN15MoxPropertyPage17getVisibleControlE6CPoint",
      "_ZN15MoxPropertyPage19PreTranslateKeyDownEP6tagMSG", "_ZN15MoxPropertyPage22DetermineContextHelpIDEi",
      "_ZN15MoxPropertyPage13OnContextMenuEP4CWnd6CPoint", "_ZN15MoxPropertyPage15OnHelpWhatsThisEv",
      "_ZN15MoxPropertyPage11OnHelpIndexEv", "_ZN15MoxPropertyPage6OnUndoEv", "_ZN15MoxPropertyPage5OnCutEv",
      "_ZN15MoxPropertyPage6OnCopyEv", "_ZN15MoxPropertyPage7OnPasteEv", "_ZN15MoxPropertyPage7OnClearEv",
      "_ZN15MoxPropertyPage13OnCommandHelpEjl", "_ZN15MoxPropertyPage10OnHelpInfoEP11tagHELPINFO",
      "_ZN15MoxPropertyPage12OnSysKeyDownEjjj", "_ZN15MoxPropertyPage12OnSysCommandEjl",
      "_ZN16MoxPropertySheetC1EP7MoxHelpjP4CWndj", "_ZN16MoxPropertySheetC1EP7MoxHelpPKcP4CWndj",
      "_ZN16MoxPropertySheetD1Ev", "_ZN16MoxPropertySheet6CreateEP4CWndmm",
      "_ZN16MoxPropertySheet14SetContextHelpEP7MoxHelp", "_ZNK16MoxPropertySheet10GetDefaultEv",
      "_ZN16MoxPropertySheet16SetDefaultButtonEP6HWND__S1_", "_ZN16MoxPropertySheet15ShowContextMenuEP4CWndii",
      "_ZN16MoxPropertySheet7dismissEv", "_ZN16MoxPropertySheet17dismissMessageBoxEv",
      "_ZN16MoxPropertySheet13setModalChildEP9MoxDialog", "_ZN16MoxPropertySheet13getModalChildEv",
      "_ZN16MoxPropertySheet8OnCreateEP16tagCREATESTRUCTA", "_ZN16MoxPropertySheet6OnHelpEjl",
      "_ZN16MoxPropertySheet11OnHelpIndexEv", "_ZN16MoxPropertySheet15OnHelpWhatsThisEv",
      "_ZN16MoxPropertySheet12OnSysCommandEjl", "_ZN16MoxPropertySheet12OnSysKeyDownEjjj",
      "_ZN16MoxPropertySheet13OnContextMenuEP4CWnd6CPoint",
  };
  // The names are mangled by the Itanium C++ ABI, which encodes the class, the member, constness
  // and the parameter types. In "_ZN15MoxPropertyPage12EnableButtonEii", 15 and 12 are the lengths
  // of the two names and "ii" stands for two int parameters; "_ZNK" marks a const member, C1 a
  // constructor and D1 a destructor. Changing a parameter type or a const therefore changes the
  // exported name, and its entry here must change with it. A changed return type does not show in
  // these names.
  exportcheck::ExpectExported(h, members);
}

}  // namespace
}  // namespace pagetest
