// The base of the console's views: a child dialog under the main window's
// tabs (a MoxDialog, so it has context help) that shows one server. The main
// window hands it the server selected in the picker and every change of that
// server's model; a view lays its controls out as it is resized.
#pragma once
#include "model/server_model.h"
#include "moxcmn.h"
#include "views/dialog_layout.h"

class ConsoleView : public MoxDialog {
 public:
  ConsoleView(UINT templateID, MoxHelp* help);
  ~ConsoleView() override;

  // Makes the view a child of the parent, hidden.
  BOOL CreateView(CWnd* parent);
  // The server to show (null: none); the view redraws itself for it.
  void ShowServer(ServerModel* model);
  ServerModel* Server() const { return model_; }
  // A change of the shown server's model.
  virtual void OnModelChanged(Aspect aspect) = 0;
  // A change of any server's model (the shown one's too); most views show one server only.
  virtual void OnDirectoryChanged(ServerModel*, Aspect) {}
  // Everything shown again from the model.
  virtual void Refresh() = 0;

 protected:
  BOOL OnInitDialog() override;
  // Enter and Escape belong to the main window, not to a child dialog.
  void OnOK() override {}
  void OnCancel() override {}
  // Records the controls' edge shares (Layout().Add) once the dialog exists.
  virtual void SetUpControls() = 0;
  DialogLayout& Layout() { return layout_; }
  // The line under the view's controls that tells the result of the last command.
  void Note(const char* text);
  // The same for a failed call, with its status.
  void NoteFailure(const char* what, int status);
  // The server's name, or "" with none.
  const char* ServerName() const;

  void OnSize(UINT nType, int cx, int cy);
  DECLARE_MESSAGE_MAP()

 private:
  ServerModel* model_ = nullptr;  // not owned: the directory's
  DialogLayout layout_;
};
