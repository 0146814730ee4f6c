/*
 * Gathers the data of a new space or storage in one StoragePlan that the four pages share by
 * reference, then sends it. Run fills the plan from the server first, since the pages build their
 * drop-downs from it. The first three pages check their fields in OnWizardNext and write them to
 * the plan, or return -1 to stay. Later pages depend on what earlier ones wrote, so their
 * OnSetActive refreshes the display on each visit. The summary page reaches Send through a
 * function object.
 */
#include "dialogs/storage_wizard.h"

#include <cstdlib>

#include "console_ids.h"
#include "views/server_text.h"
#include "views/storage_lock.h"

namespace {

const int kMultiples[] = {1, 2, 4, 8};
// One row for each page, in the order in which Run adds the pages.
const UINT kPictures[][2] = {{IDB_WIZ_KIND16, IDB_WIZ_KIND256},
                             {IDB_WIZ_PLACE16, IDB_WIZ_PLACE256},
                             {IDB_WIZ_SIZE16, IDB_WIZ_SIZE256},
                             {IDB_WIZ_SUMMARY16, IDB_WIZ_SUMMARY256}};

CString DriveText(const Drive* drive) {
  return CString(drive->GetName()) + "   " + KilobytesText(drive->GetFreeKb()) + " free of " +
         KilobytesText(drive->GetTotalKb());
}

void AddComboText(CWnd* combo, const char* text) {
  combo->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
}

// CB_GETCURSEL gives -1 when nothing is selected, so the result needs a check before it serves as
// an index.
int ComboSelection(CWnd* page, int id) { return static_cast<int>(page->GetDlgItem(id)->SendMessage(CB_GETCURSEL)); }

}  // namespace

void StoragePlan::Resize() {
  // DriveAt turns an index outside the list into null, which for the mirror means that no mirror
  // needs room. The result depends on the space, the drives and the request, so it has to be
  // computed again after a change to any of them.
  size = RoundedStorageSize(requested, spaceType, pageSize, pageSizeMultiple, DriveAt(drive), DriveAt(mirrorDrive));
}

WizardPlanPage::WizardPlanPage(UINT templateID, UINT captionID, MoxHelp* help, StoragePlan& plan)
    : MoxWizardPage(templateID, captionID), plan_(plan) {
  SetContextHelp(help);
}

void WizardPlanPage::Complain(const char* text) { SetDlgItemText(IDC_VIEW_NOTE, text); }

// What to add.

BEGIN_MESSAGE_MAP(WizardKindPage, WizardPlanPage)
  ON_BN_CLICKED(IDC_WIZ_NEW_SPACE, OnKindChanged)
  ON_BN_CLICKED(IDC_WIZ_NEW_STORAGE, OnKindChanged)
END_MESSAGE_MAP()

WizardKindPage::WizardKindPage(MoxHelp* help, StoragePlan& plan)
    : WizardPlanPage(IDD_WIZ_KIND, IDS_WIZ_KIND, help, plan) {}

BOOL WizardKindPage::OnInitDialog() {
  WizardPlanPage::OnInitDialog();
  CWnd* spaces = GetDlgItem(IDC_WIZ_SPACE_LIST);
  int chosen = 0;
  // The position in the drop-down later serves as the index into spaces, spaceTypes and
  // spaceMultiples, so the drop-down has to keep this order. A space name given to the wizard is
  // preselected; without a match the first entry is.
  for (size_t i = 0; i < plan_.spaces.size(); ++i) {
    AddComboText(spaces, plan_.spaces[i]);
    if (plan_.spaces[i] == plan_.spaceName) chosen = static_cast<int>(i);
  }
  spaces->SendMessage(CB_SETCURSEL, chosen);
  CWnd* multiples = GetDlgItem(IDC_WIZ_UNIT);
  for (int m : kMultiples) {
    CString text;
    text.Format("%d", m);
    AddComboText(multiples, text);
  }
  // Entry 2 is the multiple 4, the same default that StoragePlan starts with.
  multiples->SendMessage(CB_SETCURSEL, 2);
  CheckDlgButton(plan_.newSpace ? IDC_WIZ_NEW_SPACE : IDC_WIZ_NEW_STORAGE, BST_CHECKED);
  if (plan_.newSpace) SetDlgItemText(IDC_WIZ_SPACE_NAME, "");
  GetDlgItem(IDC_WIZ_NEW_STORAGE)->EnableWindow(!plan_.spaces.empty());
  // Setting the check by code sends no click, so the fields are enabled or disabled here for the
  // initial choice.
  OnKindChanged();
  return TRUE;
}

