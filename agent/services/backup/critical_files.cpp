#include "agent/services/backup/critical_files.h"

#include <cctype>

#include "agent/core/client_log.h"
#include "agent/res/admagent_ids.h"
#include "agent/services/backup/backup_layouts.h"
#include "agent/services/backup/backup_parsers.h"
#include "agent/services/backup/backup_requests.h"
#include "agent/services/common/notifications.h"
#include "agent/services/common/service_status.h"
#include "agent/services/common/subscription.h"
#include "framework/wnd.h"

namespace {

constexpr int kRequestFile = 1136;

// The digits of the numbered devices: 1 to 9, and the superscripts 1, 2 and 3
// of code page 1252, which Windows takes as the same devices.
bool IsDeviceDigit(char c) {
  return (c >= '1' && c <= '9') || c == '\xb9' || c == '\xb2' || c == '\xb3';
}

bool IsReservedDevice(std::string base) {
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (char& c : base) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL") return true;
  return base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) &&
         IsDeviceDigit(base[3]);
}

// The path as the system resolves it (GetFullPathName); empty when it cannot.
std::string FullPath(const char* path) {
  char resolved[MAX_PATH];
  DWORD length = GetFullPathNameA(path, sizeof resolved, resolved, nullptr);
  return length > 0 && length < sizeof resolved ? std::string(resolved, length) : std::string();
}

// Whether the file name, appended to the media path and resolved as the system
// resolves it, still names that file directly in the media folder: not a
// device (which resolves to \\.\NAME), another folder, or a name the system
// changes (trailing dots and blanks).
bool ResolvesInsideMedia(const CString& mediaPath, const std::string& name) {
  std::string media = FullPath(mediaPath);
  return !media.empty() && FullPath(mediaPath + name.c_str()) == media + name;
}

// Writes every byte; 0, or the Windows error of the failed write.
DWORD WriteAll(HANDLE file, const char* data, int length) {
  while (length > 0) {
    DWORD written = 0;
    if (!WriteFile(file, data, static_cast<DWORD>(length), &written, nullptr)) return GetLastError();
    if (written == 0) return ERROR_WRITE_FAULT;
    data += written;
    length -= static_cast<int>(written);
  }
  return 0;
}

int ErrorCode(DWORD error, int kind) { return static_cast<int>(error) * 65536 + kind; }

}  // namespace

bool IsBareFileName(const std::string& name) {
  if (name.empty() || name.find_first_of("\\/:") != std::string::npos || name.find("..") != std::string::npos)
    return false;
  return !IsReservedDevice(name.substr(0, name.find('.')));
}

CriticalFileCopy::CriticalFileCopy(DBServer* owner) : openFile(INVALID_HANDLE_VALUE), server(owner) { Reset(); }

CriticalFileCopy::~CriticalFileCopy() { Reset(); }

int CriticalFileCopy::Start(CWnd* window, int* status, const char* path) {
  CSingleLock guard(lock);
  if (inProgress) return 1;
  if (!window || !path) {
    FailWith(status, kStatusBadParameter, IDS_BAD_BACKUP_PARAMETER);
    return -1;
  }
  progressWindow = window;
  inProgress = 1;
  mediaPath = path;
  return RequestFile(backup_layout::kFirstCriticalFile, status);
}

int CriticalFileCopy::RequestFile(int index, int* status) {
  WireWriter payload;
  BuildSingleValue(payload, index);
  char* reply = nullptr;
  int length = 0;
  if (SendRequest(server, kRequestFile, payload.Data(), payload.Size(), &reply, &length, status) != 0) {
    delete[] reply;
    Reset();
    return -1;
  }
  CriticalChunk chunk;
  int result = -1;
  if (ParseCriticalChunk(MessageView{reply, length, backup_layout::kPlain}, false, &chunk) != kParseOk) {
    ReportMalformed(false, status);
    Reset();
  } else {
    result = BeginFile(index, chunk, status);
  }
  delete[] reply;
  return result;
}

