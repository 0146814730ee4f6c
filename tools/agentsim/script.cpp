/*
 * Turns script text into a list of checked steps. A line is split into words, the first word picks
 * the kind of step from kStepNames, and ReadArguments takes the remaining words through Arguments
 * into the step's numbers and texts. The first problem ends the parse, and each level puts its own
 * context before the message: the step's name, then the line number. Whoever runs a step relies on
 * the order in which its values were stored.
 */
#include "script.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace agentsim {

namespace {

using Kind = Step::Kind;

// Splits a line into words: blanks separate them, a double-quoted text is one
// word, and a word beginning with # starts a comment.
bool SplitWords(const std::string& line, std::vector<std::string>* words, std::string* error) {
  size_t at = 0;
  for (;;) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r')) ++at;
    // A # counts only where a word would begin: a#b is one word, and a # inside quotes is text.
    if (at == line.size() || line[at] == '#') return true;
    if (line[at] == '"') {
      size_t end = line.find('"', at + 1);
      if (end == std::string::npos) {
        *error = "a quoted text has no closing quote";
        return false;
      }
      // The quotes are dropped and nothing inside is an escape, so a text cannot hold a double
      // quote. An empty pair gives an empty word, which still counts as an argument.
      words->push_back(line.substr(at + 1, end - at - 1));
      at = end + 1;
      continue;
    }
    // A quote in the middle of a word is an ordinary character: ab"c d" splits into ab"c and d".
    size_t end = line.find_first_of(" \t\r", at);
    if (end == std::string::npos) end = line.size();
    words->push_back(line.substr(at, end - at));
    at = end;
  }
}

// The words after a step's name, taken one by one.
class Arguments {
 public:
  // Keeps a reference and a pointer, not copies, so both must outlive this object.
  Arguments(const std::vector<std::string>& words, std::string* error) : words_(words), error_(error) {}

  bool More() const { return next_ < words_.size(); }
  bool Integer(const char* what, long low, long high, int32_t* value) {
    if (!Present(what)) return false;
    const std::string& word = words_[next_++];
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an old value would look like a
    // failure.
    errno = 0;
    long parsed = std::strtol(word.c_str(), &end, 10);
    // An empty word needs its own test, because strtol would return 0 with end at the NUL. For
    // 12x, end stops at the x and the word is refused.
    if (word.empty() || errno != 0 || *end != '\0' || parsed < low || parsed > high) {
      *error_ = std::string(what) + " must be a whole number from " + std::to_string(low) + " to " +
                std::to_string(high) + ", not \"" + word + "\"";
      return false;
    }
    *value = static_cast<int32_t>(parsed);
    return true;
  }
  bool Seconds(int32_t* milliseconds) {
    if (!Present("a number of seconds")) return false;
    const std::string& word = words_[next_++];
    char* end = nullptr;
    double seconds = std::strtod(word.c_str(), &end);
    // Written as !(seconds >= 0) so that NaN, which strtod accepts, is refused too. The upper
    // limit keeps the result at 3600000 ms or less, which fits in 32 bits; 1.5 gives 1500.
    if (word.empty() || *end != '\0' || !(seconds >= 0) || seconds > 3600) {
      *error_ = "needs a number of seconds from 0 to 3600, not \"" + word + "\"";
      return false;
    }
    *milliseconds = static_cast<int32_t>(std::lround(seconds * 1000));
    return true;
  }
  bool Text(const char* what, std::string* text) {
    if (!Present(what)) return false;
    *text = words_[next_++];
    return true;
  }
  bool End() {
    if (!More()) return true;
    *error_ = "unexpected \"" + words_[next_] + "\"";
    return false;
  }

 private:
  bool Present(const char* what) {
    if (More()) return true;
    *error_ = std::string("needs ") + what;
    return false;
  }

  const std::vector<std::string>& words_;
  // Starts at 1, as word 0 is the step's name.
  size_t next_ = 1;
  std::string* error_;
};

// The limit for ids and codes, so that a parsed long fits the int32_t it is stored in.
const long kMaxId = INT_MAX;