void WizardKindPage::OnKindChanged() {
  const bool newSpace = IsDlgButtonChecked(IDC_WIZ_NEW_SPACE) == BST_CHECKED;
  GetDlgItem(IDC_WIZ_SPACE_NAME)->EnableWindow(newSpace);
  GetDlgItem(IDC_WIZ_UNIT)->EnableWindow(newSpace);
  GetDlgItem(IDC_WIZ_SPACE_LIST)->EnableWindow(!newSpace);
}

// Both branches fill the same three plan fields: name, type and multiple. A new space takes them
// from the user's input and the fixed type 1, an existing one from the lists read from the server.
// The following pages therefore need not know where the values came from.
LRESULT WizardKindPage::OnWizardNext() {
  plan_.newSpace = IsDlgButtonChecked(IDC_WIZ_NEW_SPACE) == BST_CHECKED;
  if (plan_.newSpace) {
    GetDlgItemText(IDC_WIZ_SPACE_NAME, plan_.spaceName);
    plan_.spaceName.TrimLeft();
    plan_.spaceName.TrimRight();
    // The name becomes part of the proposed file name and of the mirror path, where a slash or
    // colon would change the path's meaning. Blanks at the ends are already trimmed, so this
    // refuses those inside.
    if (plan_.spaceName.IsEmpty() || plan_.spaceName.GetLength() > 18 || plan_.spaceName.FindOneOf(" \\/:") >= 0) {
      Complain("Name the space: 1 to 18 characters, without blanks, slashes or colons.");
      return -1;
    }
    plan_.spaceType = 1;
    // Without a selection the multiple falls back to entry 2, which is 4.
    plan_.pageSizeMultiple = kMultiples[ComboSelection(this, IDC_WIZ_UNIT) < 0 ? 2 : ComboSelection(this, IDC_WIZ_UNIT)];
  } else {
    const int space = ComboSelection(this, IDC_WIZ_SPACE_LIST);
    if (space < 0) return -1;
    plan_.spaceName = plan_.spaces[static_cast<size_t>(space)];
    plan_.spaceType = plan_.spaceTypes[static_cast<size_t>(space)];
    plan_.pageSizeMultiple = plan_.spaceMultiples[static_cast<size_t>(space)];
  }
  Complain("");
  return 0;
}

// Where.

BEGIN_MESSAGE_MAP(WizardPlacePage, WizardPlanPage)
  ON_CONTROL(CBN_SELCHANGE, IDC_WIZ_DRIVE, OnDriveChanged)
END_MESSAGE_MAP()

WizardPlacePage::WizardPlacePage(MoxHelp* help, StoragePlan& plan)
    : WizardPlanPage(IDD_WIZ_PLACE, IDS_WIZ_PLACE, help, plan) {}

BOOL WizardPlacePage::OnInitDialog() {
  WizardPlanPage::OnInitDialog();
  CWnd* drives = GetDlgItem(IDC_WIZ_DRIVE);
  CWnd* mirrors = GetDlgItem(IDC_WIZ_MIRROR_DRIVE);
  // The mirror list has one entry more than the drive list, which shifts its positions by one.
  AddComboText(mirrors, "(no mirror)");
  for (int i = 0; i < plan_.drives.Size(); ++i) {
    AddComboText(drives, DriveText(plan_.drives.At(i)));
    AddComboText(mirrors, DriveText(plan_.drives.At(i)));
  }
  drives->SendMessage(CB_SETCURSEL, 0);
  mirrors->SendMessage(CB_SETCURSEL, 0);
  return TRUE;
}

