/*
 * Finds a test's drive through two environment variables, the letter under the given name and the
 * Linux folder under that name with _ROOT added, and starts Linux programs whose work on the drive
 * is then awaited by polling.
 */
#include "test_drive.h"

#include <windows.h>

#include <stdexcept>

namespace wintest {
namespace {
constexpr DWORD kPatience = 20000;  // ms
}  // namespace

TestDrive DriveFromEnvironment(const char* name) {
  char letter[8] = {};
  char root[MAX_PATH] = {};
  if (GetEnvironmentVariableA(name, letter, sizeof letter) == 0 ||
      GetEnvironmentVariableA((std::string(name) + "_ROOT").c_str(), root,
                              sizeof root) == 0)
    throw std::runtime_error(
        std::string(name) + " is not set: run under tests/windows/wine_run.sh");
  return TestDrive{static_cast<wchar_t>(letter[0]), root};
}

void RunLinux(const std::wstring& commandLine) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  // CreateProcessW may write into its command line buffer, so it gets a copy of the const string.
  std::wstring line = commandLine;
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &process))
    throw std::runtime_error("cannot start a Linux program");
  WaitForSingleObject(process.hProcess, kPatience);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

bool WaitForEntry(const std::wstring& path) {
  const DWORD start = GetTickCount();
  while (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
    // Unsigned subtraction keeps the elapsed time right even when GetTickCount wraps round to 0.
    if (GetTickCount() - start > kPatience) return false;
    Sleep(10);
  }
  return true;
}

}  // namespace wintest
