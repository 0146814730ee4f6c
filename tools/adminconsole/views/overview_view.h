// Overview: the selected server's identity and connection, its engine state
// (changed through the engine-state dialog, under the engine lock), its
// Server Agent's heartbeat, and every server of the directory with its
// connection and engine state, as they change.
#pragma once
#include <map>

#include "model/server_directory.h"
#include "views/console_view.h"
#include "views/list_control.h"

class OverviewView : public ConsoleView {
 public:
  OverviewView(MoxHelp* help, ServerDirectory& directory);

  void OnModelChanged(Aspect aspect) override;
  void OnDirectoryChanged(ServerModel* model, Aspect aspect) override;
  void Refresh() override;

 protected:
  void SetUpControls() override;
  void OnChangeState();
  void OnTimer(UINT_PTR id);
  DECLARE_MESSAGE_MAP()

 private:
  void ShowDetails();
  void ShowEngine();
  void ShowHeartbeat();
  void ShowCounts();
  void ShowServerRow(ServerModel* model);

  ServerDirectory& directory_;
  ListControl details_;
  ListControl servers_;
  // Each server's row: rows are only ever added, in the directory's order
  // (searching the list for a row costs a pass over it, hundreds of times).
  std::map<const ServerModel*, int> rows_;
};
