// moxcmn as a loaded library: its exports found by name, its window classes
// registered at load and gone at unload, a load that fails as a whole when a
// class cannot be registered, and the data it shares between processes. This
// program does not link moxcmn; it loads it, and starts a copy of itself as the
// second process.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "exports_check.h"

namespace {

const char kLibrary[] = "moxcmn.dll";
const char* const kClasses[] = {"DBEComboBox", "IBkgndWindow", "IEditControl"};
// Followed by the expected text, this makes main() act as the second process.
const char kChildFlag[] = "--expect-shared";

// Looks the class up under the program's own instance. A class that a DLL registers is found this
// way only when it is a global one, so this also shows that the program can use it.
bool ClassExists(const char* name) {
  WNDCLASSA wc;
  return ::GetClassInfoA(::GetModuleHandleA(nullptr), name, &wc) != FALSE;
}

// Null when there is no such class.
const void* ClassProc(const char* name) {
  WNDCLASSA wc;
  return ::GetClassInfoA(::GetModuleHandleA(nullptr), name, &wc) ? reinterpret_cast<const void*>(wc.lpfnWndProc) : nullptr;
}

TEST(MoxcmnLibrary, ExportsItsProceduresSharedDataAndTreeViewComboByName) {
  HMODULE lib = ::LoadLibraryA(kLibrary);
  ASSERT_TRUE(lib);
  // The C++ names are mangled by the Itanium ABI and include the parameter types: a changed
  // signature of Create is a changed export name, and programs built against the old one would no
  // longer load.
  const char* names[] = {"dbecWinProc", "IBkWinProc", "IEditProc", "EnableTreeListCombo", "g_aString", "g_Item",
                         "g_ItemAddress", "g_rcArea", "g_RectAddress",
                         // MoxTreeViewCombo: constructor, destructor, Create, its run-time class record
                         "_ZN16MoxTreeViewComboC1Ev", "_ZN16MoxTreeViewComboD1Ev",
                         "_ZN16MoxTreeViewCombo6CreateEmRK7tagRECTP4CWndj",
                         "_ZN16MoxTreeViewCombo21classMoxTreeViewComboE",
                         "_ZN16MoxTreeViewCombo10InsertItemEP18tagTVINSERTSTRUCTA"};
  exportcheck::ExpectExported(lib, names);
  auto enable = reinterpret_cast<int (*)()>(::GetProcAddress(lib, "EnableTreeListCombo"));
  ASSERT_TRUE(enable);
  EXPECT_EQ(1, enable());
  const struct {
    const char* className;
    const char* procName;
  } procs[] = {{"DBEComboBox", "dbecWinProc"}, {"IBkgndWindow", "IBkWinProc"}, {"IEditControl", "IEditProc"}};
  // Each class must run the very function that is exported, not a private copy or wrapper of it.
  for (const auto& p : procs)
    EXPECT_EQ(ClassProc(p.className), reinterpret_cast<const void*>(::GetProcAddress(lib, p.procName))) << p.procName;
  ::FreeLibrary(lib);
}

TEST(MoxcmnLibrary, UnloadingUnregistersTheClassesAndLoadingAgainRegistersThem) {
  // The second round shows that an unload leaves nothing behind that stops the next load.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    HMODULE lib = ::LoadLibraryA(kLibrary);
    ASSERT_TRUE(lib);
    for (const char* name : kClasses) EXPECT_TRUE(ClassExists(name)) << name;
    // The window must be gone before the library is freed: a class with a live window cannot be
    // unregistered, and the window's procedure would no longer be in memory.
    HWND hWnd = ::CreateWindowExA(0, "DBEComboBox", "", WS_POPUP | 2, 0, 0, 100, 100, nullptr, nullptr,
                                  ::GetModuleHandleA(nullptr), nullptr);
    EXPECT_TRUE(hWnd);
    ::DestroyWindow(hWnd);
    ASSERT_TRUE(::FreeLibrary(lib));
    // Null only if this was the last reference, which is why the program must not link the
    // library.
    ASSERT_EQ(nullptr, ::GetModuleHandleA(kLibrary));
    for (const char* name : kClasses) EXPECT_FALSE(ClassExists(name)) << name;
  }
}

