// The tour's Storage: spaces and storages against the simulator; a space and
// a storage added through the wizard (the size it shows before it sends is
// the size the server gets, rounded up on a roomy drive and down on a nearly
// full one), mirroring, and deleting under the lock.
#include "console_ids.h"
#include "framework/framework.h"
#include "tour/tour_context.h"

namespace tour {

namespace {

// Row order counts here, because callers compare the whole joined string with ReportedSpaces.
std::string SpaceNames(TourContext& tour) {
  return TourContext::Joined(UiDriver::ListColumn(tour.Item(kStorage, IDC_SPACES), 0));
}

// The report's space names, without their storage counts.
std::string ReportedSpaces(const ServerState& state) {
  std::string names;
  // The braces make a list of one string, so the outer loop runs once and the inner one does the
  // splitting. From "datasp:2:mirrored,tourdbs:1" the comma at 17 ends the first entry, cut at its
  // colon to "datasp"; start becomes 18, no further comma is found, and "tourdbs" completes
  // "datasp,tourdbs". An empty report gives an empty string.
  for (const std::string& entry : {state.Get("spaces")}) {
    size_t start = 0;
    while (start < entry.size()) {
      size_t comma = entry.find(',', start);
      std::string one = entry.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      names += (names.empty() ? "" : ",") + one.substr(0, one.find(':'));
      start = comma == std::string::npos ? entry.size() : comma + 1;
    }
  }
  return names;
}

// Finds the wizard page now showing by a control that belongs to it. The visibility test matters
// because a property sheet can keep pages it has already shown as hidden children.
HWND PageWith(HWND sheet, int controlID) {
  for (HWND child = GetWindow(sheet, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (GetDlgItem(child, controlID) && IsWindowVisible(child)) return child;
  return nullptr;
}

// The console's thread changes the page some time after the click, so this polls for up to 5
// seconds. It returns null if the page never shows, which callers must check before using the
// handle.
HWND NextPage(TourContext& tour, HWND wizard, int controlOfNext) {
  tour.Ui().ClickItem(wizard, ID_WIZNEXT);
  HWND page = nullptr;
  WaitUntil([&] { return (page = PageWith(wizard, controlOfNext)) != nullptr; }, 5000);
  return page;
}

// The space must already be in the list, since its row is looked up by name at the moment of the
// click.
void SelectSpace(TourContext& tour, const char* name) {
  HWND spaces = tour.Item(kStorage, IDC_SPACES);
  tour.Ui().ClickListRow(spaces, UiDriver::FindListRow(spaces, name));
}

// Runs the wizard to its end; shots is the screenshots' first number, or 0 for none.
void RunWizard(TourContext& tour, const char* caption, const char* spaceName, int driveDowns, const char* size,
               const char* shownSize, int shots) {
  HWND wizard = tour.Dialog(caption);
  if (!wizard) return;
  HWND kind = PageWith(wizard, IDC_WIZ_SPACE_NAME);
  // A null spaceName leaves the first page as the wizard opened it, which is how a storage is
  // added to the space already selected.
  if (spaceName) {
    tour.Ui().ClickItem(kind, IDC_WIZ_SPACE_NAME);
    tour.Ui().Type(spaceName);
  }
  if (shots) tour.Shot(wizard, "13-wizard-kind");
  HWND place = NextPage(tour, wizard, IDC_WIZ_DRIVE);
  if (!tour.Checks().Check(place != nullptr, "Next brings the wizard's second page")) return;
  // The click puts the focus in the path field, so that Shift+Tab steps back to the control before
  // it in the tab order and Down moves that control's selection. Callers pass 0 to keep the preset
  // drive or 1 to take the next.
  tour.Ui().ClickItem(place, IDC_WIZ_PATH);
  for (int i = 0; i < driveDowns; ++i) {
    tour.Ui().Key(VK_TAB, false, false, true);
    tour.Ui().Key(VK_DOWN);
  }
  if (shots) tour.Shot(wizard, "14-wizard-place");
  HWND sizing = NextPage(tour, wizard, IDC_WIZ_SIZE);
  if (!tour.Checks().Check(sizing != nullptr, "Next brings the size page")) return;
  tour.Ui().ReplaceText(GetDlgItem(sizing, IDC_WIZ_SIZE), size);
  // This has to be read before Next is pressed, while the size page is still the one showing.
  tour.Checks().Check(UiDriver::ItemText(sizing, IDC_WIZ_ROUNDED).find(std::string("sent as ") + shownSize) !=
                          std::string::npos,
                      std::string("the wizard shows the rounded size ") + shownSize + " before it sends");
  if (shots) tour.Shot(wizard, "15-wizard-size");
  HWND summary = NextPage(tour, wizard, IDC_WIZ_SUMMARY);
  if (!tour.Checks().Check(summary != nullptr, "Next brings the summary")) return;
  if (shots) tour.Shot(wizard, "16-wizard-summary");
  tour.CloseWith(wizard, ID_WIZFINISH);
}

void AddSpaceAndStorage(TourContext& tour) {
  SimulatedServer& prod = tour.Servers().Prod();
  tour.Ui().ClickItem(tour.View(kStorage), IDC_ADD_SPACE);
  // 1001 KB is 125.125 units of 8 KB; rounded up, 126 units make 1,008 KB.
  RunWizard(tour, "Add a Space - prod", "tourdbs", 0, "1001", "1,008 KB", 13);
  tour.Checks().Check(WaitUntil([&] { return SpaceNames(tour) == ReportedSpaces(prod.Report()); }) &&
                          SpaceNames(tour).find("tourdbs") != std::string::npos,
                      "the new space is pushed to the console");
  // The report writes the size as a plain number, so the wizard's "1,008 KB" is looked for as
  // 1008.
  tour.Checks().Check(prod.Report().Get("storages").find("C:\\orv\\tourdbs_1.dat:1008") != std::string::npos,
                      "the server got the storage with the size the wizard showed (up to whole units of 8 KB)");

  SelectSpace(tour, "tourdbs");
  tour.Ui().ClickItem(tour.View(kStorage), IDC_ADD_STORAGE);
  // 21 KB is 2.625 units of 8 KB; rounded down, 2 units make 16 KB. The one step down in the drive
  // list leads to the E: path checked below.
  RunWizard(tour, "Add a Storage - prod", nullptr, 1, "21", "16 KB", 0);
  tour.Checks().Check(WaitUntil([&] {
                        return prod.Report().Get("storages").find("E:\\orv\\tourdbs_2.dat:16") != std::string::npos;
                      }),
                      "on a nearly full drive the size goes down to whole units, as shown");
}

void MirrorAndDelete(TourContext& tour) {
  SimulatedServer& prod = tour.Servers().Prod();
  SelectSpace(tour, "datasp");
  tour.Ui().ClickItem(tour.View(kStorage), IDC_MIRROR);
  if (HWND mirror = tour.Dialog("Mirror Space")) {
    tour.Shot(mirror, "17-mirror");
    tour.CloseWith(mirror, IDOK);
  }
  // Comparing with 0 asks for more than presence: datasp must be the first space in the report,
  // with two storages and the mirrored mark.
  tour.Checks().Check(WaitUntil([&] { return prod.Report().Get("spaces").find("datasp:2:mirrored") == 0; }),
                      "the space is mirrored on the server");
  SelectSpace(tour, "tourdbs");
  tour.Ui().ClickItem(tour.View(kStorage), IDC_DELETE_SPACE);
  if (HWND confirm = tour.Dialog("Delete Space")) {
    tour.Shot(confirm, "18-delete-space");
    tour.CloseWith(confirm, IDOK);
  }
  // Both conditions are inside the wait, because the list and the report also agree before
  // anything has been deleted.
  tour.Checks().Check(WaitUntil([&] {
                        return SpaceNames(tour) == ReportedSpaces(prod.Report()) &&
                               SpaceNames(tour).find("tourdbs") == std::string::npos;
                      }),
                      "the deleted space leaves the server and the list");
}

}  // namespace

// Runs the steps in a fixed order: the list is compared with the simulator first, then "tourdbs"
// is added, and MirrorAndDelete removes it again, so that part can't run without
// AddSpaceAndStorage before it.
void TourStorage(TourContext& tour) {
  tour.Checks().Say("Storage");
  TourChecks& checks = tour.Checks();
  SimulatedServer& prod = tour.Servers().Prod();
  checks.Check(tour.ShowView(kStorage), "the Storage tab shows its view");
  checks.Check(WaitUntil([&] { return SpaceNames(tour) == ReportedSpaces(prod.Report()); }),
               "the spaces are the simulator's");
  SelectSpace(tour, "datasp");
  // The storages list is filled after the click on the space, hence the wait; the paths must match
  // in order as well.
  checks.Check(WaitUntil([&] {
                 return TourContext::Joined(UiDriver::ListColumn(tour.Item(kStorage, IDC_STORAGES), 0)) ==
                        "C:\\orv\\data1.dat,D:\\orv\\data2.dat";
               }),
               "the storages of the selected space are listed");
  tour.Shot(tour.Frame(), "12-storage");
  AddSpaceAndStorage(tour);
  MirrorAndDelete(tour);
}

}  // namespace tour
