// The request payloads of the databases, the reports and the configuration
// adjustments. A name sent back to the server goes tagged (when tags are on)
// with the locale it came with, exactly (an empty one too), or with the client's
// when that is null.
#pragma once
#include "agent/core/agent_api.h"
#include "agent/core/wire_cursor.h"
#include "agent/services/common/layouts.h"

// A request that names a space by its original name: 1070 (and 1057, 1058,
// 1104, 1105 of the spaces service).
AGENT_API void BuildSpaceNameRequest(WireWriter& out, const TextCoding& coding, const char* space, const char* locale);
// 1108: the database's name.
AGENT_API void BuildSchemaRequest(WireWriter& out, const TextCoding& coding, const char* database, const char* locale);
// 1110: the file type.
AGENT_API void BuildFileTypeRequest(WireWriter& out, int32_t fileType);
// 1114 and 1115: the two values.
AGENT_API void BuildAdjustRequest(WireWriter& out, int32_t first, int32_t second);

class DBServer;

// The configuration adjustments: buffers (1114) and locks (1115).
enum AdjustCode { kAdjustBuffers = 1114, kAdjustLocks = 1115 };
// Sends one with its two values; the reply is the status alone. 0 or -1.
AGENT_API int AdjustConfiguration(DBServer* server, int code, int32_t first, int32_t second, int* status);
