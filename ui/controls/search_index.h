// The texts a combo box's searches look at: the items of one level of its tree
// (the level of the first visible item), read from the tree once and kept
// until the tree changes. The tree view checks every item handle it is given
// against all its items, so reading the level afresh for each search would cost
// in proportion to the square of its size; the index reads it once per change.
// It watches the tree's own messages for changes (insertion, deletion, text,
// order; an item added last to the level read is added to the index), and the
// combo box tells it of label edits and of texts the parent supplies (those
// are read afresh each time). The tree is the combo box's own
// and ends before the index: its user data word points to the index.
#pragma once
#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

namespace moxctl {

class SearchIndex {
 public:
  struct Entry {
    HTREEITEM hItem;
    std::wstring folded;  // the text (at most 254 characters) in lower case
    bool fromParent;      // the parent supplies the text when asked: read it afresh
  };

  explicit SearchIndex(HWND hTree);
  ~SearchIndex();
  SearchIndex(const SearchIndex&) = delete;
  SearchIndex& operator=(const SearchIndex&) = delete;

  // The items of the first visible item's level, in order.
  const std::vector<Entry>& Level();
  // The item's text as the search compares it (read into scratch when the parent supplies it).
  const std::wstring& Text(const Entry& entry, std::wstring& scratch);
  void Invalidate() { m_valid = false; }
  // The tree asks its parent for an item's display information.
  void OnDisplayInfo(const TVITEMA& item);

  // The text in lower case, as wide characters.
  static std::wstring Folded(const char* text);

 private:
  static LRESULT CALLBACK WatchProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
  static bool Changes(UINT message, WPARAM wParam);
  void OnInserted(const TVINSERTSTRUCTA* pInsert, HTREEITEM hItem);
  // Every item was deleted.
  void Empty();
  void Unwatch();
  std::wstring ReadText(HTREEITEM hItem, bool* pFromParent);

  HWND m_hTree;
  WNDPROC m_treeProc;               // the tree's procedure before the index watched it; null when not watching
  bool m_valid;                     // m_entries holds m_level's items as the tree has them
  HTREEITEM m_level;                // the parent of the level read (null: the root items)
  std::vector<Entry> m_entries;
  HTREEITEM m_reading;              // the item whose text is being read
  bool m_readFromParent;            // the parent was asked for that text
};

}  // namespace moxctl