BOOL WizardPlacePage::OnSetActive() {
  if (!WizardPlanPage::OnSetActive()) return FALSE;
  // The space may have changed on the page before, so the path field is filled anew on each visit.
  ProposePath();
  return TRUE;
}

void WizardPlacePage::OnDriveChanged() { ProposePath(); }

void WizardPlacePage::ProposePath() {
  const Drive* drive = plan_.DriveAt(ComboSelection(this, IDC_WIZ_DRIVE));
  CString path;
  // For a new space "sales" on a drive named D: this gives "D:\orv\sales_1.dat"; a storage for an
  // existing space ends in _2. A missing drive, or one without a drive letter, gives a path on C:.
  path.Format("%s\\orv\\%s_%d.dat", drive && drive->GetDriveLetter()[0] ? drive->GetName() : "C:",
              static_cast<const char*>(plan_.spaceName), plan_.newSpace ? 1 : 2);
  SetDlgItemText(IDC_WIZ_PATH, path);
}

LRESULT WizardPlacePage::OnWizardNext() {
  plan_.drive = ComboSelection(this, IDC_WIZ_DRIVE);
  // Entry 0, "(no mirror)", becomes -1, and entry 3 becomes drive 2.
  plan_.mirrorDrive = ComboSelection(this, IDC_WIZ_MIRROR_DRIVE) - 1;
  GetDlgItemText(IDC_WIZ_PATH, plan_.path);
  plan_.path.TrimRight();
  // With an empty drive list nothing can be selected, so DriveAt gives null and the page stays.
  // The summary page relies on this check: it uses the chosen drive without a test of its own.
  if (!plan_.DriveAt(plan_.drive) || plan_.path.IsEmpty()) {
    Complain("Choose a drive and give the storage's path.");
    return -1;
  }
  Complain("");
  return 0;
}

// How large.

BEGIN_MESSAGE_MAP(WizardSizePage, WizardPlanPage)
  ON_EN_CHANGE(IDC_WIZ_SIZE, OnSizeChanged)
END_MESSAGE_MAP()

WizardSizePage::WizardSizePage(MoxHelp* help, StoragePlan& plan)
    : WizardPlanPage(IDD_WIZ_SIZE, IDS_WIZ_SIZE, help, plan) {}

BOOL WizardSizePage::OnSetActive() {
  if (!WizardPlanPage::OnSetActive()) return FALSE;
  CString unit;
  if (plan_.spaceType == 1)
    unit.Format("Space %s allocates in units of %d KB (page size %d KB times %d): the size is rounded to whole units.",
                static_cast<const char*>(plan_.spaceName), plan_.pageSize * plan_.pageSizeMultiple, plan_.pageSize,
                plan_.pageSizeMultiple);
  else
    unit.Format("Space %s is of type %d: the size is sent as it is.", static_cast<const char*>(plan_.spaceName),
                plan_.spaceType);
  SetDlgItemText(IDC_LABEL_FIRST, unit);
  if (plan_.requested == 0) SetDlgItemText(IDC_WIZ_SIZE, "1000");
  // A return to this page can bring another unit or other drives while the size field keeps its
  // text, so no change message would refresh the rounding.
  ShowRounding();
  return TRUE;
}

void WizardSizePage::OnSizeChanged() { ShowRounding(); }

