// What the tour does as a user would, from a thread of its own while the
// console's thread runs its windows: finds windows, waits for what they show,
// reads lists and texts, and clicks, types and presses keys through SendInput.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace tour {

// Waits (in short steps) until the condition holds; false after timeoutMs.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs = 10000);

class UiDriver {
 public:
  explicit UiDriver(DWORD consoleThread) : thread_(consoleThread) {}

  // A visible top-level window of the console's thread with that caption
  // (the whole of it), or null.
  HWND FindTopLevel(const std::string& caption) const;
  HWND WaitForTopLevel(const std::string& caption, DWORD timeoutMs = 10000) const;
  // The visible top-level window of that class (the first), or null.
  HWND FindTopLevelOfClass(const char* className) const;
  // Waits until the window is gone.
  bool WaitGone(HWND window, DWORD timeoutMs = 10000) const;

  // The window's text, a child's text, a list view's cell, rows, a list box's entries.
  static std::string Text(HWND window);
  static std::string ItemText(HWND dialog, int id) { return Text(GetDlgItem(dialog, id)); }
  static int ListRows(HWND list);
  static std::string ListCell(HWND list, int row, int column);
  static std::vector<std::string> ListColumn(HWND list, int column);
  // The row whose first column is text, or -1.
  static int FindListRow(HWND list, const std::string& text);
  static std::vector<std::string> ListBoxEntries(HWND listBox);

  // Everything the console's thread has to paint is painted.
  void Settle(HWND window) const;
  // Input, as a user makes it: the window is brought to the front first.
  void Click(HWND window, POINT clientPoint, bool right = false) const;
  void ClickCenter(HWND window, bool right = false) const;
  void ClickItem(HWND dialog, int id) const { ClickCenter(GetDlgItem(dialog, id)); }
  void ClickListRow(HWND list, int row, bool doubleClick = false) const;
  // Clicks the list box entry.
  void ClickListBoxEntry(HWND listBox, int index) const;
  void Type(const std::string& text) const;
  // Selects the field's text and types the new one.
  void ReplaceText(HWND field, const std::string& text) const;
  void Key(WORD key, bool alt = false, bool ctrl = false, bool shift = false) const;
  // A menu's command by its mnemonics (Alt+menu, then item), as a user picks
  // it; beforeItem (when given) runs while the menu is open.
  void MenuCommand(HWND frame, char menu, char item, const std::function<void()>& beforeItem = nullptr) const;
  void BringToFront(HWND window) const;

 private:

  DWORD thread_;
};

}  // namespace tour
