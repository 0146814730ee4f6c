/*
 * Turns message numbers and plain texts into lines appended to the client log. The numbered
 * functions look up the text, fill in its arguments and hand it to ClientLog::Write, which stamps
 * the line and opens and closes the file around it under one lock. Without a process log the line
 * is dropped but the result is the same, so 0 from LogMessage says that the text exists, not that
 * it was written.
 */
#include "agent/core/client_log.h"

#include <cstdlib>
#include <cstring>

#include "agent/admagent.h"
#include "agent/core/process_objects.h"
#include "agent/core/text_format.h"
#include "agent/res/admagent_ids.h"

namespace {

// The line layout when the host program supplies none: stamp, blank, message.
const char kDefaultLayout[] = "%s %s\r\n";

// The stamp is the first argument and the message the second, so a layout from the host must have
// its places in that order.
CString LayOutLine(const CString& stamp, const char* text) {
  CString layout;
  if (!LoadHostText(IDS_HOST_LOG_LAYOUT, layout)) layout = kDefaultLayout;
  const FormatArg args[] = {FormatArg::Text(stamp), FormatArg::Text(text)};
  return ExpandFormat(layout, args, 2);
}

// Negative numbers are refused before the cast, which would turn -1 into 4294967295.
bool LoadLibraryText(int number, CString& text) {
  return number >= 0 && text.LoadString(static_cast<UINT>(number));
}

}  // namespace

// The name is copied, so the caller's string need not outlive the log; _strdup allocates with
// malloc, hence free in the destructor.
ClientLog::ClientLog(const char* fileName)
    : path(_strdup(fileName ? fileName : "")), file(INVALID_HANDLE_VALUE), settings(ReadTimeStampSettings()) {}

ClientLog::~ClientLog() {
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  free(path);
}

int ClientLog::Write(const char* text) {
  if (!text) return 0;
  // The lock is taken before the file is opened: the handle lives in the object.
  CSingleLock guard(lock);
  file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  // OPEN_ALWAYS leaves the position at the start of an existing file; without this move the line
  // would overwrite the oldest ones.
  SetFilePointer(file, 0, nullptr, FILE_END);
  SYSTEMTIME now;
  GetLocalTime(&now);
  CString line = LayOutLine(FormatTimeStamp(now, settings), text);
  DWORD written = 0;
  WriteFile(file, static_cast<LPCSTR>(line), static_cast<DWORD>(line.GetLength()), &written, nullptr);
  CloseHandle(file);
  // Marks the handle as closed, so that the destructor does not close it a second time.
  file = INVALID_HANDLE_VALUE;
  return 1;
}

int ClientLog::WriteHostText(int number) {
  CString text;
  if (!LoadHostText(number, text)) return -999;
  Write(text);
  return 0;
}

bool LoadHostText(int number, CString& text) {
  char buffer[260];
  int length = LoadStringA(GetModuleHandleA(nullptr), static_cast<UINT>(number), buffer, sizeof buffer);
  // An empty string resource also gives length 0 and counts as no text.
  if (length <= 0) return false;
  text = CString(buffer, length);
  return true;
}

int LogMessage(int number) {
  CString text;
  if (!LoadLibraryText(number, text)) return -1;
  if (ClientLog* log = TheLog()) log->Write(text);
  return 0;
}

int LogMessageWithLong(int number, long value) {
  const FormatArg arg = FormatArg::Number(value);
  return LogMessageWith(number, &arg, 1);
}

int LogMessageWith(int number, const FormatArg* args, int count) {
  CString text;
  if (!LoadLibraryText(number, text)) return -1;
  if (ClientLog* log = TheLog()) log->Write(ExpandFormat(text, args, count));
  return 0;
}

void FailWith(int* status, int code, int messageNumber) {
  if (status) *status = code;
  LogMessage(messageNumber);
}

// The error arrives by value, fetched before logging starts, because the file calls made while
// logging can change the thread's last error.
void FailWithError(int* status, int code, int messageNumber, long error) {
  if (status) *status = code;
  LogMessageWithLong(messageNumber, error);
}

void FatalStartupError(int number) {
  CString text;
  CString caption;
  // A failed lookup leaves its string empty; the box still appears and the process still ends.
  LoadLibraryText(number, text);
  LoadLibraryText(IDS_FATAL_CAPTION, caption);
  MessageBoxA(nullptr, text, caption, MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
  ExitProcess(0);
}

int cfAddLogMessage(int number) { return LogMessage(number); }

int cfAddLogStringMessage(const char* text) {
  if (ClientLog* log = TheLog()) log->Write(text);
  return 0;
}

int cfAddLogMessageWithLongArg(int number, long value) { return LogMessageWithLong(number, value); }
