// Export macro of moxcmn.dll.
#pragma once
#include "framework/framework.h"

#ifdef MOXCMN_BUILD
#define MOX_API __declspec(dllexport)
#else
#define MOX_API __declspec(dllimport)
#endif
