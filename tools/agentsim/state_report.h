// The sample server's state as one line of text, printed by agentsim.exe when
// the line "report" arrives on its input, so that a program driving a console
// against it can compare what the console shows with what the server holds.
#pragma once
#include <string>

#include "sample_server.h"

namespace agentsim {

// The line typed on the input that asks for the report.
extern const char kReportCommand[];

// "agentsim: state " and blank-separated key=value pairs, lists separated by
// commas (README, "The Server Agent simulator", lists the keys).
std::string StateReport(SampleServer& server);

}  // namespace agentsim
