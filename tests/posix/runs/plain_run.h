// Runs the program without a terminal, as cron or a script would: in a
// session of its own, in a given directory, with standard input from a
// file and standard output and error into one.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <string>
#include <vector>

// In a child process: becomes the program (vume, or a test build of it)
// with these arguments.
[[noreturn]] void ExecProgram(const std::vector<std::string>& arguments,
                              const char* program = VUME_PROGRAM);

// A run without a terminal and what it is handed.
struct PlainStart {
  std::string directory;  // where it runs ($PWD too)
  std::vector<std::string> arguments;
  const char* program = VUME_PROGRAM;
  std::string input = "/dev/null";
  std::string output;  // a file, emptied first; "" for a closed one
  std::string errors;  // a file, emptied first; "" for output's
  std::vector<std::string> environment;  // "NAME=value" settings
  std::vector<int> ignored;              // signals ignored from the start
  rlim_t fileSizeLimit = 0;              // ulimit -f in bytes; 0: none
  // The user (and group) it runs as, when not -1: the test must be root.
  uid_t user = static_cast<uid_t>(-1);
};
// Starts it in a session of its own, with no descriptor but the three
// standard ones; the child's process id.
pid_t StartWithoutTerminal(const PlainStart& start);
// The exit status, or -1 when the program did not exit by itself.
// descriptorLimit: when not 0, the most descriptors the program may hold
// (as `ulimit -n` sets it).
int RunWithoutTerminal(const std::string& directory,
                       const std::vector<std::string>& arguments,
                       const std::string& inputPath,
                       const std::string& outputPath,
                       rlim_t descriptorLimit = 0);
// The whole text of a file.
std::string ReadWholeFile(const std::string& path);

// A fresh temporary folder for each test, holding the start directory
// (drive_) and room beside it (base_) for input, output and anything that
// must stay outside the drive.
class TemporaryDriveTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string base_;
  std::string drive_;
};
