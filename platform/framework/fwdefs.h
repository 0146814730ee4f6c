// Common definitions of the framework library: the Win32 headers and the export macro.
#pragma once

#ifndef STRICT
#define STRICT
#endif
#include <windows.h>

#ifdef FRAMEWORK_BUILD
#define FW_API __declspec(dllexport)
#else
#define FW_API __declspec(dllimport)
#endif

#ifndef PASCAL
#define PASCAL __stdcall
#endif
