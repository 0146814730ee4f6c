// The reports of a server model: the agent gives them to a reports console
// only (client type 1), so the server is connected again as one for them, and
// as an administration console once the last report has come.
#include "model/server_model.h"

namespace {

// The configuration file of the server, as the file snapshot names it.
const int kConfigurationFile = 1;

}  // namespace

void ServerModel::RunReports(const char* database) {
  for (ReportText& report : data_.reports) report = ReportText();
  data_.mirrorStatus = -1;
  reportsDatabase_ = database;
  reportsPending_ = true;
  Changed(Aspect::Reports);
  if (clientType_ == kReportsConsole && link_ == Link::Connected)
    AskReports();
  else
    SwitchClientType(kReportsConsole);  // asked once connected again
}

void ServerModel::AskReports() {
  reportsPending_ = false;
  CWnd* window = ServicesWindow();
  int status = 0;
  if (cfSnapshotMirrorStatus(name_, &data_.mirrorStatus, &status) != 0) data_.mirrorStatus = -1;
  const bool asked[kReportKinds] = {
      cfRunDbSchema(name_, window, reportsDatabase_, &status) == 0,
      cfSnapshotFile(name_, window, kConfigurationFile, &status) == 0,
      cfSnapshotMachineInfo(name_, window, &status) == 0,
      cfSystemStatistics(name_, window, &status) == 0,
  };
  bool any = false;
  for (int i = 0; i < kReportKinds; ++i) {
    data_.reports[i].asked = asked[i];
    data_.reports[i].status = asked[i] ? 0 : status;
    any = any || asked[i];
  }
  Changed(Aspect::Reports);
  if (!any) SwitchClientType(kAdministrationConsole);
}