// Reads the arguments of one step; false with the error set.
bool ReadArguments(Arguments& a, Step* step) {
  int32_t n = 0;
  std::string text;
  // These two append in the order of the calls below, so reordering the calls changes what each
  // index means.
  auto number = [&](const char* what, long low, long high) {
    if (!a.Integer(what, low, high, &n)) return false;
    step->numbers.push_back(n);
    return true;
  };
  auto word = [&](const char* what) {
    if (!a.Text(what, &text)) return false;
    step->texts.push_back(text);
    return true;
  };
  switch (step->kind) {
    case Kind::Wait:
      if (!a.Seconds(&n)) return false;
      step->numbers.push_back(n);
      break;
    case Kind::AwaitRequest:
      if (!number("a message code", 0, kMaxId)) return false;
      // A placeholder, so that numbers[1] exists before its address is taken. "await-request 1108
      // 2" stores 1108 and 2; without a count the second number stays 0.
      step->numbers.push_back(0);
      if (a.More() && !a.Integer("the count", 1, kMaxId, &step->numbers[1])) return false;
      break;
    case Kind::AwaitConnect:
      step->numbers.push_back(0);
      if (a.More() && !a.Integer("the count", 1, kMaxId, &step->numbers[0])) return false;
      break;
    case Kind::EngineState:
      if (!number("an engine state", 0, kMaxId)) return false;
      break;
    case Kind::EngineLock:
      if (!word("the holder's user name") || !word("the holder's machine name")) return false;
      break;
    case Kind::Users:
      while (a.More()) word("a user name");
      // No names at all is valid and leaves texts empty. The result of word can be ignored, since
      // it fails only when no word is left.
      break;
    case Kind::SessionStart:
      if (!number("a session id", 0, kMaxId) || !word("the session's user")) return false;
      if (a.More()) word("the session's statement");
      break;
    case Kind::SessionEnd:
    case Kind::AlertClear:
      if (!number("an id", 0, kMaxId)) return false;
      break;
    case Kind::AlertFire:
      if (!number("an alert id", 0, kMaxId) || !number("an alert type", 0, kMaxId) ||
          !number("a category", 0, kMaxId) || !word("the alert's text"))
        return false;
      if (a.More()) {
        if (!number("the alert's number", INT_MIN, INT_MAX)) return false;
        // The number may be 0 or negative, so no value could stand for "not given"; this flag
        // tells.
        step->hasNumber = true;
      }
      break;
    case Kind::BackupStart:
      if (!number("a request id", 0, kMaxId) || !number("an operation", 0, kMaxId) || !word("the request's text"))
        return false;
      if (a.More()) word("the request's second text");
      break;
    case Kind::BackupAdvance:
      if (!number("a percentage", 0, 100)) return false;
      break;
    case Kind::Heartbeat:
      if (!number("an interval in seconds", 1, 86400)) return false;
      break;
    case Kind::Repeat:
    case Kind::EngineUnlock:
    case Kind::BackupComplete:
    case Kind::Silence:
    case Kind::GoAway:
      break;
  }
  // Words left over are an error for every kind: "silence 5" fails with unexpected "5".
  return a.End();
}

struct StepName {
  const char* name;
  Kind kind;
};

// Names are compared exactly, case included. A new kind needs a row here and a case in
// ReadArguments.
const StepName kStepNames[] = {
    {"wait", Kind::Wait},
    {"await-request", Kind::AwaitRequest},
    {"await-connect", Kind::AwaitConnect},
    {"repeat", Kind::Repeat},
    {"engine-state", Kind::EngineState},
    {"engine-lock", Kind::EngineLock},
    {"engine-unlock", Kind::EngineUnlock},
    {"users", Kind::Users},
    {"session-start", Kind::SessionStart},
    {"session-end", Kind::SessionEnd},
    {"alert-fire", Kind::AlertFire},
    {"alert-clear", Kind::AlertClear},
    {"backup-start", Kind::BackupStart},
    {"backup-advance", Kind::BackupAdvance},
    {"backup-complete", Kind::BackupComplete},
    {"heartbeat", Kind::Heartbeat},
    {"silence", Kind::Silence},
    {"go-away", Kind::GoAway},
};

// Appends one step at most, and only when the whole line is valid; a blank or comment line
// succeeds and appends nothing. ParseScript tells the two apart by the size of steps.
bool ParseLine(const std::string& line, bool repeatAllowed, std::vector<Step>* steps, std::string* error) {
  std::vector<std::string> words;
  if (!SplitWords(line, &words, error)) return false;
  if (words.empty()) return true;
  for (const StepName& known : kStepNames) {
    if (words[0] != known.name) continue;
    if (known.kind == Kind::Repeat && !repeatAllowed) {
      *error = "repeat belongs in a script file";
      return false;
    }
    Step step{known.kind, 0, {}, {}, false};
    Arguments arguments(words, error);
    if (!ReadArguments(arguments, &step)) {
      *error = words[0] + ": " + *error;
      return false;
    }
    steps->push_back(step);
    return true;
  }
  *error = "unknown step \"" + words[0] + "\"";
  return false;
}

bool AnyWaits(const std::vector<Step>& steps) {
  for (const Step& step : steps)
    if (step.Waits()) return true;
  return false;
}

}  // namespace

bool ParseScript(const std::string& text, bool repeatAllowed, std::vector<Step>* steps, std::string* error) {
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    // Steps are appended to what the vector already holds, and those from before a bad line stay
    // in it after a failure.
    size_t before = steps->size();
    std::string problem;
    if (!ParseLine(line, repeatAllowed, steps, &problem)) {
      *error = "line " + std::to_string(number) + ": " + problem;
      return false;
    }
    // Blank and comment lines add no step but still count, so the numbers match the file. Without
    // this test the next line would renumber an earlier step.
    if (steps->size() == before) continue;
    steps->back().line = number;
    // Looks at every step so far, not just those since an earlier repeat.
    if (steps->back().kind == Kind::Repeat && !AnyWaits(*steps)) {
      *error = "line " + std::to_string(number) + ": repeat needs a wait or an await before it";
      return false;
    }
  }
  return true;
}

// The step's line stays 0 here, as only ParseScript numbers lines.
bool ParseScriptLine(const std::string& line, std::vector<Step>* steps, std::string* error) {
  return ParseLine(line, false, steps, error);
}

}  // namespace agentsim
