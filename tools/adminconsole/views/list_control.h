// A thin wrapper of a report-style list view control of a dialog: columns,
// rows of texts, the selection. Each method is one message to the control.
#pragma once
#include <windows.h>

#include <commctrl.h>

#include "framework/framework.h"

class ListControl {
 public:
  // A list view control already set up (or, without one, to be attached).
  explicit ListControl(HWND list = nullptr) : list_(list) {}
  // The list view with that ID in the dialog, in report style with full-row selection.
  void Attach(CWnd* dialog, int controlID);
  HWND Handle() const { return list_; }

  void AddColumn(const char* title, int width, int format = LVCFMT_LEFT);
  void DeleteAll();
  int Count() const;
  // Appends a row with its first column's text and a value kept with it.
  int AddRow(const char* text, LPARAM value = 0);
  void SetText(int row, int column, const char* text);
  CString Text(int row, int column) const;
  LPARAM Value(int row) const;
  // The selected row, or -1.
  int Selected() const;
  void Select(int row);
  // The last column reaches to the list's right edge (inside a scroll bar).
  void FillLastColumn();

 private:
  HWND list_;
};
