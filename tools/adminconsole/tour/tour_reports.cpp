// The tour's Reports: the four reports (the console connects as a reports
// console for them, then as before) with the sample server's texts, and the
// mirror status.
#include "console_ids.h"
#include "tour/tour_context.h"

namespace tour {

namespace {

// A line of each report of the sample server, in the list's order.
const char* const kReportLines[] = {"CREATE TABLE employees", "BUFFERS        2000", "Processors:       4",
                                    "Commits                  998"};

}  // namespace

void TourReports(TourContext& tour) {
  tour.Checks().Say("Reports");
  TourChecks& checks = tour.Checks();
  checks.Check(tour.ShowView(kReports), "the Reports tab shows its view");
  tour.Ui().ClickItem(tour.View(kReports), IDC_RUN_REPORTS);
  checks.Check(WaitUntil([&] {
                 return UiDriver::ItemText(tour.View(kReports), IDC_REPORT_STATE).find("The reports of prod") == 0;
               }),
               "the four reports arrive");
  checks.Check(tour.WaitForLink("prod", "Connected") && tour.LinkOf("prod") == "Connected",
               "prod is an administration console's server again once they are in");
  HWND list = tour.Item(kReports, IDC_REPORT_LIST);
  for (int i = 3; i >= 0; --i) {
    tour.Ui().ClickListBoxEntry(list, i);
    const std::string text = UiDriver::ItemText(tour.View(kReports), IDC_REPORT_TEXT);
    checks.Check(text.find(kReportLines[i]) != std::string::npos,
                 std::string("the report shows the server's text (") + kReportLines[i] + ")");
  }
  checks.Equal("Mirror status: 1", UiDriver::ItemText(tour.View(kReports), IDC_MIRROR_TEXT),
               "the mirror status is the server's");
  tour.Shot(tour.Frame(), "22-reports");
}

}  // namespace tour
