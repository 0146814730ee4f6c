// The console's context help: one MoxHelp for every dialog, page and sheet of
// the console (its table maps each control to a help text of the console's
// string table), and the help viewer behind the framework's WinHelp seam. The
// console has no help file: the viewer shows the text of the help ID asked for
// in a pop-up beside the control (or at the mouse), and the topics as a list.
#pragma once
#include "moxcmn.h"

class ConsoleHelp {
 public:
  ConsoleHelp();
  ~ConsoleHelp();
  ConsoleHelp(const ConsoleHelp&) = delete;
  ConsoleHelp& operator=(const ConsoleHelp&) = delete;

  MoxHelp* Help() { return &help_; }

  // What the seam was asked last (for the tour): the command and help ID.
  struct Request {
    UINT command = 0;
    DWORD helpID = 0;
  };
  static Request LastRequest();
  // The pop-up that shows a help text, or null when none is open.
  static HWND Popup();

 private:
  MoxHelp help_;
  AFX_WINHELP_PROC before_;
};
