// The request payloads of the services, built through the layouts. Texts go in
// the client's code set, tagged with its locale when the server uses tags.
#pragma once
#include "agent/core/agent_api.h"
#include "agent/core/wire_cursor.h"
#include "agent/services/monitoring/alert_setup.h"
#include "agent/services/common/layouts.h"

// 1006 and 1038: the user and computer names of the console asking for a lock.
AGENT_API void BuildLockRequest(WireWriter& out, const TextCoding& coding, const char* user, const char* machine);
// 1103 and 1118: the state asked for.
AGENT_API void BuildChangeRequest(WireWriter& out, int32_t state);
// 1025, 1107 and 1040: a session's or an alert's id.
AGENT_API void BuildIdRequest(WireWriter& out, int32_t id);
// 2000: the two values, the count, and the names of elements 1 to count of the
// array (element 0 is not sent). False, and nothing written, when the count is
// negative or the array has fewer than count + 1 elements.
AGENT_API bool BuildDialogue(WireWriter& out, const TextCoding& coding, int32_t first, int32_t second, int count,
                             const CStringArray* names);
// 1039: the setup's head, then its program and its users when it has them.
AGENT_API void BuildSetupChange(WireWriter& out, const TextCoding& coding, const AlertSetup& setup);
// 1048: the program name to validate.
AGENT_API void BuildValidateRequest(WireWriter& out, const TextCoding& coding, const char* program);
