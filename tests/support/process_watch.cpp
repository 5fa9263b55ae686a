/*
 * Answers questions about another process from text under /proc, and about a terminal from its
 * device. The two waiting checks first require the sleeping state, then look at which system call
 * the main thread is blocked in. Everything is read afresh on each call, so an answer is a
 * snapshot that may change at once.
 */
#include "process_watch.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace test_support {

namespace {
// A file that cannot be opened gives empty text, which the callers treat as no answer.
std::string ProcFile(pid_t pid, const char* name) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/" + name);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The system call the main thread waits in and its arguments, from
// /proc/PID/syscall ("7 0x7ffc... 0x2 0xffffffff ..."); empty while it
// runs or when there is no such process.
std::vector<unsigned long> BlockedCall(pid_t pid) {
  std::istringstream line(ProcFile(pid, "syscall"));
  std::vector<unsigned long> call;
  long number;
  // The word "running" fails to parse as a number, and a negative number means blocked outside a
  // system call.
  if (!(line >> number) || number < 0) return call;
  call.push_back(static_cast<unsigned long>(number));
  std::string argument;
  // Stops at the call number and its six arguments; the stack and instruction pointers that follow
  // are not wanted.
  while (call.size() < 7 && line >> argument) {
    call.push_back(std::stoul(argument, nullptr, 16));
  }
  return call;
}

// One field of /proc/PID/status as a number in hexadecimal (a signal set).
unsigned long long StatusMask(pid_t pid, const std::string& field) {
  std::istringstream status(ProcFile(pid, "status"));
  for (std::string line; std::getline(status, line);) {
    // Comparing the colon too makes the whole field name match, not just its beginning.
    if (line.compare(0, field.size() + 1, field + ":") == 0) {
      return std::stoull(line.substr(field.size() + 1), nullptr, 16);
    }
  }
  return 0;
}
}  // namespace

char ProcessState(pid_t pid) {
  const std::string text = ProcFile(pid, "stat");
  // The program name stands in parentheses and may itself hold blanks or ")", so the last ")" is
  // the one that ends it: "12 (a) b) S" gives S.
  const size_t close = text.rfind(')');
  return close == std::string::npos || close + 2 >= text.size()
             ? '?'
             : text[close + 2];
}

bool WaitsForInput(pid_t pid) {
  if (ProcessState(pid) != 'S') return false;
  const std::vector<unsigned long> call = BlockedCall(pid);
  if (call.size() < 7) return false;
  const unsigned long number = call[0];
  const unsigned long* arguments = &call[1];
  switch (number) {
    case SYS_read:
      return true;
    case SYS_ppoll:
      // A null timeout pointer means no time limit; select and pselect6 carry theirs as the fifth
      // argument.
      return arguments[2] == 0;
    case SYS_pselect6:
      return arguments[4] == 0;
#ifdef SYS_poll
    case SYS_poll:
      // Its timeout is an int: -1 waits for ever.
      return static_cast<int>(arguments[2]) < 0;
#endif
#ifdef SYS_select
    case SYS_select:
      return arguments[4] == 0;
#endif
  }
  return false;
}

bool WaitsToWrite(pid_t pid) {
  if (ProcessState(pid) != 'S') return false;
  const std::vector<unsigned long> call = BlockedCall(pid);
  return !call.empty() && call[0] == SYS_write;
}

bool SignalPending(pid_t pid, int signal) {
  // Signal 1 is bit 0, so signal 2 gives the mask 0x2.
  const unsigned long long bit = 1ULL << (signal - 1);
  // The first set is pending for the thread, the second for the whole process.
  return ((StatusMask(pid, "SigPnd") | StatusMask(pid, "ShdPnd")) & bit) != 0;
}

int BytesWaiting(const std::string& tty) {
  const int fd = open(tty.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return -1;
  int waiting = -1;
  if (ioctl(fd, FIONREAD, &waiting) != 0) waiting = -1;
  close(fd);
  return waiting;
}

}  // namespace test_support
