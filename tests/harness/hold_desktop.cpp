// Holds Wine's desktop for a whole test run. The desktop process starts with the
// first program that makes a window and inherits that program's standard output
// and error; when a test program starts it, CTest's pipe for that test stays open
// until the desktop ends and the test is reported late. Started before CTest with
// its output on /dev/null, this program makes the desktop's first window (hidden),
// creates the file named by its argument to say so, and waits until it is ended.
#include <windows.h>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "HoldDesktop";
  if (!RegisterClassA(&windowClass)) return 1;
  HWND window = CreateWindowA("HoldDesktop", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                              windowClass.hInstance, nullptr);
  if (!window) return 1;
  HANDLE ready = CreateFileA(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (ready == INVALID_HANDLE_VALUE) return 1;
  CloseHandle(ready);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
  return 0;
}
