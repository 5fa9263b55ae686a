// How runs without a terminal end: the status of each ending, the signals,
// a standard output that fails, and the summary line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "patience.h"
#include "process_watch.h"
#include "runs/plain_run.h"

namespace {
// Every signal as a program finds it when started from a terminal's shell
// (default action, unblocked), whatever this test was started with (a
// shell's background job ignores SIGINT), except those ignored on purpose
// as nohup leaves SIGHUP.
void StartSignalsAfresh(const std::vector<int>& ignored) {
  for (int signal = 1; signal < NSIG; ++signal) ::signal(signal, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  for (const int signal : ignored) ::signal(signal, SIG_IGN);
}

// A run of the program in a session of its own (so no terminal), its
// standard input a pipe the test writes to and its standard output a file
// or whatever the test hands it.
class PlainStatusTest : public TemporaryDriveTest {
 protected:
  void SetUp() override {
    TemporaryDriveTest::SetUp();
    output_ = base_ + "/output";
  }
  void TearDown() override {
    if (input_ >= 0) close(input_);
    if (child_ > 0 && !exited_) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    TemporaryDriveTest::TearDown();
  }

  void MakeFile(const std::string& name) const {
    std::ofstream(drive_ + "/" + name);
  }
  bool Exists(const std::string& name) const {
    return std::filesystem::exists(drive_ + "/" + name);
  }

  // outputFd -1: the output file. ignored: signals ignored before the
  // program starts, as nohup leaves SIGHUP.
  void Start(const std::vector<std::string>& arguments, int outputFd = -1,
             const std::vector<int>& ignored = {},
             const char* program = VUME_PROGRAM) {
    // Emptied before the program starts: what an earlier run left there
    // must never be taken for what this one shows.
    if (outputFd < 0) std::ofstream(output_, std::ios::trunc);
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    child_ = fork();
    if (child_ == 0) {
      setsid();
      if (chdir(drive_.c_str()) != 0) _exit(126);
      dup2(pipeFds[0], STDIN_FILENO);
      close(pipeFds[1]);
      const int output =
          outputFd >= 0
              ? outputFd
              : open(output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(output, STDOUT_FILENO);
      StartSignalsAfresh(ignored);
      // SIGQUIT ends it as a signal that dumps core: no core is written.
      const struct rlimit noCore = {0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      ExecProgram(arguments, program);
    }
    close(pipeFds[0]);
    input_ = pipeFds[1];
  }

  void Type(const std::string& keys) const {
    ASSERT_EQ(write(input_, keys.data(), keys.size()),
              static_cast<ssize_t>(keys.size()));
  }

  std::string Output() const { return ReadWholeFile(output_); }

  // Waits until the output shows text; false when it never does.
  bool WaitForOutput(const std::string& text) const {
    return test_support::WaitUntil(
        [&] { return Output().find(text) != std::string::npos; });
  }

  // Waits for the program to end with its input still open; false when it
  // never does.
  bool WaitForExit() {
    return test_support::WaitUntil([&] {
      exited_ = exited_ || waitpid(child_, &status_, WNOHANG) == child_;
      return exited_;
    });
  }

  // Closes the input and waits: the status, or 128 + the signal that
  // ended the program, as a shell shows it.
  int Finish() {
    close(input_);
    input_ = -1;
    if (!exited_) waitpid(child_, &status_, 0);
    exited_ = false;
    child_ = -1;
    signalled_ = WIFSIGNALED(status_);
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
  }

  std::string output_;
  pid_t child_ = -1;
  int input_ = -1;
  int status_ = -1;
  bool exited_ = false;
  bool signalled_ = false;
};

TEST_F(PlainStatusTest, EachEndingHasItsStatus) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    const char* keys;  // typed once the question stands; "" for none
    int status;
  };
  const Case cases[] = {
      {"batch run", {"/b"}, "", 0},
      {"answered n", {"/e"}, "n\n", 0},
      {"help request", {"/?"}, "", 0},
      {"refused command line", {".exe", "/b"}, "", 3},
      {"start directory missing", {"D:\\", "/b"}, "", 2},
      {"Ctrl-C at the question", {"/e"}, "\x03\n", 130},
      // The end of the input stops the run as Ctrl-C does.
      {"input ends at the question", {"/e"}, "", 130},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeFile("a.bak");
    Start(c.arguments);
    if (c.arguments[0] == "/e") {
      ASSERT_TRUE(WaitForOutput("? [Y/N] ")) << Output();
      Type(c.keys);
    }
    EXPECT_EQ(Finish(), c.status) << Output();
    EXPECT_FALSE(signalled_);
  }
}

// Input that never ends a line (/dev/zero never blocks and holds no line
// feed) gives no answers: the question ends the run as the end of the
// input does, instead of reading on at full speed.
TEST_F(PlainStatusTest, InputWithoutLinesEndsTheRun) {
  MakeFile("a.bak");
  PlainStart start;
  start.directory = drive_;
  start.arguments = {"/e"};
  start.input = "/dev/zero";
  start.output = output_;
  child_ = StartWithoutTerminal(start);
  ASSERT_TRUE(WaitForExit()) << Output();
  EXPECT_EQ(Finish(), 130) << Output();
  EXPECT_TRUE(Exists("a.bak"));
  EXPECT_NE(Output().find("? [Y/N] \nstopped: 0 files deleted"),
            std::string::npos)
      << Output();
}

TEST_F(PlainStatusTest, AFailedDeletionEndsWithStatusOne) {
  MakeFile("a.bak");
  Start({"/e"});
  ASSERT_TRUE(WaitForOutput("? [Y/N] ")) << Output();
  // The file the question names is gone when the answer comes.
  std::filesystem::remove(drive_ + "/a.bak");
  Type("y\n");
  EXPECT_EQ(Finish(), 1) << Output();
  EXPECT_NE(Output().find("ERROR erasing this file!"), std::string::npos);
  EXPECT_NE(Output().find("\n0 files deleted, 0 kept, 1 failed, 0 directories "
                          "passed over\n"),
            std::string::npos)
      << Output();
}

TEST_F(PlainStatusTest, ABackupWrittenAnewWhileItsQuestionWaitsIsKept) {
  // An editor rewriting its backup removes it and writes it again; ext4
  // then gives the new file the removed one's inode number. Only a try
  // where it did so tells anything, so the run is repeated until one does.
  constexpr int kTries = 20;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    MakeFile("a.bak");
    Start({"/e"});
    ASSERT_TRUE(WaitForOutput("? [Y/N] ")) << Output();
    struct stat shown;
    ASSERT_EQ(lstat((drive_ + "/a.bak").c_str(), &shown), 0);
    ASSERT_EQ(unlink((drive_ + "/a.bak").c_str()), 0);
    MakeFile("a.bak");
    struct stat written;
    ASSERT_EQ(lstat((drive_ + "/a.bak").c_str(), &written), 0);
    Type("y\n");
    const int status = Finish();
    if (written.st_ino != shown.st_ino) continue;  // told apart anyway
    EXPECT_EQ(status, 1) << Output();
    EXPECT_NE(Output().find("ERROR erasing this file!"), std::string::npos)
        << Output();
    EXPECT_TRUE(Exists("a.bak")) << "the file never shown was deleted";
    return;
  }
  GTEST_SKIP() << "the file system under /tmp never gave the new file the "
                  "removed one's inode number in "
               << kTries << " tries; the drive's own test covers the check";
}

TEST_F(PlainStatusTest, TheSummaryClosesEveryWalkAStoppedOneWithItsCounts) {
  struct Case {
    std::vector<std::string> arguments;
    const char* keys;
    const char* summary;  // nullptr: none
  };
  const Case cases[] = {
      {{"/e"},
       "y\nn\n",
       "1 file deleted, 1 kept, 0 failed, 0 directories passed "
       "over\n"},
      {{".tmp", "/b"}, "", "no files with the extension TMP\n"},
      {{"."}, "", "no files without an extension\n"},
      // Stopped: what it did so far, on a line of its own below the
      // question, and nothing of what it left.
      {{"/e"},
       "\x03\n",
       "? [Y/N] \nstopped: 0 files deleted, 0 kept, 0 failed, 0 directories "
       "passed over\n"},
      {{"/e"},
       "n\n\x03\n",
       "? [Y/N] n\nstopped: 0 files deleted, 1 kept, 0 failed, 0 directories "
       "passed over\n"},
      {{"D:\\", "/b"}, "", nullptr},  // nothing could be searched
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0]);
    for (const char* name : {"a.bak", "b.bak"}) MakeFile(name);
    Start(c.arguments);
    if (*c.keys != 0) {
      ASSERT_TRUE(WaitForOutput("? [Y/N] ")) << Output();
      Type(c.keys);
    }
    Finish();
    const std::string output = Output();
    const bool hasSummary = output.find(" passed over") != std::string::npos ||
                            output.find("no files with") != std::string::npos;
    if (c.summary == nullptr) {
      EXPECT_FALSE(hasSummary) << output;
      continue;
    }
    const std::string summary = c.summary;
    ASSERT_GE(output.size(), summary.size());
    EXPECT_EQ(output.substr(output.size() - summary.size()), summary)
        << "the summary is the last line";
  }
}