// Besides the display, this updates the plan: requested and size come from the field's text here.
// With a unit of 16 KB and enough room, typing 1000 stores 1000 as requested and 1008 as the size
// to show.
void WizardSizePage::ShowRounding() {
  CString text;
  GetDlgItemText(IDC_WIZ_SIZE, text);
  // Text that does not start with a number gives 0, which leads to the prompt for a size below.
  plan_.requested = atoll(text);
  plan_.Resize();
  CString rounded;
  if (plan_.requested <= 0)
    rounded = "Give the size in kilobytes.";
  else if (plan_.size.roundedUp)
    rounded = "It will be sent as " + KilobytesText(plan_.size.sent) + ": rounded up to a whole number of units.";
  else if (plan_.size.roundedDown)
    rounded = "It will be sent as " + KilobytesText(plan_.size.sent) +
              ": rounded down, since the drive has no room for the next unit.";
  else
    rounded = "It will be sent as " + KilobytesText(plan_.size.sent) + ".";
  SetDlgItemText(IDC_WIZ_ROUNDED, rounded);
}

LRESULT WizardSizePage::OnWizardNext() {
  ShowRounding();
  // The upper limit applies to the rounded size: with a unit of 16 KB and enough room, 2147483640
  // is rounded up to 2147483648 and refused.
  if (plan_.requested <= 0 || plan_.size.sent > 0x7FFFFFFF) {
    Complain("Give a size of 1 KB or more (at most 2,147,483,647 KB).");
    return -1;
  }
  Complain("");
  return 0;
}

// The summary, and Finish.

WizardSummaryPage::WizardSummaryPage(MoxHelp* help, StoragePlan& plan, std::function<bool(CString*)> send)
    : WizardPlanPage(IDD_WIZ_SUMMARY, IDS_WIZ_SUMMARY, help, plan), send_(std::move(send)) {}

BOOL WizardSummaryPage::OnSetActive() {
  if (!WizardPlanPage::OnSetActive()) return FALSE;
  CString what;
  if (plan_.newSpace)
    what.Format("A new space %s of type 1 (page size multiple %d), with its first storage:",
                static_cast<const char*>(plan_.spaceName), plan_.pageSizeMultiple);
  else
    what.Format("A new storage in space %s:", static_cast<const char*>(plan_.spaceName));
  const Drive* mirror = plan_.DriveAt(plan_.mirrorDrive);
  CString text;
  text.Format("%s\r\n\r\nPath:\t%s\r\nDrive:\t%s\r\nMirror:\t%s\r\nSize:\t%s", static_cast<const char*>(what),
              static_cast<const char*>(plan_.path), plan_.DriveAt(plan_.drive)->GetName(),
              mirror ? mirror->GetName() : "none", static_cast<const char*>(KilobytesText(plan_.size.sent)));
  SetDlgItemText(IDC_WIZ_SUMMARY, text);
  return TRUE;
}

// Sends while the wizard is still open, so a refusal can be shown on the page with the plan
// intact.
BOOL WizardSummaryPage::OnWizardFinish() {
  CString why;
  if (send_(&why)) return FALSE;
  Complain(why);
  return TRUE;  // the wizard stays: the user may go back or cancel
}

// The wizard.

StorageWizard::StorageWizard(MoxHelp* help, CWnd* parent, ServerModel* model, const Space* space)
    : help_(help), parent_(parent), model_(model) {
  // Only the name of the given space is kept. Its type and multiple are looked up on the first
  // page, in the lists that ReadServer fills.
  plan_.newSpace = space == nullptr;
  if (space) plan_.spaceName = space->GetName();
}