int CriticalFileCopy::BeginFile(int index, const CriticalChunk& chunk, int* status) {
  currentFile = index;
  if (!IsBareFileName(chunk.fileName) || !ResolvesInsideMedia(mediaPath, chunk.fileName))
    return CreationFailed(index, ERROR_INVALID_NAME, status);
  if (chunk.length > chunk.totalSize) {
    TooManyBytes(index);
    *status = kCriticalTooManyBytes;
    return kCriticalTooManyBytes;
  }
  CString path = mediaPath + chunk.fileName.c_str();
  const FormatArg logged = FormatArg::Text(path);
  LogMessageWith(IDS_CRITICAL_WRITING, &logged, 1);
  openFile = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (openFile == INVALID_HANDLE_VALUE) return CreationFailed(index, GetLastError(), status);
  int result = 0;
  if (chunk.length >= 1 && !Append(index, chunk, status)) result = kCriticalWriteFailed;
  filePaths[index - 1] = path;
  remainingBytes[index - 1] = chunk.totalSize - chunk.length;
  if (remainingBytes[index - 1] == 0) FinishFile(index);
  return result;
}

void CriticalFileCopy::HandleChunk(int total, const char* message) {
  CSingleLock guard(lock);
  CriticalChunk chunk;
  if (ParseCriticalChunk(MessageView{message, total, backup_layout::kPlain}, true, &chunk) != kParseOk) {
    ReportMalformed(true, nullptr);
    return;
  }
  // No copy runs (a copy starts only with a window, and a reset clears it
  // with every byte count): the chunk is dropped.
  if (!progressWindow) return;
  if (chunk.status != 0) {
    Post(progressWindow, currentFile, chunk.status);
    return;
  }
  int index = chunk.fileIndex;
  int& left = remainingBytes[index - 1];
  // A chunk for a file with nothing left to receive, or one longer than what
  // is left, would leave the file unfinishable: the copy ends.
  if (left == 0 || chunk.length > left) {
    TooManyBytes(index);
    return;
  }
  SetFilePointer(openFile, 0, nullptr, FILE_END);
  int status = 0;
  Append(index, chunk, &status);
  left -= chunk.length;
  if (left == 0) FinishFile(index);
}

bool CriticalFileCopy::Append(int index, const CriticalChunk& chunk, int* status) {
  DWORD error = WriteAll(openFile, chunk.data, chunk.length);
  if (!error) return true;
  LogMessageWithLong(IDS_CRITICAL_WRITE_FAILED, static_cast<long>(error));
  *status = ErrorCode(error, kCriticalWriteFailed);
  Post(progressWindow, index, *status);
  return false;
}

void CriticalFileCopy::FinishFile(int index) {
  FlushFileBuffers(openFile);
  CloseHandle(openFile);
  openFile = INVALID_HANDLE_VALUE;
  CWnd* window = progressWindow;
  if (index == backup_layout::kCriticalFileCount) {
    Post(window, index, 0);
    Reset();
    return;
  }
  int status = 0;
  if (RequestFile(index + 1, &status) == -1) Post(window, index + 1, status);
}

int CriticalFileCopy::CreationFailed(int index, DWORD error, int* status) {
  LogMessageWithLong(IDS_CRITICAL_CREATE_FAILED, static_cast<long>(error));
  *status = ErrorCode(error, kCriticalCreateFailed);
  Post(progressWindow, index, *status);
  Reset();
  return kCriticalCreateFailed;
}

void CriticalFileCopy::TooManyBytes(int index) {
  LogMessage(IDS_TOO_MANY_BYTES);
  Post(progressWindow, index, kCriticalTooManyBytes);
  Reset();
}

void CriticalFileCopy::Post(CWnd* window, int index, int code) {
  if (window && window->GetSafeHwnd())
    PostMessageA(window->GetSafeHwnd(), kNotifyBackupProgress, static_cast<WPARAM>(index), static_cast<LPARAM>(code));
}

void CriticalFileCopy::Reset() {
  // A file left half written is closed, so that it is not held open and
  // unshared until the process ends.
  if (openFile != INVALID_HANDLE_VALUE) CloseHandle(openFile);
  openFile = INVALID_HANDLE_VALUE;
  for (int i = 0; i < 3; ++i) {
    remainingBytes[i] = 0;
    filePaths[i].Empty();
  }
  currentFile = 0;
  progressWindow = nullptr;
  inProgress = 0;
}
