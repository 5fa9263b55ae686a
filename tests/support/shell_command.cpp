/*
 * Runs shell commands through popen and collects their standard output; standard error is not
 * captured. RunCommand and RunAndRead share one reader and differ only in whether a nonzero status
 * throws.
 */
#include "shell_command.h"

#include <stdio.h>
#include <sys/wait.h>

#include <stdexcept>

namespace test_support {

namespace {
// What command printed, and its exit status as pclose gives it.
std::string ReadAll(const std::string& command, int& status) {
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot run: " + command);
  std::string output;
  char buffer[4096];
  size_t count;
  // Appending by count keeps any zero bytes in the output.
  while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0)
    output.append(buffer, count);
  status = pclose(pipe);
  return output;
}
}  // namespace

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) {
    // A single quote cannot stand inside single quotes, so it closes them, adds an escaped quote
    // and reopens: it's becomes 'it'\''s'.
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string RunCommand(const std::string& command) {
  int status = 0;
  std::string output = ReadAll(command, status);
  if (status != 0) {
    // Shows -1 for a command that did not exit normally, such as one ended by a signal.
    throw std::runtime_error(
        "failed (status " +
        std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) +
        "): " + command);
  }
  return output;
}

std::string RunAndRead(const std::string& command) {
  int status = 0;
  return ReadAll(command, status);
}

}  // namespace test_support