// Also where no thread can be made: the run's own thread then takes the
// signals, so none of them is lost and only SIGKILL would end the run.
TEST_F(PlainStatusTest, ASignalEndsTheRunAsThatSignalWould) {
  struct Case {
    int signal;
    const char* program;
  };
  const Case cases[] = {
      {SIGTERM, VUME_PROGRAM},
      {SIGUSR1, VUME_PROGRAM},
      {SIGALRM, VUME_PROGRAM},
      {SIGINT, VUME_PROGRAM},
      {SIGPIPE, VUME_PROGRAM},
      {SIGTERM, VUME_THREADLESS_PROGRAM},
      {SIGHUP, VUME_THREADLESS_PROGRAM},
      {SIGINT, VUME_THREADLESS_PROGRAM},
      {SIGQUIT, VUME_THREADLESS_PROGRAM},
  };
  for (const auto& [signal, program] : cases) {
    SCOPED_TRACE(sigabbrev_np(signal));
    SCOPED_TRACE(program);
    MakeFile("a.bak");
    Start({"/e"}, -1, {}, program);
    ASSERT_TRUE(WaitForOutput("? [Y/N] ")) << Output();
    ASSERT_EQ(kill(child_, signal), 0);
    // The signal alone ends the run, before its input ends.
    ASSERT_TRUE(WaitForExit()) << Output();
    EXPECT_EQ(Finish(), 128 + signal);
    EXPECT_TRUE(signalled_);
    // What the run did, on a line of its own right below the question
    // (and the break's ^C, when the break came while the question was
    // being read).
    const std::string stopped =
        "\nstopped: 0 files deleted, 0 kept, 0 failed, 0 directories passed "
        "over\n";
    const std::string output = Output();
    const size_t line = output.rfind(stopped);
    ASSERT_NE(line, std::string::npos) << output;
    EXPECT_EQ(line + stopped.size(), output.size()) << output;
    const std::string before = output.substr(0, line);
    EXPECT_TRUE(before.ends_with("? [Y/N] ") || before.ends_with("? [Y/N] ^C"))
        << output;
    EXPECT_TRUE(Exists("a.bak"));
  }
}

