// A run that waits in a call that does not return: a file-system call on
// a FUSE file system (bindfs) mounted inside the tree, its server stopped;
// a write of the record to a reader that never reads. The signals and
// keys that end a run must end this one too, with the terminal put back,
// though the call never returns.
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "tmux/terminal_fixture.h"

namespace {
// How the run is told to end: a signal sent, or a key typed.
struct Ending {
  const char* name;
  int signal;       // sent with kill, or raised by the key
  const char* key;  // nullptr: sent with kill
};

void PrintTo(const Ending& ending, std::ostream* out) { *out << ending.name; }

class HungFileSystemTest : public TerminalTest,
                           public ::testing::WithParamInterface<Ending> {
 protected:
  void SetUp() override {
    TerminalTest::SetUp();
    if (RunAndRead("command -v bindfs").empty()) {
      GTEST_SKIP() << "bindfs is not installed";
    }
    served_ = base_ + "/served";
    mountPoint_ = drive_ + "/mounted";
    ASSERT_EQ(mkdir(served_.c_str(), 0755), 0);
    std::ofstream(served_ + "/inside.bak");
    MakeDirectory("mounted");
    server_ = fork();
    if (server_ == 0) {
      // Should this test die, the server goes too: a stopped server would
      // leave its mount hanging whoever looks into it.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      execlp("bindfs", "bindfs", "-f", served_.c_str(), mountPoint_.c_str(),
             nullptr);
      _exit(127);
    }
    if (!Eventually([&] { return Mounted(); })) {
      GTEST_SKIP() << "bindfs could not mount (no FUSE here?)";
    }
    ASSERT_EQ(kill(server_, SIGSTOP), 0);
  }

  void TearDown() override {
    if (server_ > 0) {
      kill(server_, SIGCONT);
      run_.reset();
      RunAndRead("fusermount -u " + Quoted(mountPoint_) +
                 " 2>&1 || umount -l " + Quoted(mountPoint_) + " 2>&1");
      kill(server_, SIGTERM);
      waitpid(server_, nullptr, 0);
    }
    TerminalTest::TearDown();
  }

  // Read from the mount table: a look at the mount point itself would
  // leave its attributes cached, and the program would not wait.
  bool Mounted() const {
    std::ifstream mounts("/proc/self/mounts");
    for (std::string device, point; mounts >> device >> point;) {
      if (point == mountPoint_) return true;
      mounts.ignore(4096, '\n');
    }
    return false;
  }

  // Waits until the program waits on the stopped server.
  static bool WaitsOnTheServer(pid_t pid) {
    return Eventually([&] {
      std::ifstream wchan("/proc/" + std::to_string(pid) + "/wchan");
      std::string function;
      wchan >> function;
      return function.find("request_wait_answer") != std::string::npos ||
             function.find("fuse") != std::string::npos;
    });
  }

  // Whether the process has ended (a zombie counts: it runs no more).
  static bool Ended(pid_t pid) {
    const char state = ProcessState(pid);
    return state == 'Z' || state == '?';
  }

  // Starts the run, waits until it waits on the stopped server, and ends
  // it as the parameter says.
  void EndsTheRun(const std::vector<std::string>& arguments) {
    const Ending ending = GetParam();
    MakeFile("a.bak");
    TmuxRun& run = Start(arguments);
    const pid_t pid = run.ProgramPid();
    ASSERT_TRUE(WaitsOnTheServer(pid)) << run.Screen();
    if (ending.key != nullptr) {
      run.Press({ending.key});
    } else {
      ASSERT_EQ(kill(pid, ending.signal), 0);
    }
    ASSERT_TRUE(Eventually([&] { return Ended(pid); })) << run.Screen();
    ExpectCleanEnd(128 + ending.signal);
    // Behind a mount point: never entered, never touched.
    EXPECT_EQ(access((served_ + "/inside.bak").c_str(), F_OK), 0);
  }

  std::string served_;
  std::string mountPoint_;
  pid_t server_ = -1;
};

TEST_P(HungFileSystemTest, EndsTheRunThatWaitsOnIt) { EndsTheRun({"/b"}); }

// With threads reading listings ahead beside the walk, the run ends
// alike, and none of them outlives it.
TEST_P(HungFileSystemTest, EndsTheRunReadingAheadThatWaitsOnIt) {
  EndsTheRun({"/b", "--jobs", "4"});
}

TEST_F(TerminalTest, ARunBlockedWritingItsRecordEnds) {
  MakeManyFiles(2, 1000);  // a record longer than a pipe holds
  const std::string fifo = base_ + "/record";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // A reader that never reads.
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  TmuxRun& run = Start({"/b"}, "> " + Quoted(fifo));
  const pid_t pid = run.ProgramPid();
  ASSERT_TRUE(Eventually([&] {
    std::ifstream wchan("/proc/" + std::to_string(pid) + "/wchan");
    std::string function;
    wchan >> function;
    return function.find("pipe_write") != std::string::npos;
  })) << run.Screen();
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  ASSERT_TRUE(Eventually([&] {
    const char state = ProcessState(pid);
    return state == 'Z' || state == '?';
  })) << run.Screen();
  ExpectCleanEnd(128 + SIGTERM);
  EXPECT_GT(FilesLeft(), 0);
  close(reader);
}

INSTANTIATE_TEST_SUITE_P(SignalsAndKeys, HungFileSystemTest,
                         ::testing::Values(Ending{"SIGTERM", SIGTERM, nullptr},
                                           Ending{"SIGHUP", SIGHUP, nullptr},
                                           Ending{"SIGINT", SIGINT, nullptr},
                                           Ending{"CtrlBackslash", SIGQUIT,
                                                  "C-\\"},
                                           Ending{"CtrlC", SIGINT, "C-c"}),
                         [](const ::testing::TestParamInfo<Ending>& info) {
                           return std::string(info.param.name);
                         });
}  // namespace
