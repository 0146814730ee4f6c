// The scripts of agentsim.exe: what the simulated server does and when, one
// step a line (README, "Scripts", describes the language). Parsing only: the
// runner (script_runner.h) carries the steps out.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace agentsim {

struct Step {
  enum class Kind {
    Wait,            // seconds (as milliseconds in numbers[0])
    AwaitRequest,    // code; count (0: one more than the last await of that code)
    AwaitConnect,    // count (0: one more than the last await-connect)
    Repeat,
    EngineState,     // state
    EngineLock,      // texts: user, machine
    EngineUnlock,
    Users,           // texts: the names
    SessionStart,    // id; texts: user, statement
    SessionEnd,      // id
    AlertFire,       // id, type, category, number (numbers[3], when hasNumber); texts: text
    AlertClear,      // id
    BackupStart,     // id, operation; texts: one or two
    BackupAdvance,   // percent
    BackupComplete,
    Heartbeat,       // seconds
    Silence,
    GoAway,
  };
  Kind kind;
  int line = 0;  // the script line it came from; 0 for a line of input
  std::vector<int32_t> numbers;
  std::vector<std::string> texts;
  bool hasNumber = false;  // AlertFire: an alert with a number and a text

  // Whether the step makes the script wait (for time, a request or a console).
  bool Waits() const { return kind == Kind::Wait || kind == Kind::AwaitRequest || kind == Kind::AwaitConnect; }
};

// Reads a whole script. False, with a message naming the line and what is
// wrong with it, on the first bad line. repeatAllowed: whether "repeat" may
// appear (not in a line typed on standard input).
bool ParseScript(const std::string& text, bool repeatAllowed, std::vector<Step>* steps, std::string* error);
// Reads one line (a line typed on standard input: "repeat" is refused); a
// blank or comment line adds no step. The error does not name a line.
bool ParseScriptLine(const std::string& line, std::vector<Step>* steps, std::string* error);

}  // namespace agentsim