TEST_F(PlainStatusTest, ASignalIgnoredAtStartStaysIgnored) {
  MakeFile("a.bak");
  Start({"/e"}, -1, {SIGHUP});
  ASSERT_TRUE(WaitForOutput("? [Y/N] ")) << Output();
  ASSERT_EQ(kill(child_, SIGHUP), 0);
  // Taken, and so ignored, before the answer comes.
  ASSERT_TRUE(test_support::WaitUntil(
      [&] { return !test_support::SignalPending(child_, SIGHUP); }));
  Type("y\n");
  EXPECT_EQ(Finish(), 0) << Output();
  EXPECT_FALSE(Exists("a.bak"));
}

TEST_F(PlainStatusTest, AReaderThatQuitsEndsTheRunAsSigpipeWould) {
  MakeFile("a.bak");
  MakeFile("b.bak");
  int pipeFds[2];
  // The program must not hold the reading end itself.
  ASSERT_EQ(pipe2(pipeFds, O_CLOEXEC), 0);
  Start({"/e"}, pipeFds[1]);
  close(pipeFds[1]);
  // The reader takes the first question and goes.
  std::string read;
  char chunk[256];
  while (read.find("? [Y/N] ") == std::string::npos) {
    const ssize_t got = ::read(pipeFds[0], chunk, sizeof chunk);
    ASSERT_GT(got, 0) << read;
    read.append(chunk, static_cast<size_t>(got));
  }
  close(pipeFds[0]);
  Type("y\n");
  EXPECT_EQ(Finish(), 128 + SIGPIPE);
  EXPECT_TRUE(signalled_);
  // The answer's echo already fails: the run ends before it deletes
  // anything the record cannot show.
  EXPECT_TRUE(Exists("a.bak"));
  EXPECT_TRUE(Exists("b.bak"));
}

