// The texts of the sample server's four reports: the schema of its payroll
// database, its configuration file, its machine and its statistics.
#pragma once
#include "reports_model.h"

namespace agentsim {

void SetSampleReports(ReportsModel& reports);

}  // namespace agentsim
