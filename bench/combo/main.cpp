// A "DBEComboBox" and a system combo box ("COMBOBOX"), both with an edit field,
// side by side in one window and filled with the same 10,000 item texts: the
// prefix search that selects (DBECM_SELECTSTRING against CB_SELECTSTRING) for
// texts near the start, the middle and the end, and filling the control
// (DBECM_INSERTITEM against CB_ADDSTRING). Medians in microseconds; needs a
// display. The combo box keeps the texts its searches look at, and reads them
// from its tree again only after a change it could not follow; the first
// search after the fill is timed on its own (first_search_us, not in the ratio).
// Prints each figure, then the summary line.
#include <cstdio>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "moxcmn.h"

namespace {

const int kItems = 10000;
const int kFillReps = 7;
const int kSearchReps = 31;

std::vector<std::string> ItemTexts() {
  std::vector<std::string> texts;
  char text[32];
  for (int i = 0; i < kItems; ++i) {
    std::snprintf(text, sizeof text, "dbspace_%05d", i);
    texts.push_back(text);
  }
  return texts;
}

// One control under test: how it is emptied, filled, searched and unselected.
struct Control {
  HWND hWnd;
  void (*clear)(HWND);
  void (*add)(HWND, const std::string&);
  LRESULT (*select)(HWND, const char*);
  void (*unselect)(HWND);
};

void Pump() {
  MSG msg;
  while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageA(&msg);
}

void Fill(const Control& c, const std::vector<std::string>& texts) {
  for (const std::string& text : texts) c.add(c.hWnd, text);
}

double FillMicros(const Control& c, const std::vector<std::string>& texts) {
  return bench::medianMicros(
      kFillReps, [&] { c.clear(c.hWnd); Pump(); }, [&] { Fill(c, texts); }, [&] { Pump(); });
}

double SearchMicros(const Control& c, const char* text) {
  return bench::medianMicros(
      kSearchReps, [&] { c.unselect(c.hWnd); Pump(); }, [&] { bench::consume(c.select(c.hWnd, text)); },
      [&] { Pump(); });
}

const Control kTreeCombo = {
    nullptr,
    [](HWND h) { ::SendMessageA(h, DBECM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT)); },
    [](HWND h, const std::string& text) {
      TVINSERTSTRUCTA insert = {};
      insert.hParent = TVI_ROOT;
      insert.hInsertAfter = TVI_LAST;
      insert.item.mask = TVIF_TEXT;
      insert.item.pszText = const_cast<char*>(text.c_str());
      ::SendMessageA(h, DBECM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&insert));
    },
    [](HWND h, const char* text) { return ::SendMessageA(h, DBECM_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text)); },
    [](HWND h) { ::SendMessageA(h, DBECM_SELECTITEM, TVGN_CARET, 0); },
};

const Control kSystemCombo = {
    nullptr,
    [](HWND h) { ::SendMessageA(h, CB_RESETCONTENT, 0, 0); },
    [](HWND h, const std::string& text) { ::SendMessageA(h, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())); },
    [](HWND h, const char* text) { return ::SendMessageA(h, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text)); },
    [](HWND h) { ::SendMessageA(h, CB_SETCURSEL, static_cast<WPARAM>(-1), 0); },
};

}  // namespace

int main() {
  EnableTreeListCombo();
  HWND hParent = ::CreateWindowExA(0, "Static", "combo", WS_POPUP | WS_VISIBLE, 50, 50, 460, 200, nullptr, nullptr,
                                   nullptr, nullptr);
  Control tree = kTreeCombo, system = kSystemCombo;
  tree.hWnd = ::CreateWindowExA(0, DBECOMBOBOX_CLASS, "", WS_CHILD | WS_VISIBLE | DBES_DROPDOWN, 10, 10, 200, 150,
                                hParent, nullptr, nullptr, nullptr);
  system.hWnd = ::CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | WS_VSCROLL, 240, 10, 200,
                                  150, hParent, nullptr, nullptr, nullptr);
  if (!hParent || !tree.hWnd || !system.hWnd) {
    std::printf("combo: the windows could not be made (is a display set?)\n");
    return 1;
  }
  const std::vector<std::string> texts = ItemTexts();
  const double fillUs = FillMicros(tree, texts), cbFillUs = FillMicros(system, texts);
  std::printf("fill %d items: DBECM_INSERTITEM %.0f us, CB_ADDSTRING %.0f us\n", kItems, fillUs, cbFillUs);
  const double firstStart = bench::nowMicros();
  tree.select(tree.hWnd, texts[kItems - 1].c_str());
  const double firstSearchUs = bench::nowMicros() - firstStart;
  std::printf("first search after the fill: %.0f us\n", firstSearchUs);

  const struct {
    const char* name;
    int index;
  } places[] = {{"start", 10}, {"middle", kItems / 2}, {"end", kItems - 10}};
  std::vector<std::pair<std::string, double>> summary;
  double searchUs = 0, cbSearchUs = 0;
  for (const auto& place : places) {
    const char* text = texts[place.index].c_str();
    if (tree.select(tree.hWnd, text) != place.index || system.select(system.hWnd, text) != place.index) {
      std::printf("combo: the search for %s found another item\n", text);
      return 1;
    }
    const double us = SearchMicros(tree, text), cbUs = SearchMicros(system, text);
    std::printf("search %-6s (%s): DBECM_SELECTSTRING %.1f us, CB_SELECTSTRING %.1f us\n", place.name, text, us, cbUs);
    summary.push_back({std::string("search_") + place.name + "_us", us});
    summary.push_back({std::string("cb_search_") + place.name + "_us", cbUs});
    searchUs += us;
    cbSearchUs += cbUs;
  }
  const double ratioSearch = searchUs / cbSearchUs, ratioFill = fillUs / cbFillUs;
  summary.push_back({"first_search_us", firstSearchUs});
  summary.push_back({"fill_us", fillUs});
  summary.push_back({"cb_fill_us", cbFillUs});
  summary.push_back({"ratio_search", ratioSearch});
  summary.push_back({"ratio_fill", ratioFill});
  summary.push_back({"ratio", ratioSearch > ratioFill ? ratioSearch : ratioFill});
  ::DestroyWindow(hParent);
  bench::printSummary("combo", summary);
  return 0;
}
