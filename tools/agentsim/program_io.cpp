/*
 * Turns script text from a file or from standard input into steps, and reports problems on
 * standard error. A file is parsed whole before it counts as read, while input lines are parsed
 * and run one at a time, so a bad line costs only itself.
 */
#include "program_io.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "state_report.h"

namespace agentsim {

bool ReadScript(const std::string& path, std::vector<Step>* steps) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    std::cerr << "agentsim: the script " << path << " cannot be read\n";
    return false;
  }
  std::ostringstream text;
  text << file.rdbuf();
  std::string error;
  if (ParseScript(text.str(), true, steps, &error)) return true;
  std::cerr << "agentsim: " << path << ", " << error << "\n";
  return false;
}

void RunInput(const std::function<void(const Step&)>& run, const std::function<void()>& report) {
  std::string line;
  while (std::getline(std::cin, line)) {
    if (report && line == kReportCommand) {
      report();
      continue;
    }
    std::vector<Step> steps;
    std::string error;
    // A blank or comment line parses to no steps; a repeat is refused here.
    if (!ParseScriptLine(line, &steps, &error)) {
      std::cerr << "agentsim: input: " << error << "\n";
      continue;
    }
    for (const Step& step : steps) run(step);
  }
}

}  // namespace agentsim
