/*
 * Gives each test its own directory under /tmp, with the tree the program works on beside the
 * records of its run, and removes both afterwards. A test fills the tree, calls Start, follows the
 * questions on the screen and then checks how the run ended. One run exists at a time, held in
 * run_, so the waiting and checking methods need a Start before them.
 */
#include "tmux/terminal_fixture.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {
constexpr char kQuestionEnd[] = " ? [Y/N]";
constexpr char kQuestionStart[] = "Erase ";

// Where each thread of a process waits, for a run that did not end.
std::string WhereThreadsWait(pid_t pid) {
  // The error code makes a process that is already gone give an empty string here, not an
  // exception.
  std::string where;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    std::ifstream channel(task.path() / "wchan");
    std::string name((std::istreambuf_iterator<char>(channel)), {});
    where += task.path().filename().string() + ": " + name + "\n";
  }
  return where;
}
}  // namespace

// The search moves on by one character, so overlapping matches count: "aa" stands twice in "aaa".
int CountOf(const std::string& screen, const std::string& text) {
  int count = 0;
  for (size_t at = screen.find(text); at != std::string::npos;
       at = screen.find(text, at + 1)) {
    ++count;
  }
  return count;
}

std::string HostPathOf(const std::string& shownPath) {
  return shownPath.compare(0, 2, "./") == 0 ? shownPath.substr(2) : shownPath;
}

void TerminalTest::SetUp() {
  // mkdtemp writes the final name into this array, so it cannot be a string literal.
  char pattern[] = "/tmp/vume-terminal-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  base_ = pattern;
  drive_ = base_ + "/drive";
  state_ = base_ + "/state";
  ASSERT_EQ(mkdir(drive_.c_str(), 0755), 0);
  ASSERT_EQ(mkdir(state_.c_str(), 0755), 0);
}

void TerminalTest::TearDown() {
  // The run goes before the directories it was started with.
  run_.reset();
  std::filesystem::remove_all(base_);
}

void TerminalTest::MakeFile(const std::string& relative, int mode) const {
  const std::string path = drive_ + "/" + relative;
  const int fd = open(path.c_str(), O_CREAT | O_WRONLY, mode);
  ASSERT_GE(fd, 0) << path;
  close(fd);
  // The umask cuts the mode given to open: 0666 under 022 would become 0644. chmod sets it in
  // full, also on a file that already existed.
  ASSERT_EQ(chmod(path.c_str(), static_cast<mode_t>(mode)), 0);
}

void TerminalTest::MakeDirectory(const std::string& relative) const {
  ASSERT_EQ(mkdir((drive_ + "/" + relative).c_str(), 0755), 0);
}

bool TerminalTest::Exists(const std::string& relative) const {
  return access((drive_ + "/" + relative).c_str(), F_OK) == 0;
}

void TerminalTest::MakeManyFiles(int directories, int filesEach) const {
  for (int d = 0; d < directories; ++d) {
    std::string directory = "d";
    directory += std::to_string(d);
    MakeDirectory(directory);
    for (int f = 0; f < filesEach; ++f) {
      std::ofstream(drive_ + "/" + directory + "/f" + std::to_string(f) +
                    ".bak");
    }
  }
}

int TerminalTest::FilesLeft() const {
  int left = 0;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(drive_)) {
    left += entry.is_regular_file() ? 1 : 0;
  }
  return left;
}

TmuxRun& TerminalTest::Start(const std::vector<std::string>& arguments,
                             const std::string& redirect, int columns) {
  TmuxRun::Options options;
  options.arguments = arguments;
  options.redirect = redirect;
  options.columns = columns;
  return Start(options);
}

TmuxRun& TerminalTest::Start(const TmuxRun::Options& options) {
  // Destroys the earlier run before its records are cleared; a reference from an earlier Start is
  // invalid from here on.
  run_.reset();
  // What an earlier run in the same test recorded must not be taken for
  // this run's.
  std::filesystem::remove_all(state_);
  std::filesystem::create_directory(state_);
  run_ = std::make_unique<TmuxRun>(drive_, state_, options);
  return *run_;
}

std::string TerminalTest::WaitForQuestion(int n) const {
  std::string screen;
  // Keeps the very screen that met the count, so the parsing below cannot meet a later one with
  // fewer questions.
  if (!Eventually([&] {
        return CountOf(screen = run_->Screen(), kQuestionEnd) >= n;
      })) {
    ADD_FAILURE() << "question " << n << " never came:\n" << screen;
    return "";
  }
  size_t end = 0;
  for (int i = 0; i < n; ++i) end = screen.find(kQuestionEnd, end + 1);
  // Searches backwards from the nth question's end to its own "Erase "; sizeof counts the
  // terminating null, hence the 1. In "Erase ./a.bak ? [Y/N]" start is 6 and end 13, which gives
  // "./a.bak".
  const size_t start =
      screen.rfind(kQuestionStart, end) + sizeof kQuestionStart - 1;
  return screen.substr(start, end - start);
}

void TerminalTest::ExpectCleanEnd(int status) const {
  ASSERT_TRUE(run_->WaitForEnd())
      << "the run did not end; its threads wait in\n"
      << WhereThreadsWait(run_->ProgramPid()) << run_->Screen();
  EXPECT_EQ(run_->ExitStatus(), std::to_string(status)) << run_->Screen();
  // Two empty records would compare equal below and prove nothing.
  EXPECT_FALSE(run_->SettingsBefore().empty());
  EXPECT_EQ(run_->SettingsAfter(), run_->SettingsBefore())
      << "the terminal was not left as it was found";
}