// A run whose standard output cannot be written says why on standard
// error and ends with 1 before the first file: a full device, a closed
// standard output, a file that may grow no further.
TEST_F(PlainStatusTest, AStandardOutputThatCannotBeWrittenEndsTheRun) {
  struct Case {
    const char* output;  // nullptr: closed
    const char* says;
  };
  const Case cases[] = {
      {"/dev/full",
       "vume: cannot write standard output: No space left on "
       "device\n"},
      {nullptr, "vume: cannot write standard output: Bad file descriptor\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    MakeFile("a.bak");
    MakeFile("b.bak");
    PlainStart start;
    start.directory = drive_;
    start.arguments = {"/b"};
    start.output = c.output == nullptr ? "" : c.output;
    start.errors = base_ + "/errors";
    child_ = StartWithoutTerminal(start);
    input_ = -1;
    ASSERT_TRUE(WaitForExit());
    EXPECT_EQ(Finish(), 1);
    EXPECT_FALSE(signalled_);
    EXPECT_EQ(ReadWholeFile(start.errors), c.says);
    // The banner's first flush fails: the run ends before the first file.
    EXPECT_TRUE(Exists("a.bak"));
    EXPECT_TRUE(Exists("b.bak"));
  }
}

// A record that stops taking lines part way (a file that may grow no
// further, as on a device that fills): every file deleted has its line in
// the record, and the run ends there, saying why.
TEST_F(PlainStatusTest, NoFileIsDeletedWithoutItsLineInTheRecord) {
  constexpr int kFiles = 600;
  // Appended, not "f" + a temporary: g++ 12 at -O3 warns wrongly
  // (-Wrestrict) about the insert operator+ makes of that.
  auto nameOf = [](int i) {
    std::string name = std::to_string(i);
    name.insert(name.begin(), 'f');
    return name += ".bak";
  };
  for (int i = 0; i < kFiles; ++i) MakeFile(nameOf(i));
  PlainStart start;
  start.directory = drive_;
  start.arguments = {"/b"};
  start.output = output_;
  start.errors = base_ + "/errors";
  start.ignored = {SIGXFSZ};  // the write fails instead
  start.fileSizeLimit = 10000;
  child_ = StartWithoutTerminal(start);
  input_ = -1;
  ASSERT_TRUE(WaitForExit());
  EXPECT_EQ(Finish(), 1);
  EXPECT_EQ(ReadWholeFile(start.errors),
            "vume: cannot write standard output: File too large\n");
  const std::string record = Output();
  int deleted = 0;
  for (int i = 0; i < kFiles; ++i) {
    const std::string name = nameOf(i);
    if (Exists(name)) continue;
    ++deleted;
    EXPECT_NE(record.find("./" + name + " "), std::string::npos)
        << name << " deleted without its line";
  }
  EXPECT_GT(deleted, 0);
  EXPECT_LT(deleted, kFiles);
}

// Memory that runs out at any point, from the very start, ends the run
// with its reason and status 1, never with an abort; with enough of it
// the run ends as any other.
TEST_F(PlainStatusTest, MemoryRunningOutAtTheStartIsTold) {
  MakeFile("a.bak");
  for (int allocations = 0; allocations < 1000; ++allocations) {
    SCOPED_TRACE(allocations);
    PlainStart start;
    start.directory = drive_;
    start.arguments = {"-n"};
    start.program = VUME_STARVED_PROGRAM;
    start.output = output_;
    start.errors = base_ + "/errors";
    start.environment = {std::string("VUME_TEST_ALLOCATIONS=")
                             .append(std::to_string(allocations))};
    child_ = StartWithoutTerminal(start);
    input_ = -1;
    ASSERT_TRUE(WaitForExit());
    const int status = Finish();
    EXPECT_FALSE(signalled_);
    if (status == 0) return;  // enough for the whole run
    EXPECT_EQ(status, 1);
    EXPECT_EQ(ReadWholeFile(start.errors), "vume: out of memory\n");
  }
  ADD_FAILURE() << "the run never had enough";
}
}  // namespace
