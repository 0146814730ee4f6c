/*
 * Shows the selected server's spaces above and the storages of the selected space below, and runs
 * the changes to them. Selecting a space leads through OnSpacesChanged to ShowStorages, which
 * records the name in shownSpace_; ShowSpaces uses that name to find the selection again after a
 * refill. The mirror and delete commands copy the names they need, take a StorageLock and then
 * call the agent. They do not touch the lists themselves, which follow when the model reports a
 * change.
 */
#include "views/storage_view.h"

#include "console_ids.h"
#include "dialogs/confirm_dialog.h"
#include "dialogs/mirror_dialog.h"
#include "dialogs/storage_wizard.h"
#include "views/server_text.h"
#include "views/storage_lock.h"

BEGIN_MESSAGE_MAP(StorageView, ConsoleView)
  ON_BN_CLICKED(IDC_ADD_SPACE, OnAddSpace)
  ON_BN_CLICKED(IDC_ADD_STORAGE, OnAddStorage)
  ON_BN_CLICKED(IDC_MIRROR, OnMirror)
  ON_BN_CLICKED(IDC_UNMIRROR, OnUnmirror)
  ON_BN_CLICKED(IDC_DELETE_SPACE, OnDeleteSpace)
  ON_BN_CLICKED(IDC_DELETE_STORAGE, OnDeleteStorage)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_SPACES, OnSpacesChanged)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_STORAGES, OnStoragesChanged)
END_MESSAGE_MAP()

StorageView::StorageView(MoxHelp* help) : ConsoleView(IDD_STORAGE, help) {}

void StorageView::SetUpControls() {
  spaces_.Attach(this, IDC_SPACES);
  spaces_.AddColumn("Space", 110);
  spaces_.AddColumn("Type", 50, LVCFMT_RIGHT);
  spaces_.AddColumn("Size", 110, LVCFMT_RIGHT);
  spaces_.AddColumn("Free", 110, LVCFMT_RIGHT);
  spaces_.AddColumn("Used", 60, LVCFMT_RIGHT);
  spaces_.AddColumn("Page multiple", 90, LVCFMT_RIGHT);
  spaces_.AddColumn("Mirrored", 70);
  spaces_.AddColumn("First storage", 200);
  storages_.Attach(this, IDC_STORAGES);
  storages_.AddColumn("Storage", 250);
  storages_.AddColumn("Size", 110, LVCFMT_RIGHT);
  storages_.AddColumn("Free", 110, LVCFMT_RIGHT);
  storages_.AddColumn("Mirror", 250);
  // Added height is shared by the two lists: the upper one takes half, the row of buttons between
  // them moves down by half, and the lower one takes the rest.
  Layout().Add(this, IDC_SPACES, {0, 0, 1, 0.5});
  for (int id : {IDC_ADD_SPACE, IDC_MIRROR, IDC_UNMIRROR, IDC_DELETE_SPACE, IDC_LABEL_SECOND})
    Layout().Add(this, id, {0, 0.5, 0, 0.5});
  Layout().Add(this, IDC_STORAGES, {0, 0.5, 1, 1});
  Layout().Add(this, IDC_ADD_STORAGE, kFollowBottom);
  Layout().Add(this, IDC_DELETE_STORAGE, kFollowBottom);
}

void StorageView::Refresh() {
  ShowSpaces();
  // Needed even though selecting a space fills the lower list too: without spaces no row gets
  // selected, and the old storages would stay on show.
  ShowStorages();
}

void StorageView::OnModelChanged(Aspect aspect) {
  // Spaces refresh both lists, since the lower one depends on the selection in the upper one; new
  // storages leave the upper list alone.
  if (aspect == Aspect::Spaces || aspect == Aspect::Link) Refresh();
  if (aspect == Aspect::Storages) ShowStorages();
}

