// The temporary files that receive report texts: each created new and exclusive
// (CREATE_NEW) under a name that no file had, so that a file that another
// process made first, under any name, is never opened or overwritten.
#pragma once
#include <windows.h>

#include <string>

#include "agent/core/agent_api.h"

// The longest path a report record can name (its field is 260 bytes).
constexpr size_t kMaxReportPath = 259;

// Creates "rpt<process id>_<n>.tmp" in the folder (which ends with a
// separator), for the first n from *next onward whose name is free; *next is
// left past the n used. The path must fit kMaxReportPath. Returns the open
// handle (read and write) and the path, or INVALID_HANDLE_VALUE when the
// folder cannot take a new file (a bounded number of taken names is skipped).
AGENT_API HANDLE CreateUniqueFile(const std::string& folder, volatile LONG* next, std::string* path);
// CreateUniqueFile in the folder of GetTempPath, with the process's counter.
AGENT_API HANDLE CreateReportFile(std::string* path);
// Writes all the bytes; false when a write fails.
AGENT_API bool WriteAll(HANDLE file, const char* bytes, size_t count);
