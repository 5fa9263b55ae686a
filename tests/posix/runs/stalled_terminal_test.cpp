// A run on a terminal that stops reading, as a hung emulator or a stalled
// remote connection leaves it: the run's writes wait, and a signal that
// ends the run still ends it, though its last words can no longer go out.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "patience.h"
#include "process_watch.h"
#include "runs/plain_run.h"

namespace {
using test_support::WaitUntil;

class StalledTerminalTest : public TemporaryDriveTest {
 protected:
  void TearDown() override {
    if (child_ > 0) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    if (terminal_ >= 0) close(terminal_);
    TemporaryDriveTest::TearDown();
  }

  void MakeFiles(int directories, int filesEach) const {
    for (int d = 0; d < directories; ++d) {
      const std::string directory = drive_ + "/d" + std::to_string(d);
      std::filesystem::create_directory(directory);
      for (int f = 0; f < filesEach; ++f) {
        std::ofstream(directory + "/f" + std::to_string(f) + ".bak");
      }
    }
  }

  size_t FilesLeft() const {
    size_t count = 0;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(drive_)) {
      count += entry.is_regular_file() ? 1 : 0;
    }
    return count;
  }

  // Starts the program on a pseudo-terminal of its own, with every signal
  // as a shell leaves it.
  void Start(const std::vector<std::string>& arguments) {
    child_ = forkpty(&terminal_, nullptr, nullptr, nullptr);
    if (child_ != 0) return;
    for (int signal = 1; signal < NSIG; ++signal) ::signal(signal, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    setenv("TERM", "xterm", 1);
    if (chdir(drive_.c_str()) != 0) _exit(127);
    ExecProgram(arguments);
  }

  // Reads what the program writes until text comes.
  bool ReadUntil(const std::string& text) {
    std::string written;
    bool failed = false;
    WaitUntil([&] {
      struct pollfd readable = {terminal_, POLLIN, 0};
      if (poll(&readable, 1, 0) < 0) failed = true;
      char chunk[4096];
      const ssize_t got = !failed && (readable.revents & POLLIN) != 0
                              ? read(terminal_, chunk, sizeof chunk)
                              : 0;
      if (got < 0) failed = true;
      if (got > 0) written.append(chunk, static_cast<size_t>(got));
      return failed || written.find(text) != std::string::npos;
    });
    return !failed && written.find(text) != std::string::npos;
  }

  // Waits until the run's writes wait for the terminal, which nobody
  // reads; false when they never do.
  bool WaitUntilStuck() const {
    return WaitUntil([&] { return test_support::WaitsToWrite(child_); });
  }

  // The wait status of the run; false when it never ends.
  bool WaitForEnd(int& status) {
    if (!WaitUntil([&] { return waitpid(child_, &status, WNOHANG) != 0; })) {
      return false;
    }
    child_ = -1;
    return true;
  }

  pid_t child_ = -1;
  int terminal_ = -1;
};

TEST_F(StalledTerminalTest, ASignalEndsARunWhoseTerminalNobodyReads) {
  MakeFiles(10, 1000);
  Start({"/b"});
  ASSERT_GT(child_, 0);
  ASSERT_TRUE(ReadUntil("VUMED"));
  // From here on nobody reads: the terminal fills and the run waits.
  ASSERT_TRUE(WaitUntilStuck()) << "the run did not wait for its terminal";
  ASSERT_EQ(kill(child_, SIGINT), 0);
  int status = 0;
  ASSERT_TRUE(WaitForEnd(status)) << "the run did not end";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
  EXPECT_GT(FilesLeft(), 0u);
}
}  // namespace
