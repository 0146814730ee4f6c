// The process-wide objects of the library, created at library start-up in a
// fixed order and destroyed at shut-down. Null before start-up and after it.
#pragma once
#include "agent/core/agent_api.h"

class ClientAgent;
class ClientLog;
class UpdateListener;
class UpdateQueue;

AGENT_EXPORT ClientAgent* TheAgent();
AGENT_EXPORT ClientLog* TheLog();
AGENT_EXPORT UpdateListener* TheListener();
AGENT_EXPORT UpdateQueue* TheUpdateQueue();
