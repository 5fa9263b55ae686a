/*
 * Starts a program in a forked child that is set up fully before execv replaces it, and gives
 * tests a temporary folder to run it in. One starter returns the child's process id at once and
 * leaves the waiting to its caller; the other waits and returns the exit status. Setup steps that
 * are checked end the child with a status from 124 to 127, which the parent sees like a status of
 * the program itself.
 */
#include "runs/plain_run.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

void ExecProgram(const std::vector<std::string>& arguments,
                 const char* program) {
  std::vector<char*> argv{const_cast<char*>(program)};
  for (const std::string& argument : arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  execv(program, argv.data());
  // Reached only when execv fails, since a successful one does not return.
  _exit(127);
}

namespace {
int OpenForWriting(const std::string& path) {
  return open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
}
}  // namespace

pid_t StartWithoutTerminal(const PlainStart& start) {
  const pid_t child = fork();
  if (child != 0) return child;
  setsid();
  if (chdir(start.directory.c_str()) != 0) _exit(126);
  setenv("PWD", start.directory.c_str(), 1);
  for (const std::string& setting : start.environment) {
    // putenv keeps the pointer itself, so the strings must live until execv; the child's copy of
    // start does.
    putenv(const_cast<char*>(setting.c_str()));
  }
  const int input = open(start.input.c_str(), O_RDONLY);
  const int output = start.output.empty() ? -1 : OpenForWriting(start.output);
  const int errors =
      start.errors.empty() ? output : OpenForWriting(start.errors);
  dup2(input, STDIN_FILENO);
  // Closed only after the opens above: they take the lowest free number and could otherwise land
  // on descriptor 1.
  if (output < 0) close(STDOUT_FILENO);
  if (output >= 0) dup2(output, STDOUT_FILENO);
  if (errors >= 0) dup2(errors, STDERR_FILENO);
  close_range(3, ~0U, 0);
  // An ignored signal stays ignored across execv, whereas a handler would be reset.
  for (const int signal : start.ignored) ::signal(signal, SIG_IGN);
  const struct rlimit size = {start.fileSizeLimit, start.fileSizeLimit};
  if (start.fileSizeLimit != 0 && setrlimit(RLIMIT_FSIZE, &size) != 0) {
    _exit(125);
  }
  // Groups go first, because after setuid the process no longer has the right to change them.
  if (start.user != static_cast<uid_t>(-1) &&
      (setgroups(0, nullptr) != 0 || setgid(start.user) != 0 ||
       setuid(start.user) != 0)) {
    _exit(124);
  }
  ExecProgram(start.arguments, start.program);
}

int RunWithoutTerminal(const std::string& directory,
                       const std::vector<std::string>& arguments,
                       const std::string& inputPath,
                       const std::string& outputPath, rlim_t descriptorLimit) {
  const pid_t child = fork();
  if (child == 0) {
    setsid();
    if (chdir(directory.c_str()) != 0) _exit(126);
    setenv("PWD", directory.c_str(), 1);
    const int input = open(inputPath.c_str(), O_RDONLY);
    dup2(input, STDIN_FILENO);
    close(input);
    const int output =
        open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(output, STDOUT_FILENO);
    dup2(output, STDERR_FILENO);
    close(output);
    // Only standard input, output and error: none the test runner left.
    close_range(3, ~0U, 0);
    const struct rlimit limit = {descriptorLimit, descriptorLimit};
    if (descriptorLimit != 0 && setrlimit(RLIMIT_NOFILE, &limit) != 0) {
      _exit(125);
    }
    ExecProgram(arguments);
  }
  int status = -1;
  waitpid(child, &status, 0);
  // An exit with 3 gives 3; death by a signal gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadWholeFile(const std::string& path) {
  // A file that cannot be opened reads as "", just like an empty one.
  std::stringstream text;
  text << std::ifstream(path).rdbuf();
  return text.str();
}

void TemporaryDriveTest::SetUp() {
  // A writable array, as mkdtemp puts the chosen name over the X's.
  char pattern[] = "/tmp/vume-plain-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  base_ = pattern;
  drive_ = base_ + "/drive";
  ASSERT_TRUE(std::filesystem::create_directory(drive_));
}

void TemporaryDriveTest::TearDown() { std::filesystem::remove_all(base_); }
