// Secrets: a whole connect with the saved login and one through the login
// dialog (a refused password first, then the right one, saved for future
// sessions), each in a console process of its own; then the client log, every
// registry value under the installation's keys and every byte the Server
// Agent received hold neither password in plain text (ANSI or UTF-16), and the
// console process's memory holds the password nowhere once the connect is over
// (but in the agent's last dialog login, which it keeps by design).
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "child_process.h"
#include "connect_fixture.h"
#include "dialog_wait.h"

namespace {

const char kMaskHex = 0x5A;

// A password made for the run: no other text of the process holds it.
std::string FreshPassword(unsigned salt) {
  std::mt19937 rng(static_cast<unsigned>(GetTickCount64()) ^ GetCurrentProcessId() ^ salt);
  const char letters[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghjkmnpqrstuvwxyz23456789";
  std::string password = "Qz";
  while (password.size() < 12) password += letters[rng() % (sizeof letters - 1)];
  return password;
}

std::string Wide(const std::string& text) {
  std::string wide;
  for (char c : text) {
    wide += c;
    wide += '\0';
  }
  return wide;
}

// Whether the bytes hold the text, as ANSI or as UTF-16.
bool Holds(const std::string& bytes, const std::string& text) {
  return bytes.find(text) != std::string::npos || bytes.find(Wide(text)) != std::string::npos;
}

// Every value name and value under the key and its subkeys, as stored (UTF-16
// names, raw data).
void ReadTree(HKEY root, const std::wstring& path, std::string* out) {
  HKEY key;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  for (DWORD i = 0;; ++i) {
    wchar_t name[512];
    DWORD nameLength = 512;
    BYTE data[8192];
    DWORD dataSize = sizeof data;
    DWORD type = 0;
    if (RegEnumValueW(key, i, name, &nameLength, nullptr, &type, data, &dataSize) != ERROR_SUCCESS) break;
    out->append(reinterpret_cast<const char*>(name), nameLength * sizeof(wchar_t));
    out->append(reinterpret_cast<const char*>(data), dataSize);
  }
  for (DWORD i = 0;; ++i) {
    wchar_t name[512];
    DWORD nameLength = 512;
    if (RegEnumKeyExW(key, i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    ReadTree(root, path + L"\\" + name, out);
  }
  RegCloseKey(key);
}

class SecretsTest : public ConnectFixture {
 protected:
  SecretsTest() : ConnectFixture("rel_secret", "127.0.1"), password_(FreshPassword(1)), wrong_(FreshPassword(2)) {
    identity_.users["dbadmin"] = agentsim::Account{password_};
  }

  // The console process's command line: the server, the mode, the password masked.
  std::string ConsoleCommand(int mode) const {
    std::string masked;
    char hex[3];
    for (char c : password_) {
      wsprintfA(hex, "%02x", static_cast<unsigned char>(c ^ kMaskHex));
      masked += hex;
    }
    return "\"" + BuildFolderPath("agent_secrets_child.exe") + "\" " + name_ + " " + std::to_string(mode) + " " +
           masked;
  }

  // The user at the login dialog: a wrong password (its refusal dismissed),
  // then the right one, saved for future sessions.
  void PlayTheUser() {
    HWND dialog = WaitForDialog("User Login", 30000);
    ASSERT_NE(nullptr, dialog);
    SendDlgItemMessageA(dialog, 1080, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("dbadmin"));
    SendDlgItemMessageA(dialog, 1081, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wrong_.c_str()));
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    HWND refusal = WaitForDialog("User Login Failure", 30000);
    ASSERT_NE(nullptr, refusal);
    PostMessageA(refusal, WM_COMMAND, IDOK, 0);
    for (int i = 0; i < 250 && IsWindow(refusal); ++i) Sleep(20);
    SendDlgItemMessageA(dialog, 1081, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(password_.c_str()));
    SendDlgItemMessageA(dialog, 1083, BM_SETCHECK, BST_CHECKED, 0);
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
  }

  void ExpectNoPasswordIn(const std::string& bytes, const char* where) {
    EXPECT_FALSE(Holds(bytes, password_)) << "the password in plain text in " << where;
    EXPECT_FALSE(Holds(bytes, wrong_)) << "the refused password in plain text in " << where;
  }

  std::string password_;
  std::string wrong_;
};

TEST_F(SecretsTest, NoPasswordInTheLogTheRegistryOrOnTheWireAndNoneLeftInTheConsolesMemory) {
  // With the saved login. Without a handshake after the login, nothing of the
  // connect writes over the stack where the login held the password, so the
  // search would find it there if it were not wiped.
  identity_.offersHandshake = false;
  Reinstall();
  SaveLogin("dbadmin", password_.c_str(), "p");
  ChildRun saved = RunWithOutput(ConsoleCommand(2), nullptr);
  EXPECT_NE(std::string::npos, saved.output.find("connect 0 status 0,")) << saved.output;
  EXPECT_EQ(0u, saved.exitCode) << "copies of the password left in memory:\n" << saved.output;

  // Through the login dialog, the password saved at the end.
  identity_.offersHandshake = true;
  Reinstall();
  VdrlRegNetrcRemove(host_.c_str());
  ChildRun dialog = RunWithOutput(ConsoleCommand(0), [&] { PlayTheUser(); });
  EXPECT_NE(std::string::npos, dialog.output.find("connect 0 status 0,")) << dialog.output;
  EXPECT_EQ(0u, dialog.exitCode) << "copies of the password left in memory:\n" << dialog.output;
  EXPECT_NE(std::string::npos, dialog.output.find("hit ANSI")) << "the search finds the copy the agent keeps:\n"
                                                               << dialog.output;
  NetrcEntry entry = ReadLogin();
  EXPECT_STREQ("dbadmin", entry.user) << "the dialog saved the login";
  EXPECT_EQ(password_, std::string(entry.password)) << "the saved login gives the password back";
  SecureZeroMemory(&entry, sizeof entry);

  std::ifstream log("client.log", std::ios::binary);
  ExpectNoPasswordIn(std::string(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()), "client.log");
  std::string registry;
  ReadTree(HKEY_CURRENT_USER, L"Software\\Vendrel", &registry);
  ReadTree(HKEY_LOCAL_MACHINE, L"Software\\Vendrel", &registry);
  EXPECT_NE(std::string::npos, registry.find(Wide("dbadmin"))) << "the search reads the saved login";
  ExpectNoPasswordIn(registry, "the registry");
  std::string wire = sim_.ReceivedBytes();
  EXPECT_NE(std::string::npos, wire.find("dbadmin")) << "the search sees the login messages";
  ExpectNoPasswordIn(wire, "the bytes sent to the Server Agent");
}

}  // namespace
