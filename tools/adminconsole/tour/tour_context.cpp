/*
 * Turns the tour's shared steps into clicks on the console's real windows, followed by a wait
 * until the console shows the result. Clicks go through the UI driver, while results are read back
 * from the window handles and the frame object, so a step succeeds only when the console has
 * reacted. Dialog, CloseWith and the screenshot methods record a check themselves; ShowView,
 * ChooseServer and the WaitFor methods only return a bool, which the caller has to check.
 */
#include "tour/tour_context.h"

#include <windows.h>

#include <commctrl.h>

#include "console_app.h"
#include "console_ids.h"
#include "tour/loop_meter.h"

namespace tour {

// Defined here so that the header, whose Note uses it, does not need console_ids.h.
const int TourContext::kNoteID = IDC_VIEW_NOTE;

TourContext::TourContext(ConsoleApp& app, TourServers& servers, Screenshots& shots, TourChecks& checks,
                         LoopMeter& meter)
    : app_(app), servers_(servers), shots_(shots), checks_(checks), meter_(meter), ui_(app.m_nThreadID) {}

HWND TourContext::Frame() const { return app_.Frame()->m_hWnd; }

HWND TourContext::View(ViewIndex view) const { return app_.Frame()->View(view)->m_hWnd; }

bool TourContext::ShowView(ViewIndex view) {
  CNewTabControl& tabs = app_.Frame()->Tabs();
  // The enum value is also the tab's index, so ViewIndex must keep the order of the tabs.
  const CRect tab = tabs.GetTabItem(view)->m_rect;
  ui_.Click(tabs.m_hWnd, tab.CenterPoint());
  return WaitUntil([&] { return IsWindowVisible(View(view)) != FALSE; }, 5000);
}

// Opens the drop-down, looks for the name among the tree's top-level items only, and clicks it.
// The answer comes from the frame's selection and not from the click, so a server that was already
// selected also gives true.
bool TourContext::ChooseServer(const std::string& name) {
  HWND combo = app_.Frame()->Picker().Control().m_hWnd;
  HWND button = FindWindowExA(combo, nullptr, "Button", nullptr);
  ui_.ClickCenter(button ? button : combo);
  HWND dropDown = nullptr;
  WaitUntil([&] { return (dropDown = ui_.FindTopLevelOfClass(IBKGNDWINDOW_CLASS)) != nullptr; }, 5000);
  HWND tree = dropDown ? FindWindowExA(dropDown, nullptr, WC_TREEVIEWA, nullptr) : nullptr;
  if (!tree) return false;
  for (HTREEITEM item = TreeView_GetRoot(tree); item; item = TreeView_GetNextSibling(tree, item)) {
    char text[80] = {};
    TVITEMA data{};
    data.mask = TVIF_TEXT;
    data.hItem = item;
    data.pszText = text;
    // Room for 79 characters and the terminator; a longer name would be cut and never match.
    data.cchTextMax = sizeof text;
    // The message carries a plain pointer to this stack frame, which works because the console
    // runs in the same process.
    SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data));
    if (name != text) continue;
    // Must come before the rectangle is asked for: the tree gives none for an item that is
    // scrolled out of view.
    SendMessageA(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
    // TVM_GETITEMRECT reads the item's handle from the start of the very rectangle it then fills.
    // TRUE limits the result to the label, so the midpoint lands on the text: left 20 and right 80
    // give x = 50.
    RECT place{};
    *reinterpret_cast<HTREEITEM*>(&place) = item;
    SendMessageA(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&place));
    ui_.Click(tree, {(place.left + place.right) / 2, (place.top + place.bottom) / 2});
    break;
  }
  if (IsWindowVisible(dropDown)) ui_.ClickCenter(button ? button : combo);  // not there: closed again
  return WaitUntil([&] { return app_.Frame()->Selected() && app_.Frame()->Selected()->Name() == name.c_str(); }, 5000);
}

// Empty when the list has no such row, which WaitForLink takes as not there yet.
std::string TourContext::LinkOf(const std::string& name) {
  HWND servers = Item(kOverview, IDC_SERVERS);
  const int row = UiDriver::FindListRow(servers, name);
  return row < 0 ? std::string() : UiDriver::ListCell(servers, row, 1);
}

bool TourContext::WaitForLink(const std::string& name, const std::string& prefix, DWORD timeoutMs) {
  // Compares from the first character, so "Reconnecting in" does not pass for "Connected", while
  // text after the prefix is ignored.
  return WaitUntil([&] { return LinkOf(name).compare(0, prefix.size(), prefix) == 0; }, timeoutMs);
}

void TourContext::Shot(HWND window, const char* name) {
  ui_.Settle(window);
  checks_.Check(shots_.Save(window, name), std::string("screenshot ") + name + ".png");
}

void TourContext::ShotOf(std::initializer_list<HWND> windows, const char* name) {
  // Starts empty, and UnionRect ignores an empty rectangle, so the screen's origin is not drawn
  // in. For example, (100,100)-(300,200) and (250,150)-(500,400) give (100,100)-(500,400).
  RECT area{};
  for (HWND window : windows) {
    ui_.Settle(window);
    RECT r;
    GetWindowRect(window, &r);
    UnionRect(&area, &area, &r);
  }
  checks_.Check(shots_.SaveArea(area, name), std::string("screenshot ") + name + ".png");
}

std::string TourContext::HelpText(DWORD helpID) {
  // Stays empty when there is no string for the ID; a text over 1023 characters is cut.
  char text[1024] = {};
  LoadStringA(GetModuleHandleA(nullptr), helpID, text, sizeof text);
  return text;
}

HWND TourContext::Dialog(const std::string& caption, DWORD timeoutMs) {
  HWND dialog = ui_.WaitForTopLevel(caption, timeoutMs);
  checks_.Check(dialog != nullptr, "the dialog \"" + caption + "\" opens");
  return dialog;
}

void TourContext::CloseWith(HWND dialog, int buttonID) {
  // Dialog has already recorded the failure, so a null handle adds no second one.
  if (!dialog) return;
  // Read before the click, as the window has no caption left to ask for once it is gone.
  const std::string caption = UiDriver::Text(dialog);
  ui_.ClickItem(dialog, buttonID);
  checks_.Check(ui_.WaitGone(dialog), "the dialog \"" + caption + "\" closes");
}

std::string TourContext::Joined(const std::vector<std::string>& texts) {
  std::string joined;
  // "101" and "102" become "101,102", the form in which the simulator's report gives its lists; no
  // texts give an empty string.
  for (const std::string& text : texts) joined += (joined.empty() ? "" : ",") + text;
  return joined;
}

bool TourContext::WaitForColumn(HWND list, int column, const std::string& joined, DWORD timeoutMs) {
  return WaitUntil([&] { return Joined(UiDriver::ListColumn(list, column)) == joined; }, timeoutMs);
}

}  // namespace tour
