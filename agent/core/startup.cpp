// Library start-up and shut-down, at process attach and detach. Start-up creates
// the process-wide objects in a fixed order; any failure in it is fatal, so the
// console never sees a half-started library.
#include <new>

#include "agent/core/client_agent.h"
#include "agent/core/client_log.h"
#include "agent/core/process_objects.h"
#include "agent/core/transport.h"
#include "agent/core/update_queue.h"
#include "agent/core/update_threads.h"
#include "agent/login/login_dialog.h"
#include "agent/services/common/subscription.h"
#include "agent/res/admagent_ids.h"
#include "framework/module.h"

namespace {

AFX_EXTENSION_MODULE g_module = {};
ClientLog* g_log = nullptr;
ClientAgent* g_agent = nullptr;
UpdateListener* g_listener = nullptr;
UpdateQueue* g_queue = nullptr;
bool g_initialised = false;

// A process-wide object that cannot be allocated ends start-up like a thread that
// cannot be created: with the library's out-of-memory message.
template <class T>
T* Required(T* object) {
  if (!object) FatalStartupError(IDS_NO_MEMORY_RECEIVER);
  return object;
}

// The listener must be bound and listening before any connection is made.
void StartListening(UpdateListener& listener) {
  int status = 0;
  int created = listener.CreateSocket(&status);
  if (created == WSAEAFNOSUPPORT) FatalStartupError(IDS_TCPIP_MISSING);
  if (created != 0) FatalStartupError(IDS_TCPIP_SYSTEM_ERROR);
  if (listener.Listen(&status) != 0) FatalStartupError(IDS_LISTEN_PROBLEM);
}

// The library stays loaded until the process ends, whatever FreeLibrary calls
// the console makes: its threads run until then (DllMain, which holds the
// loader lock, cannot wait for them to end), so neither its code nor the
// objects they use may go while the process lives. Detaching then comes only
// with the end of the process, when those threads have been ended.
void PinModule(HINSTANCE instance) {
  HMODULE pinned = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                     reinterpret_cast<LPCSTR>(instance), &pinned);
}

void StartUp(HINSTANCE instance) {
  PinModule(instance);
  // The string table must be reachable before anything logs or fails.
  AfxInitExtensionModule(g_module, instance);
  Required(new (std::nothrow) CDynLinkLibrary(g_module));
  SetUpLoginHelp();
  // The threads wait until start-up has finished before they touch anything.
  if (int failure = StartUpdateThreads()) FatalStartupError(failure);
  g_log = Required(new (std::nothrow) ClientLog("client.log"));
  g_agent = Required(new (std::nothrow) ClientAgent());
  g_listener = Required(new (std::nothrow) UpdateListener());
  g_queue = Required(new (std::nothrow) UpdateQueue());
  if (!g_queue->Event()) FatalStartupError(IDS_NO_MEMORY_DISPATCHER);
  SetNewerUpdateProbe(UpdateWaits);
  StartListening(*g_listener);
  g_initialised = true;
  ReleaseUpdateThreads();
}

void ShutDown() {
  if (!g_initialised) return;
  StopUpdateThreads();
  delete g_agent;
  g_agent = nullptr;
  delete g_listener;
  g_listener = nullptr;
  delete g_log;
  g_log = nullptr;
  delete g_queue;
  g_queue = nullptr;
  g_initialised = false;
  AfxTermExtensionModule(g_module);
}

}  // namespace

ClientAgent* TheAgent() { return g_agent; }
ClientLog* TheLog() { return g_log; }
UpdateListener* TheListener() { return g_listener; }
UpdateQueue* TheUpdateQueue() { return g_queue; }

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    DisableThreadLibraryCalls(instance);
    StartUp(instance);
  } else if (reason == DLL_PROCESS_DETACH) {
    ShutDown();
  }
  return TRUE;
}
