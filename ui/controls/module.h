// The module instance of moxcmn, recorded when the library is loaded: every
// string, dialog template and bitmap of the library is loaded from it.
#pragma once
#include "moxcmn_api.h"

MOX_API HINSTANCE MoxGetInstanceHandle();