void StorageView::ShowSpaces() {
  // A copy, because selecting a row below runs ShowStorages, which overwrites shownSpace_.
  CString selected = shownSpace_;
  spaces_.DeleteAll();
  const OwnedList<Space>* spaces = Server() ? &Server()->Data().spaces : nullptr;
  int selectRow = -1;
  for (int i = 0; spaces && i < spaces->Size(); ++i) {
    const Space* s = spaces->At(i);
    CString type, used, multiple;
    type.Format("%d", s->GetType());
    // The free share is cut to a whole percent, so the used share rounds up: 333 free of 1000
    // gives 100 - 33 = 67 %. The product is computed in 64 bits because 100 times a size in KB can
    // exceed an int. A space of size 0 shows 0 %.
    used.Format("%d %%", s->GetSizeTotal() > 0 ? 100 - static_cast<int>(100LL * s->GetSizeFree() / s->GetSizeTotal()) : 0);
    multiple.Format("%d", s->GetPageSizeMultiple());
    // The value of the row is the index into the model's list, which SelectedSpace uses.
    int row = spaces_.AddRow(s->GetName(), i);
    spaces_.SetText(row, 1, type);
    spaces_.SetText(row, 2, KilobytesText(s->GetSizeTotal()));
    spaces_.SetText(row, 3, KilobytesText(s->GetSizeFree()));
    spaces_.SetText(row, 4, used);
    spaces_.SetText(row, 5, multiple);
    spaces_.SetText(row, 6, s->GetMirrored() ? "yes" : "no");
    spaces_.SetText(row, 7, s->GetPath());
    // The first row is the fallback and a matching name replaces it: with A, B, C and B shown
    // before, selectRow goes from 0 to 1. If B is gone, A stays chosen.
    if (selected == s->GetName() || (selectRow < 0 && i == 0)) selectRow = row;
  }
  if (selectRow >= 0) spaces_.Select(selectRow);
  EnableButtons();
}

// The result points into the model's list, so it must not be kept across a dialog, during which
// the list may be replaced.
const Space* StorageView::SelectedSpace() const {
  int row = spaces_.Selected();
  if (row < 0 || !Server()) return nullptr;
  const int index = static_cast<int>(spaces_.Value(row));
  // The rows may still stem from a longer list than the model now holds, so the index is checked.
  return index < Server()->Data().spaces.Size() ? Server()->Data().spaces.At(index) : nullptr;
}

CString StorageView::SelectedStorage() const {
  int row = storages_.Selected();
  return row < 0 ? CString() : storages_.Text(row, 0);
}

void StorageView::ShowStorages() {
  const Space* space = SelectedSpace();
  shownSpace_ = space ? space->GetName() : "";
  CString label = space ? "Storages of space " + shownSpace_ + ":" : CString("Storages:");
  SetDlgItemText(IDC_LABEL_SECOND, label);
  // Read before the rows are deleted, so that the same path can be selected again if the new list
  // still has it.
  CString selected = SelectedStorage();
  storages_.DeleteAll();
  // StoragesOf may give null, which leaves the list empty like a missing space does.
  const OwnedList<Storage>* storages = space ? Server()->Data().StoragesOf(shownSpace_) : nullptr;
  for (int i = 0; storages && i < storages->Size(); ++i) {
    const Storage* s = storages->At(i);
    int row = storages_.AddRow(s->GetPath(), i);
    storages_.SetText(row, 1, KilobytesText(s->GetTotSize()));
    storages_.SetText(row, 2, KilobytesText(s->GetFreeSize()));
    storages_.SetText(row, 3, *s->GetMirrorPath() ? s->GetMirrorPath() : "-");
    if (selected == s->GetPath()) storages_.Select(row);
  }
  EnableButtons();
}

void StorageView::EnableButtons() {
  // Changes need the administration connection; while the server's connection is a reports
  // console, all these buttons are off.
  const bool connected = Server() && Server()->IsConnected() && Server()->ClientType() == kAdministrationConsole;
  const Space* space = SelectedSpace();
  GetDlgItem(IDC_ADD_SPACE)->EnableWindow(connected);
  GetDlgItem(IDC_ADD_STORAGE)->EnableWindow(connected && space);
  // Mirroring and ending it exclude each other: a mirrored space offers only the second.
  GetDlgItem(IDC_MIRROR)->EnableWindow(connected && space && !space->GetMirrored());
  GetDlgItem(IDC_UNMIRROR)->EnableWindow(connected && space && space->GetMirrored());
  GetDlgItem(IDC_DELETE_SPACE)->EnableWindow(connected && space);
  GetDlgItem(IDC_DELETE_STORAGE)->EnableWindow(connected && space && storages_.Selected() >= 0);
}

