// What the control tests share: a top-level parent window on the display,
// synthesised input (SendInput), a message pump that lets the input arrive,
// and tree items.
#pragma once
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include "msg_sequence.h"
#include "window/ui_script.h"

namespace ctltest {

// Handles this thread's messages until none has arrived for a short while.
void Pump();

// Synthesised input through SendInput, each followed by Pump().
void MoveMouse(POINT screen);
void PressMouse(POINT screen);
void ReleaseMouse(POINT screen);
void Click(POINT screen);
void DoubleClick(POINT screen);
void Key(WORD vk);

// A screen point of a window: its client point (x, y).
POINT ScreenPoint(HWND hWnd, int x, int y);
// The screen rectangle of a window.
RECT WindowRect(HWND hWnd);

// The font the tests give the controls: "Aj" is 13 pixels high in it.
HFONT TestFont();

// The record that inserts an item with this text and data under the parent
// (TVI_ROOT for a root item), after hAfter (TVI_LAST, TVI_FIRST or an item).
TVINSERTSTRUCTA InsertRecord(HTREEITEM hParent, const char* text, LPARAM lParam = 0, HTREEITEM hAfter = TVI_LAST);
// A tree item under the parent, added last.
HTREEITEM InsertItem(HWND hCombo, HTREEITEM hParent, const char* text, LPARAM lParam = 0);
// The item's state bits.
UINT ItemState(HWND hCombo, HTREEITEM hItem);
// The item's rectangle in the tree (text only).
RECT ItemRect(HWND hCombo, HTREEITEM hItem);
using uitest::ClassOf;
using uitest::TextOf;

// A visible, active top-level window at (100, 100), 420 x 400, that the
// controls are made in, and a recorder for the messages of the windows a test
// watches. What the controls send they send with SendMessage, so the recorder
// finds it at the windows' procedures, without a hook on every message the
// thread sends (a tree sends many).
class ParentWindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  HWND m_parent = nullptr;
  msgseq::Recorder m_log{{}, msgseq::SentCapture::kProcedure};
};

// A "DBEComboBox" of the given style in the parent at (20, 20) with the test
// font; the parent and the control are watched.
class ComboTest : public ParentWindowTest {
 protected:
  void TearDown() override;
  // Creates the control; the parent's notifications and commands are recorded
  // as "parent", the control's keys and private messages as "combo".
  bool MakeCombo(DWORD style, int cx = 200, int cy = 150);
  // Three root items "Alpha", "Beta" and "Gamma"; "Beta" has the children
  // "Beta one" and "Beta two".
  void AddItems();
  HWND Part(int nID) const { return ::GetDlgItem(m_combo, nID); }
  HWND Edit() const { return Part(1); }
  HWND Button() const { return Part(2); }
  // The tree view, wherever it lives.
  HWND Tree() const;
  // The drop-down window (null for DBES_SIMPLE).
  HWND DropDown() const;
  // The centre of an item's text on the screen.
  POINT ItemPoint(HTREEITEM hItem);
  HTREEITEM Selected() const;

  HWND m_combo = nullptr;
  HTREEITEM m_alpha = nullptr, m_beta = nullptr, m_gamma = nullptr, m_betaOne = nullptr, m_betaTwo = nullptr;
};

}  // namespace ctltest