// Fills the page size, the drives and the spaces of the plan. A failure leaves its text in
// result_, and Run then ends without showing the wizard. The space lists are appended to, so one
// StorageWizard object is meant for one Run.
bool StorageWizard::ReadServer() {
  int status = 0;
  DriveArray* drives = nullptr;
  // The two calls report failure differently: a negative value for the drives, any value but 0 for
  // the page size. If the drives fail, the page size is not asked for.
  if (cfSnapshotDrives(model_->Name(), &drives, &status) < 0 || cfSnapshotOrvanePageSize(model_->Name(), &plan_.pageSize,
                                                                                         &status) != 0) {
    result_.Format("The drives or the page size of %s cannot be read (status %d).",
                   static_cast<const char*>(model_->Name()), status);
    return false;
  }
  plan_.drives.Reset(CopyList(*drives));  // the agent's own list: copied
  const OwnedList<Space>& spaces = model_->Data().spaces;
  for (int i = 0; i < spaces.Size(); ++i) {
    // The three vectors run in parallel: one index stands for the same space in each.
    plan_.spaces.push_back(spaces.At(i)->GetName());
    plan_.spaceTypes.push_back(spaces.At(i)->GetType());
    plan_.spaceMultiples.push_back(spaces.At(i)->GetPageSizeMultiple());
  }
  return true;
}

void StorageWizard::Run() {
  if (!ReadServer()) return;
  // The pages are locals that the sheet uses by pointer, so they have to live until DoModal
  // returns. After a cancel result_ stays empty.
  WizardKindPage kind(help_, plan_);
  WizardPlacePage place(help_, plan_);
  WizardSizePage size(help_, plan_);
  WizardSummaryPage summary(help_, plan_, [this](CString* why) { return Send(why); });
  CString caption;
  caption.LoadString(plan_.newSpace ? IDS_WIZARD_SPACE : IDS_WIZARD_STORAGE);
  MoxWizardSheet wizard(caption + " - " + model_->Name(), parent_);
  wizard.SetContextHelp(help_);
  for (MoxWizardPage* page : std::initializer_list<MoxWizardPage*>{&kind, &place, &size, &summary}) wizard.AddPage(page);
  HINSTANCE resources = AfxGetApp()->m_hInstance;
  wizard.SetBackgroundBitmap(resources, IDB_WIZ_BACK16, IDB_WIZ_BACK256);
  wizard.SetBlit(resources, 4, kPictures);
  wizard.DoModal();
}

bool StorageWizard::Send(CString* why) {
  // Taken before anything is sent and kept in scope until Send returns, so the request runs under
  // the lock.
  StorageLock lock(model_->Name());
  if (!lock.Held()) {
    *why = "Not added: " + lock.Refusal() + ".";
    return false;
  }
  const Drive* drive = plan_.DriveAt(plan_.drive);
  const Drive* mirror = plan_.DriveAt(plan_.mirrorDrive);
  CString mirrorPath = mirror ? CString(mirror->GetName()) + "\\mirror\\" + plan_.spaceName + ".dat" : CString();
  // The agent rounds the given objects' sizes itself, as the size page showed.
  const int size = static_cast<int>(plan_.requested);
  Storage storage(plan_.path, mirrorPath, size, size);
  int status = 0;
  int sent;
  if (plan_.newSpace) {
    Space space(plan_.spaceName, plan_.path, size, size, static_cast<char>(plan_.spaceType), mirror ? 1 : 0, nullptr,
                plan_.pageSizeMultiple);
    // A new space is sent together with its first storage in one call; an existing space gets only
    // the storage.
    sent = cfAddSpace(model_->Name(), &space, &storage, plan_.pageSize, const_cast<Drive*>(drive),
                      const_cast<Drive*>(mirror), &status);
  } else {
    sent = cfAddStorage(model_->Name(), plan_.spaceName, &storage, plan_.pageSize, const_cast<Drive*>(drive),
                        const_cast<Drive*>(mirror), &status);
  }
  if (sent != 0) {
    why->Format("Not added (status %d).", status);
    return false;
  }
  // The size is read back from the storage object after the call, so the text gives the object's
  // size as the agent left it, not the number typed.
  result_ = (plan_.newSpace ? "Space " + plan_.spaceName + " was added with storage " : "Storage ") + plan_.path +
            " of " + KilobytesText(storage.GetTotSize()) + (plan_.newSpace ? "." : " was added to " + plan_.spaceName + ".");
  return true;
}
