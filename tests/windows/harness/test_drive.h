// The drives of Wine's a test has to itself, made by wine_run.sh: empty
// folders, each a drive letter (VUME_TEST_DRIVE, VUME_OTHER_DRIVE), so a
// run starts at a drive's root as a PC's does and another volume is at
// hand. Linux programs run from here (Wine starts them as it starts
// Windows ones) make what a Windows program under Wine cannot: links.
#pragma once

#include <string>

namespace wintest {

struct TestDrive {
  wchar_t letter;
  std::string linuxRoot;  // the Linux path of its root folder
  // "X:\".
  std::wstring Root() const { return std::wstring(1, letter) + L":\\"; }
};

// name: VUME_TEST_DRIVE or VUME_OTHER_DRIVE. Throws when it is not set.
TestDrive DriveFromEnvironment(const char* name);

// Runs a Linux command line (no shell: a program and its words).
void RunLinux(const std::wstring& commandLine);
// Waits until path names an entry (a Linux program's work has landed),
// with a generous ceiling; false when it never did.
bool WaitForEntry(const std::wstring& path);

}  // namespace wintest
