// The server picker of the main window: a "DBEComboBox" (MoxTreeViewCombo)
// whose tree holds the host directory's servers, each with an icon of its
// connection state and its databases as children. Choosing a database chooses
// its server (and the database for the schema report).
#pragma once
#include <map>

#include "model/server_directory.h"
#include "moxcmn.h"

class ServerPicker {
 public:
  ServerPicker();
  ~ServerPicker();

  // The combo box at rect (its height includes the drop-down list's).
  BOOL Create(CWnd* parent, const CRect& rect, UINT id);
  MoxTreeViewCombo& Control() { return combo_; }

  // One item per server of the directory that has none yet.
  void AddServers(const ServerDirectory& directory);
  // The server's icon and its databases again.
  void UpdateServer(ServerModel* model);
  void Select(ServerModel* model);
  // The selection as the TVN_SELCHANGED notification describes it.
  static ServerModel* ServerOf(const NMTREEVIEWA* change);
  // The chosen database of the selected server; empty when a server itself is chosen.
  CString SelectedDatabase();

 private:
  void MakeImages();
  int ImageOf(Link link) const;
  void SetChildren(HTREEITEM item, const ServerModel* model);
  CString ItemText(HTREEITEM item);

  MoxTreeViewCombo combo_;
  CImageList images_;
  std::map<ServerModel*, HTREEITEM> items_;
};