void StorageView::OnSpacesChanged(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* change = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
  // One selection change sends several notifications; only the one for the row that becomes
  // selected refills the lower list, not the one for the row that loses it.
  if ((change->uChanged & LVIF_STATE) && (change->uNewState & LVIS_SELECTED)) ShowStorages();
  EnableButtons();
  *pResult = 0;
}

void StorageView::OnStoragesChanged(NMHDR*, LRESULT* pResult) {
  EnableButtons();
  *pResult = 0;
}

void StorageView::RunWizard(bool newSpace) {
  const Space* space = SelectedSpace();
  // Null tells the wizard to make a new space; otherwise it adds to the selected one. The Add
  // Storage button is off without a space, so the two cases stay apart.
  StorageWizard wizard(GetHelpContext(), this, Server(), newSpace ? nullptr : space);
  wizard.Run();
  // An empty result leaves the current note as it is.
  if (!wizard.Result().IsEmpty()) Note(wizard.Result());
}

void StorageView::OnAddSpace() { RunWizard(true); }

void StorageView::OnAddStorage() { RunWizard(false); }

void StorageView::OnMirror() {
  const Space* space = SelectedSpace();
  const OwnedList<Storage>* storages = space ? Server()->Data().StoragesOf(space->GetName()) : nullptr;
  if (!storages) return;
  // The dialog keeps copies: the lists may be replaced while it is open.
  CString name = space->GetName();
  MirrorDialog dialog(GetHelpContext(), this, name, *storages);
  if (dialog.DoModal() != IDOK) return;
  // Taken only after the dialog, so other consoles are not shut out while the user fills it in.
  StorageLock lock(ServerName());
  int status = 0;
  if (!lock.Held())
    Note("Not mirrored: " + lock.Refusal() + ".");
  else if (cfAddMirroring(ServerName(), name, dialog.Mirrors(), &status) != 0)
    NoteFailure("Mirroring the space", status);
  else
    Note("Space " + name + " is mirrored.");
}

void StorageView::OnUnmirror() {
  const Space* space = SelectedSpace();
  if (!space) return;
  // Copied before the agent is called, since the name is still needed for the note afterwards.
  CString name = space->GetName();
  StorageLock lock(ServerName());
  int status = 0;
  if (!lock.Held())
    Note("Mirroring not ended: " + lock.Refusal() + ".");
  else if (cfDeleteMirroring(ServerName(), name, &status) != 0)
    NoteFailure("Ending the mirroring", status);
  else
    Note("Space " + name + " is no longer mirrored.");
}

void StorageView::OnDeleteSpace() {
  const Space* space = SelectedSpace();
  if (!space) return;
  CString name = space->GetName();
  // Taken before the question, unlike in OnMirror: the user is asked only if the delete can go
  // ahead, and the lock is held while the question is open. Every return releases it through the
  // destructor.
  StorageLock lock(ServerName());
  if (!lock.Held()) {
    Note("Not deleted: " + lock.Refusal() + ".");
    return;
  }
  ConfirmDialog confirm(GetHelpContext(), this, "Delete Space",
                        "Delete space " + name + " and all its storages from " + ServerName() + "?", "&Delete");
  if (confirm.DoModal() != IDOK) return;
  int status = 0;
  if (cfDeleteSpace(ServerName(), name, &status) != 0)
    NoteFailure("Deleting the space", status);
  else
    Note("Space " + name + " was deleted.");
}

void StorageView::OnDeleteStorage() {
  const Space* space = SelectedSpace();
  CString path = SelectedStorage();
  if (!space || path.IsEmpty()) return;
  // Name and path are copies, so a list replaced during the question cannot change what gets
  // deleted.
  CString name = space->GetName();
  StorageLock lock(ServerName());
  if (!lock.Held()) {
    Note("Not deleted: " + lock.Refusal() + ".");
    return;
  }
  ConfirmDialog confirm(GetHelpContext(), this, "Delete Storage",
                        "Delete storage " + path + " of space " + name + "?", "&Delete");
  if (confirm.DoModal() != IDOK) return;
  int status = 0;
  if (cfDeleteStorage(ServerName(), name, path, &status) != 0)
    NoteFailure("Deleting the storage", status);
  else
    Note("Storage " + path + " was deleted.");
}
