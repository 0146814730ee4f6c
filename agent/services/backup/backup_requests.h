// The request payloads of the backup service.
#pragma once
#include "agent/core/agent_api.h"
#include "agent/core/wire_cursor.h"
#include "agent/services/backup/bar_request.h"

// 1120: the operation, second, third and fourth values, then the second, first
// and third texts, each with its NUL (19 bytes and the three lengths in all).
AGENT_API void BuildInvokeRequest(WireWriter& out, const BarRequest& request);
// 1130, 1136 and 1141: one value.
AGENT_API void BuildSingleValue(WireWriter& out, int32_t value);