TEST(MoxcmnLibrary, ALoadFailsWhenAClassCannotBeRegisteredAndLeavesNoClassBehind) {
  // Each class is taken in turn, so the load fails at a different registration each time and the
  // classes registered before it have to be removed again.
  for (const char* taken : kClasses) {
    SCOPED_TRACE(taken);
    WNDCLASSA wc = {};
    // The name is taken as a global class, which makes another global registration of it in this
    // process fail.
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = taken;
    ASSERT_TRUE(::RegisterClassA(&wc));
    EXPECT_EQ(nullptr, ::LoadLibraryA(kLibrary));
    EXPECT_EQ(nullptr, ::GetModuleHandleA(kLibrary));
    for (const char* name : kClasses) {
      // The taken name still exists, as the program's own class.
      if (std::strcmp(name, taken) != 0) {
        EXPECT_FALSE(ClassExists(name)) << name;
      }
    }
    // Frees the name, so that the next round has just one class in the way.
    ASSERT_TRUE(::UnregisterClassA(taken, wc.hInstance));
  }
  // After the failed loads, and with all names free, the library loads normally.
  HMODULE lib = ::LoadLibraryA(kLibrary);
  EXPECT_TRUE(lib);
  ::FreeLibrary(lib);
}

// Runs this program as the second process; its exit code says what it saw.
DWORD RunChild(const std::string& expected) {
  char self[MAX_PATH];
  ::GetModuleFileNameA(nullptr, self, sizeof self);
  // Quoted, because both the program's path and the expected text may contain spaces; the text
  // itself must not contain quotes.
  std::string command = std::string("\"") + self + "\" " + kChildFlag + " \"" + expected + "\"";
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi;
  // CreateProcess may write to its command line, so it gets the string's own buffer. 100 means not
  // started, a value CheckShared never returns.
  if (!::CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return 100;
  ::WaitForSingleObject(pi.hProcess, 30000);
  // If the child still runs after 30 seconds, the exit code read is STILL_ACTIVE, 259, which also
  // fails the caller's check for 0.
  DWORD code = 101;
  ::GetExitCodeProcess(pi.hProcess, &code);
  ::CloseHandle(pi.hThread);
  ::CloseHandle(pi.hProcess);
  return code;
}

TEST(MoxcmnLibrary, ItsSharedVariablesAreSeenByEveryProcessThatLoadsIt) {
  // Stays loaded while the children run: shared data lasts only as long as some process has the
  // library mapped.
  HMODULE lib = ::LoadLibraryA(kLibrary);
  ASSERT_TRUE(lib);
  char* text = reinterpret_cast<char*>(::GetProcAddress(lib, "g_aString"));
  RECT* area = reinterpret_cast<RECT*>(::GetProcAddress(lib, "g_rcArea"));
  ASSERT_TRUE(text && area);
  // The second value shows that a child sees the current content and not what was there at the
  // first load. The length goes into the rectangle's bottom, 28 and then 11, so the rectangle
  // changes too.
  for (const char* value : {"written by the first process", "and changed"}) {
    std::strcpy(text, value);
    *area = {1, 2, 3, static_cast<LONG>(std::strlen(value))};
    EXPECT_EQ(0u, RunChild(value)) << value;
  }
  ::FreeLibrary(lib);
}

// The second process: 0 when moxcmn's shared text and rectangle hold what the first process wrote.
int CheckShared(const char* expected) {
  HMODULE lib = ::LoadLibraryA(kLibrary);
  // 2 tells a library that did not load from shared data that differs, which gives 1.
  if (!lib) return 2;
  const char* text = reinterpret_cast<const char*>(::GetProcAddress(lib, "g_aString"));
  const RECT* area = reinterpret_cast<const RECT*>(::GetProcAddress(lib, "g_rcArea"));
  const bool same = text && area && std::strcmp(text, expected) == 0 && area->left == 1 && area->top == 2 &&
                    area->right == 3 && area->bottom == static_cast<LONG>(std::strlen(expected));
  return same ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Checked before the tests are set up: the child only compares and exits, so it never runs the
  // tests and starts no further children.
  if (argc == 3 && std::strcmp(argv[1], kChildFlag) == 0) return CheckShared(argv[2]);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
