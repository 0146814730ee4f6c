// Declarations shared inside the framework library only.
#pragma once
#include "framework/fwdefs.h"

// Records the framework DLL's own module, the last one the resource chain searches.
void AfxSetFrameworkModule(HMODULE hModule);
