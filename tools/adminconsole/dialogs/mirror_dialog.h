// Mirroring a space: each of its storages with the mirror path it gets (the
// path on the mirror drive proposed, any of them edited).
#pragma once
#include "model/owned_list.h"
#include "moxcmn.h"
#include "views/list_control.h"

class MirrorDialog : public MoxDialog {
 public:
  MirrorDialog(MoxHelp* help, CWnd* parent, const char* space, const OwnedList<Storage>& storages);
  // The storages with their mirror paths, for cfAddMirroring (the dialog's own).
  StorageArray* Mirrors() { return mirrors_.Get(); }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnStorageChosen(NMHDR* pNMHDR, LRESULT* pResult);
  void OnPathChanged();
  DECLARE_MESSAGE_MAP()

 private:
  CString space_;
  OwnedList<Storage> mirrors_;
  ListControl list_;
  bool filling_ = false;  // the path field is being set from the list
};
