// Common definitions of the framework library: the Win32 headers and the export macro.
#pragma once

#ifndef STRICT
#define STRICT
#endif
#include <windows.h>
// Function-like macros of the Win32 headers that would hide framework members.
#undef GetNextWindow

#ifdef FRAMEWORK_BUILD
#define FW_API __declspec(dllexport)
#else
#define FW_API __declspec(dllimport)
#endif

#ifndef PASCAL
#define PASCAL __stdcall
#endif

#ifndef AFXAPI
#define AFXAPI __stdcall
#endif
