/*
 * Supplies fixed texts for the four reports and hands them to a ReportsModel, which keeps them
 * until they are asked for. Nothing here is computed: figures that also appear elsewhere in the
 * sample server are written out by hand and must be changed in both places.
 */
#include "sample_reports.h"

namespace agentsim {

namespace {

// The codes the reports are pushed with.
const int32_t kSchemaReport = 1088, kFileReport = 1090, kMachineReport = 1091, kStatisticsReport = 1092;

// The literals join into one string, so each line needs its own \n. The first line's counts are
// plain text too: a table or index added below must be counted there.
const char kSchema[] =
    "-- payroll: 4 tables, 3 indexes\n"
    "CREATE TABLE employees (\n"
    "  emp_id     INTEGER NOT NULL PRIMARY KEY,\n"
    "  name       VARCHAR(60) NOT NULL,\n"
    "  dept_id    INTEGER REFERENCES departments (dept_id),\n"
    "  hired      DATE\n"
    ");\n"
    "CREATE TABLE departments (\n"
    "  dept_id    INTEGER NOT NULL PRIMARY KEY,\n"
    "  title      VARCHAR(40) NOT NULL\n"
    ");\n"
    "CREATE TABLE salaries (\n"
    "  emp_id     INTEGER NOT NULL REFERENCES employees (emp_id),\n"
    "  valid_from DATE NOT NULL,\n"
    "  amount     DECIMAL(10,2) NOT NULL\n"
    ");\n"
    "CREATE TABLE payslips (\n"
    "  slip_id    SERIAL PRIMARY KEY,\n"
    "  emp_id     INTEGER NOT NULL,\n"
    "  month      DATE NOT NULL,\n"
    "  net        DECIMAL(10,2)\n"
    ");\n"
    "CREATE INDEX employees_dept ON employees (dept_id);\n"
    "CREATE UNIQUE INDEX salaries_from ON salaries (emp_id, valid_from);\n"
    "CREATE INDEX payslips_month ON payslips (month);\n";

// Backslashes are doubled for the compiler only; the path goes out as C:\orv\data1.dat. MIRROR 1
// agrees with the mirror status the sample server sets. The buffers and locks stay as written even
// after an adjustment request, which the model records without touching this text.
const char kConfiguration[] =
    "# orvconfig: configuration of server prod\n"
    "SERVERNUM      1\n"
    "ROOTNAME       rootdbs\n"
    "ROOTPATH       C:\\orv\\data1.dat\n"
    "ROOTSIZE       400\n"
    "BUFFERS        2000\n"
    "LOCKS          40000\n"
    "LOGFILES       6\n"
    "LOGSIZE        2000\n"
    "PHYSBUFF       32\n"
    "LOGBUFF        32\n"
    "CKPTINTVL      300\n"
    "LTAPEDEV       TAPE1\n"
    "TAPEDEV        TAPE0\n"
    "MIRROR         1\n"
    "MIRRORPATH     M:\\mirror\\data1.dat\n";

// The drives and their sizes repeat those that SampleServer gives its resources model: C: with
// 4000000 KB, E: with 80000 KB and the share.
const char kMachine[] =
    "Machine:          simhost\n"
    "Operating system: Windows NT 6.1 (code 2)\n"
    "Processors:       4\n"
    "Memory:           8192 MB\n"
    "Swap:             4096 MB\n"
    "Drives:           C: 4,000,000 KB, E: 80,000 KB, \\\\fileserver\\dbspaces\n"
    "Server agent:     srv_agent2 2.0\n"
    "Database server:  9.40.UC1 (TPQ)\n"
    "Up since:         2026-12-18 07:12\n";

// Reads, writes and commits have the same values as in the model's default text; the columns are
// lined up with spaces.
const char kStatistics[] =
    "Statistic              Value\n"
    "Reads                 120455\n"
    "Writes                  3310\n"
    "Commits                  998\n"
    "Rollbacks                 12\n"
    "Deadlocks                  0\n"
    "Lock waits                41\n"
    "Checkpoints               27\n"
    "Buffer hits (%)         98.6\n"
    "Sessions (peak)           14\n"
    "Log records           880126\n";

}  // namespace

// Replaces the default texts from the ReportsModel constructor. A report already queued keeps the
// text it was built with.
void SetSampleReports(ReportsModel& reports) {
  reports.SetReportText(kSchemaReport, kSchema);
  reports.SetReportText(kFileReport, kConfiguration);
  reports.SetReportText(kMachineReport, kMachine);
  reports.SetReportText(kStatisticsReport, kStatistics);
}

}  // namespace agentsim
