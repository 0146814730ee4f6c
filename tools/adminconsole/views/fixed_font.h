// The fixed-pitch font of the texts a server writes (a session's SQL, the
// reports), whose columns line up.
#pragma once
#include "framework/framework.h"

// Makes the font into font (kept by the caller as long as the control) and gives
// it to the control.
void UseFixedFont(CWnd* control, CFont& font);
