// Export macro of admagent.dll. The library's internal classes are exported too,
// so that its tests and tools can drive them across the DLL boundary.
#pragma once

#ifdef ADMAGENT_BUILD
#define AGENT_API __declspec(dllexport)
#else
#define AGENT_API __declspec(dllimport)
#endif

// The exported functions keep undecorated names: C linkage, caller cleans up.
#define AGENT_EXPORT extern "C" AGENT_API
