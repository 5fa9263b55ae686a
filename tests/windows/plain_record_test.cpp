// vume.exe without a console: the plain record on standard output, and
// the answers from standard input, one a line.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "harness/test_drive.h"

namespace {
constexpr DWORD kStoppedByCtrlC = 0xC000013A;

// Widens char by char, which is right for ASCII only; names beyond ASCII are written as wide
// literals instead.
std::wstring Wide(const std::string& text) {
  return std::wstring(text.begin(), text.end());
}

void MakeFile(const std::wstring& path) {
  // CREATE_NEW fails when the file is already there, so a leftover from an earlier run shows up as
  // a failure.
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
}

bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

struct VumeRun {
  DWORD status = 0;
  std::vector<std::string> lines;
};

// vume.exe with words, its standard input the text answers and its
// standard output a pipe read to the end; no console of its own.
VumeRun RunVume(const std::wstring& words, const std::string& answers) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE outRead, outWrite, inRead, inWrite;
  CreatePipe(&outRead, &outWrite, &inherit, 0);
  CreatePipe(&inRead, &inWrite, &inherit, 0);
  // The child must not inherit this side's pipe ends: holding a copy of inWrite, it would never
  // see its own input end.
  SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);
  DWORD written = 0;
  // Nobody reads the pipe yet, so the answers have to fit its buffer or this write would block.
  WriteFile(inWrite, answers.data(), static_cast<DWORD>(answers.size()),
            &written, nullptr);
  // Closing the only write end makes the child read end of input right after the last answer.
  CloseHandle(inWrite);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = inRead;
  startup.hStdOutput = outWrite;
  startup.hStdError = outWrite;
  PROCESS_INFORMATION process = {};
  std::wstring line = L"vume " + words;
  EXPECT_TRUE(CreateProcessW(Wide(VUME_EXE).c_str(), line.data(), nullptr,
                             nullptr, TRUE, DETACHED_PROCESS, nullptr, nullptr,
                             &startup, &process));
  // While a write end stays open here, the read loop below could not see the output end.
  CloseHandle(outWrite);
  CloseHandle(inRead);
  std::string output;
  char buffer[4096];
  DWORD read = 0;
  // Output is drained before the wait, since a child blocked on a full pipe would never exit.
  while (ReadFile(outRead, buffer, sizeof buffer, &read, nullptr) && read > 0)
    output.append(buffer, read);
  CloseHandle(outRead);
  WaitForSingleObject(process.hProcess, 30000);
  VumeRun run;
  GetExitCodeProcess(process.hProcess, &run.status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  // Splits at CR LF: "a\r\n\r\nb" gives "a", "" and "b". A CR LF at the very end adds no empty
  // line, and a last line without one is kept.
  for (size_t start = 0; start < output.size();) {
    size_t end = output.find("\r\n", start);
    if (end == std::string::npos) end = output.size();
    run.lines.push_back(output.substr(start, end - start));
    start = end + 2;
  }
  return run;
}

class PlainRecord : public testing::Test {
 protected:
  void SetUp() override {
    const wintest::TestDrive drive =
        wintest::DriveFromEnvironment("VUME_TEST_DRIVE");
    const std::string name =
        testing::UnitTest::GetInstance()->current_test_info()->name();
    // Each test works in a folder named after itself, so the tests can share a drive; the folder
    // must not exist beforehand.
    root_ = drive.Root() + Wide(name);
    ASSERT_TRUE(CreateDirectoryW(root_.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW((root_ + L"\\sub").c_str(), nullptr));
    MakeFile(root_ + L"\\a.bak");
    MakeFile(root_ + L"\\sub\\\u65e5\u672c.bak");
  }
  std::wstring root_;
};

std::string Utf8(const std::wstring& text) {
  return std::string(text.begin(), text.end());
}

TEST_F(PlainRecord, ADryRunListsEveryLineAsText) {
  const VumeRun run = RunVume(L"\"" + root_ + L"\" /n", "");
  EXPECT_EQ(run.status, 0u);
  const std::string root = Utf8(root_);
  const std::vector<std::string> tail = {
      root + "\\",
      root + "\\a.bak   \u00b7\u00b7\u00b7 would be VUMED \u00b7\u00b7\u00b7",
      root + "\\sub",
      root +
          "\\sub\\\u65e5\u672c.bak   \u00b7\u00b7\u00b7 would be VUMED "
          "\u00b7\u00b7\u00b7",
  };
  // The two extra lines keep the banner check at index 1 clear of the tail: with four tail lines,
  // at least six are needed.
  ASSERT_GE(run.lines.size(), tail.size() + 2);
  EXPECT_EQ(run.lines[1], "Vume 1.60");
  const std::vector<std::string> last(run.lines.end() - tail.size(),
                                      run.lines.end());
  EXPECT_EQ(last, tail);
  EXPECT_TRUE(Exists(root_ + L"\\a.bak"));
}

TEST_F(PlainRecord, AnswersComeFromStandardInputAndItsEndStopsTheRun) {
  // One answer for two .bak files: the "y" goes to a.bak, and the next read meets the end of
  // input.
  const VumeRun run = RunVume(L"\"" + root_ + L"\\*.bak\"", "y\r\n");
  EXPECT_EQ(run.status, kStoppedByCtrlC);
  EXPECT_FALSE(Exists(root_ + L"\\a.bak"));
  EXPECT_TRUE(Exists(root_ + L"\\sub\\\u65e5\u672c.bak"));
  ASSERT_FALSE(run.lines.empty());
  const std::string root = Utf8(root_);
  EXPECT_NE(std::find(run.lines.begin(), run.lines.end(),
                      "\u00bb\u00bb\u00bb Erase " + root +
                          "\\a.bak ? [Y/N] y  \u00bb\u00bb\u00bb VUMED "
                          "\u00ab\u00ab\u00ab"),
            run.lines.end());
}
}  // namespace
