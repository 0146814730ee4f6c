// The console's main window: the server picker with the selected server's
// connection badge, the owner-drawn tabs of the six views, the view of the
// selected tab, and a status bar. It watches every server model and hands the
// changes to the picker, the badge and the views; the selected server is
// subscribed to everything the views show.
#pragma once
#include <memory>
#include <vector>

#include "model/server_directory.h"
#include "moxcmn.h"
#include "views/console_view.h"
#include "views/link_badge.h"
#include "views/server_picker.h"

class MainFrame : public CFrameWnd {
 public:
  MainFrame(ServerDirectory& directory, MoxHelp* help);
  ~MainFrame() override;

  // The window, hidden, with its menu; false when it cannot be made.
  BOOL CreateFrame();
  ServerModel* Selected() const { return selected_; }
  void SelectServer(ServerModel* model);
  void SelectView(int index);
  int ActiveView() const { return active_; }
  ConsoleView* View(int index) const { return views_[static_cast<size_t>(index)].get(); }
  int ViewCount() const { return static_cast<int>(views_.size()); }
  ServerPicker& Picker() { return picker_; }
  CNewTabControl& Tabs() { return tabs_; }
  // Reads the host directory again; new servers join the picker.
  void ReloadDirectory();

 protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void OnSize(UINT nType, int cx, int cy);
  void OnPaint();
  void OnDestroy();
  LRESULT OnGetFont(WPARAM wParam, LPARAM lParam);
  void OnTabChanged(NMHDR* pNMHDR, LRESULT* pResult);
  void OnPickerChanged(NMHDR* pNMHDR, LRESULT* pResult);
  void OnConnect();
  void OnDisconnect();
  void OnReload();
  void OnExit();
  void OnViewCommand(UINT id);
  void OnHelpTopics();
  void OnAbout();
  DECLARE_MESSAGE_MAP()

 private:
  void CreateChildren();
  void CreateViews();
  void OnModelChanged(ServerModel* model, Aspect aspect);
  void ShowBadge();
  void ShowCounts();
  // Where the views go: below the tabs, inside the page frame.
  CRect ViewArea() const;

  ServerDirectory& directory_;
  MoxHelp* help_;  // not owned
  CFont font_;
  CWnd pickerLabel_;
  ServerPicker picker_;
  LinkBadge badge_;
  CNewTabControl tabs_;
  CWnd statusBar_;
  std::vector<std::unique_ptr<ConsoleView>> views_;
  int active_ = -1;
  bool closing_ = false;  // the children go: their notifications change nothing
  ServerModel* selected_ = nullptr;
  ModelObserver* observer_ = nullptr;  // owned: one reference
};
