// The client log: one line per failure of the library (and per line the console
// adds), appended to a plain text file that is opened and closed for each line so
// that other programs can read it at any time.
#pragma once
#include "agent/core/agent_api.h"
#include "agent/core/text_format.h"
#include "agent/core/time_stamp.h"
#include "framework/cstring.h"
#include "framework/lock.h"

class AGENT_API ClientLog {
 public:
  // The path is the file name as given (the agent gives "client.log", which lies
  // in the process's current directory). Reads the time-stamp settings once.
  explicit ClientLog(const char* fileName);
  ~ClientLog();
  ClientLog(const ClientLog&) = delete;
  ClientLog& operator=(const ClientLog&) = delete;

  // Appends one line holding the text, laid out by the host's text 422; returns 1,
  // or 0 for a null text. A line that cannot be written is lost without a report.
  int Write(const char* text);
  // Writes the host program's text of that number; -999 when it has none.
  int WriteHostText(int number);

  const char* Path() const { return path; }

 private:
  char* path;
  HANDLE file;
  CCriticalSectionLock lock;
  TimeStampSettings settings;
};

// The host program's text of that number (at most 259 characters); false when
// the host has none.
AGENT_EXPORT bool LoadHostText(int number, CString& text);

// Logging by string number through the process's log, as every part of the
// library reports a failure: the text is looked up in the host program's and the
// library's string tables. -1 when no text has that number, else 0.
AGENT_EXPORT int LogMessage(int number);
// The same with a number in place of the text's "%ld" (or "%d").
AGENT_EXPORT int LogMessageWithLong(int number, long value);
// The same with the text's places filled from args in order (ExpandFormat).
AGENT_EXPORT int LogMessageWith(int number, const FormatArg* args, int count);

// Sets *status (when given) to the code and logs the message.
AGENT_EXPORT void FailWith(int* status, int code, int messageNumber);
// Sets *status to the code and logs the message with the Winsock error in it.
AGENT_EXPORT void FailWithError(int* status, int code, int messageNumber, long error);

// A failure during library start-up: a message box with the text of that number
// and the library's caption, then the end of the process with exit code 0.
extern "C" [[noreturn]] AGENT_API void FatalStartupError(int number);
