// Storage: the selected server's spaces and the storages of the selected
// space as the Server Agent pushes them; adding a space or a storage through
// the storage wizard, mirroring, and deleting, each under the lock on space
// and storage changes.
#pragma once
#include "views/console_view.h"
#include "views/list_control.h"

class StorageView : public ConsoleView {
 public:
  explicit StorageView(MoxHelp* help);

  void OnModelChanged(Aspect aspect) override;
  void Refresh() override;

 protected:
  void SetUpControls() override;
  void OnAddSpace();
  void OnAddStorage();
  void OnMirror();
  void OnUnmirror();
  void OnDeleteSpace();
  void OnDeleteStorage();
  void OnSpacesChanged(NMHDR* pNMHDR, LRESULT* pResult);
  void OnStoragesChanged(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  void ShowSpaces();
  void ShowStorages();
  void EnableButtons();
  // The selected space (null: none) and its name.
  const Space* SelectedSpace() const;
  CString SelectedStorage() const;
  void RunWizard(bool newSpace);

  ListControl spaces_;
  ListControl storages_;
  CString shownSpace_;  // whose storages the lower list shows
};
