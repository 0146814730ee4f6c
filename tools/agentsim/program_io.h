// What agentsim.exe and agentfarm.exe share: reading a script file, and running
// the lines of standard input until it ends.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "script.h"

namespace agentsim {

// Reads and parses the script; false (reported on standard error with the
// file and line) when it cannot be read or has a bad line.
bool ReadScript(const std::string& path, std::vector<Step>* steps);

// Takes each line of standard input until it ends: the report command goes to
// report (when given), any other line is parsed as a script line and its steps
// go to run; a bad line is reported on standard error and passed over.
void RunInput(const std::function<void(const Step&)>& run, const std::function<void()>& report);

}  // namespace agentsim
