// The help viewer's pop-up: a help text of the console's string table in a
// small framed window, closed by the next click or key.
#pragma once
#include <windows.h>

// Shows the text of that help ID at the screen point (moved onto the screen),
// owned by the top-level window of hOwner; a pop-up already open is closed first.
void ShowHelpPopup(HWND hOwner, DWORD helpID, POINT at);
// The open pop-up, or null.
HWND CurrentHelpPopup();
