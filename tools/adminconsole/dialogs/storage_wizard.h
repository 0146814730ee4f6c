// Adding a space, or a storage to a space, through a wizard (MoxWizardSheet)
// of four pages: what to add, where (drive, path, mirror), its size (with
// the rounded size it will be sent with), and a summary. Finish sends it under
// the lock on space and storage changes.
#pragma once
#include "dialogs/storage_sizing.h"
#include "model/server_model.h"
#include "moxcmn.h"

// What the pages gather, shared by them.
struct StoragePlan {
  bool newSpace = true;
  CString spaceName;
  int spaceType = 1;
  int pageSizeMultiple = 4;
  CString path;
  int drive = -1;        // index into drives
  int mirrorDrive = -1;  // -1: no mirror
  long long requested = 0;
  StorageSize size;
  int pageSize = 0;      // the server's, in kilobytes
  OwnedList<Drive> drives;
  std::vector<CString> spaces;  // the server's, for a new storage
  std::vector<int> spaceTypes, spaceMultiples;

  const Drive* DriveAt(int index) const { return index >= 0 && index < drives.Size() ? drives.At(index) : nullptr; }
  // The size with the drives chosen now.
  void Resize();
};

class WizardPlanPage : public MoxWizardPage {
 public:
  WizardPlanPage(UINT templateID, UINT captionID, MoxHelp* help, StoragePlan& plan);

 protected:
  // A line on the page that says what is missing.
  void Complain(const char* text);
  StoragePlan& plan_;
};

class WizardKindPage : public WizardPlanPage {
 public:
  WizardKindPage(MoxHelp* help, StoragePlan& plan);

 protected:
  BOOL OnInitDialog() override;
  LRESULT OnWizardNext() override;
  void OnKindChanged();
  DECLARE_MESSAGE_MAP()
};

class WizardPlacePage : public WizardPlanPage {
 public:
  WizardPlacePage(MoxHelp* help, StoragePlan& plan);

 protected:
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  LRESULT OnWizardNext() override;
  void OnDriveChanged();
  DECLARE_MESSAGE_MAP()

 private:
  // A path on the chosen drive, in the server's folder for storages.
  void ProposePath();
};

class WizardSizePage : public WizardPlanPage {
 public:
  WizardSizePage(MoxHelp* help, StoragePlan& plan);

 protected:
  BOOL OnSetActive() override;
  LRESULT OnWizardNext() override;
  void OnSizeChanged();
  DECLARE_MESSAGE_MAP()

 private:
  void ShowRounding();
};

class WizardSummaryPage : public WizardPlanPage {
 public:
  WizardSummaryPage(MoxHelp* help, StoragePlan& plan, std::function<bool(CString*)> send);

 protected:
  BOOL OnSetActive() override;
  BOOL OnWizardFinish() override;

 private:
  std::function<bool(CString*)> send_;
};

class StorageWizard {
 public:
  // space: the space that gets a storage; null for a new space.
  StorageWizard(MoxHelp* help, CWnd* parent, ServerModel* model, const Space* space);
  void Run();
  const CString& Result() const { return result_; }

 private:
  bool ReadServer();
  // Sends the plan under the lock; false (with why) when it was not added.
  bool Send(CString* why);

  MoxHelp* help_;
  CWnd* parent_;
  ServerModel* model_;
  StoragePlan plan_;
  CString result_;
};
