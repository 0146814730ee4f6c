// Declarations shared inside the framework library only.
#pragma once
#include "framework/fwdefs.h"

// Records the framework DLL's own module, the last one the resource chain searches.
void AfxSetFrameworkModule(HMODULE hModule);

class CWnd;
namespace fw {
// The creation hook: the next window made on this thread is attached to pWnd
// and put under the framework's window procedure before its first message.
void HookWindowCreate(CWnd* pWnd);
void UnhookWindowCreate();
// Puts an attached window under the framework's window procedure.
void SubclassWithFramework(CWnd* pWnd, HWND hWnd);
}  // namespace fw
