// Whole runs without a terminal, as from cron or a script: plain text on
// standard output, keys from standard input.
#include "runs/plain_run.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {
class PlainRunTest : public TemporaryDriveTest {
 protected:
  void MakeFile(const std::string& name) const {
    std::ofstream(drive_ + "/" + name);
  }
  bool Exists(const std::string& name) const {
    return std::filesystem::exists(drive_ + "/" + name);
  }

  // Runs the program in a session of its own (so no terminal), with input
  // as standard input; returns its exit status and keeps what it printed.
  int Run(const std::vector<std::string>& arguments, const std::string& input) {
    const std::string inputPath = base_ + "/input";
    const std::string outputPath = base_ + "/output";
    std::ofstream(inputPath) << input;
    const int status =
        RunWithoutTerminal(drive_, arguments, inputPath, outputPath);
    output_ = ReadWholeFile(outputPath);
    return status;
  }

  // What RunAsAnotherUser gives when it cannot become another user.
  static constexpr int kCannotChangeUser = 125;

  // Run, as a user other than root where the test runs as root: root
  // reads every directory whatever its mode says.
  int RunAsAnotherUser(const std::vector<std::string>& arguments) {
    if (geteuid() != 0) return Run(arguments, "");
    constexpr uid_t kNobody = 65534;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(base_)) {
      if (lchown(entry.path().c_str(), kNobody, kNobody) != 0) {
        return kCannotChangeUser;
      }
    }
    if (lchown(base_.c_str(), kNobody, kNobody) != 0) return kCannotChangeUser;
    const pid_t child = fork();
    if (child == 0) {
      if (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) ||
          setresuid(kNobody, kNobody, kNobody) != 0) {
        _exit(kCannotChangeUser);
      }
      _exit(Run(arguments, "") & 0xFF);
    }
    int status = -1;
    waitpid(child, &status, 0);
    output_ = ReadWholeFile(base_ + "/output");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string output_;
};

TEST_F(PlainRunTest, BatchRunFromCronGoesToItsEnd) {
  MakeFile("a.bak");
  MakeFile("b.txt");
  ASSERT_EQ(Run({"/b"}, ""), 0);
  EXPECT_NE(
      output_.find("./a.bak   \u00BB\u00BB\u00BB VUMED \u00AB\u00AB\u00AB\n"),
      std::string::npos)
      << output_;
  EXPECT_EQ(output_.find('\x1b'), std::string::npos) << "no control sequences";
  EXPECT_EQ(output_.find('\r'), std::string::npos);
  EXPECT_FALSE(Exists("a.bak"));
  EXPECT_TRUE(Exists("b.txt"));
}

TEST_F(PlainRunTest, TheEndOfTheInputAnswersLikeCtrlC) {
  MakeFile("a.bak");
  MakeFile("b.bak");
  // y answers the first question; the end of the input the second, and
  // the run ends as a Ctrl-C would end it.
  ASSERT_EQ(Run({"/e"}, "y"), 130);
  EXPECT_EQ(Exists("a.bak") + Exists("b.bak"), 1) << output_;
  EXPECT_NE(output_.find("? [Y/N] y  \u00BB\u00BB\u00BB VUMED"),
            std::string::npos);
  // The question stays unanswered; what the run did follows below it.
  const std::string end =
      " ? [Y/N] \nstopped: 1 file deleted, 0 kept, 0 failed, 0 directories "
      "passed over\n";
  ASSERT_GE(output_.size(), end.size());
  EXPECT_EQ(output_.substr(output_.size() - end.size()), end) << output_;
}

// The files asked about, in the order asked, each with what followed its
// question on the line ("y  »»» VUMED «««", "n" or "").
std::vector<std::pair<std::string, std::string>> Questions(
    const std::string& output) {
  std::vector<std::pair<std::string, std::string>> questions;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    const std::string erase = "Erase ./";
    const size_t name = line.find(erase);
    const size_t end = line.find(" ? [Y/N] ");
    if (name == std::string::npos || end == std::string::npos) continue;
    const size_t start = name + erase.size();
    questions.emplace_back(line.substr(start, end - start),
                           line.substr(end + 9));
  }
  return questions;
}

TEST_F(PlainRunTest, EachLineOfInputAnswersOneQuestion) {
  struct Case {
    const char* input;
    std::vector<bool> kept;  // per question, in the order asked
  };
  const Case cases[] = {
      {"y\nn\ny\n", {false, true, false}},          // line feeds answer nothing
      {"\nyes\nNo thanks\n", {true, false, true}},  // empty line: Enter
      {"\x1by\ny\nn\n", {true, false, true}},       // Alt-Y is no y
  };
  for (const Case& c : cases) {
    for (const char* name : {"a.bak", "b.bak", "c.bak"}) MakeFile(name);
    ASSERT_EQ(Run({"/e"}, c.input), 0);
    const auto questions = Questions(output_);
    ASSERT_EQ(questions.size(), 3u) << output_;
    for (size_t i = 0; i < questions.size(); ++i) {
      std::string host = questions[i].first;
      for (char& letter : host) letter = static_cast<char>(tolower(letter));
      EXPECT_EQ(Exists(host), c.kept[i]) << c.input << output_;
    }
  }
}

TEST_F(PlainRunTest, TheSummaryTellsWhatWasLeftAndWhyAndNothingFailed) {
  MakeFile("a.bak");
  MakeFile("ro.bak");
  ASSERT_EQ(chmod((drive_ + "/ro.bak").c_str(), 0444), 0);
  MakeFile(".hidden.bak");
  ASSERT_EQ(symlink("a.bak", (drive_ + "/link.bak").c_str()), 0);
  ASSERT_TRUE(std::filesystem::create_directory(drive_ + "/v1.2"));
  MakeFile("v1.2/y.bak");
  ASSERT_EQ(Run({"/b"}, ""), 0) << output_;
  EXPECT_NE(output_.find("\n1 file deleted, 0 kept, 0 failed, 0 directories "
                         "passed over; left: 3 protected files, 1 directory "
                         "with an extension (/e walks it)\n"),
            std::string::npos)
      << output_;
  EXPECT_TRUE(Exists("v1.2/y.bak"));
  // /e walks it; the rest stays all the same.
  ASSERT_EQ(Run({"/b", "/e"}, ""), 0) << output_;
  EXPECT_NE(output_.find("\n1 file deleted, 0 kept, 0 failed, 0 directories "
                         "passed over; left: 3 protected files\n"),
            std::string::npos)
      << output_;
  EXPECT_FALSE(Exists("v1.2/y.bak"));
}

TEST_F(PlainRunTest, ATreeDeeperThanADosPathIsWalkedToTheBottom) {
  // Twelve levels make a path far longer than DOS's 64 characters.
  std::string bottom;
  for (const char* level :
       {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta",
        "iota", "kappa", "lambda", "mu"}) {
    bottom += std::string(bottom.empty() ? "" : "/") + level;
  }
  ASSERT_TRUE(std::filesystem::create_directories(drive_ + "/" + bottom));
  MakeFile(bottom + "/a.bak");
  ASSERT_EQ(Run({"/b"}, ""), 0) << output_;
  EXPECT_NE(output_.find("1 file deleted, 0 kept, 0 failed"), std::string::npos)
      << output_;
  EXPECT_FALSE(Exists(bottom + "/a.bak")) << output_;
}

TEST_F(PlainRunTest, ADirectoryThatCannotBeReadIsSaidToBePassedOver) {
  for (const char* directory : {"open", "shut"}) {
    ASSERT_TRUE(std::filesystem::create_directory(drive_ + "/" + directory));
  }
  MakeFile("open/a.bak");
  MakeFile("shut/b.bak");
  ASSERT_EQ(chmod((drive_ + "/shut").c_str(), 0), 0);
  const int status = RunAsAnotherUser({"/b"});
  if (status == kCannotChangeUser) GTEST_SKIP() << "cannot become nobody";
  ASSERT_EQ(status, 1) << output_;
  // The directory's own line, then what became of it (its name's letter
  // case is the name layer's business).
  std::string lower = output_;
  for (char& c : lower) c = static_cast<char>(tolower(c));
  // The host's reason follows the marks.
  EXPECT_NE(lower.find("./shut\n  \u00BB\u00BB\u00BB error reading this "
                       "directory! \u00AB\u00AB\u00AB  permission denied\n"),
            std::string::npos)
      << output_;
  EXPECT_NE(output_.find("1 directory passed over"), std::string::npos)
      << output_;
  EXPECT_FALSE(Exists("open/a.bak")) << output_;
  chmod((drive_ + "/shut").c_str(), 0755);
  EXPECT_TRUE(Exists("shut/b.bak"));
}
TEST_F(PlainRunTest, ADirectoryListedButNotSearchableIsSaidToBePassedOver) {
  // Mode 0600: its names can be read, but none of its entries examined.
  ASSERT_TRUE(std::filesystem::create_directory(drive_ + "/listed"));
  MakeFile("listed/a.bak");
  MakeFile("b.bak");
  ASSERT_EQ(chmod((drive_ + "/listed").c_str(), 0600), 0);
  const int status = RunAsAnotherUser({"/b"});
  chmod((drive_ + "/listed").c_str(), 0755);
  if (status == kCannotChangeUser) GTEST_SKIP() << "cannot become nobody";
  EXPECT_EQ(status, 1) << output_;
  EXPECT_NE(output_.find("./listed\n  \u00BB\u00BB\u00BB ERROR reading this "
                         "directory! \u00AB\u00AB\u00AB  Permission denied\n"),
            std::string::npos)
      << output_;
  EXPECT_NE(output_.find("1 file deleted, 0 kept, 0 failed, 1 directory "
                         "passed over"),
            std::string::npos)
      << output_;
  EXPECT_TRUE(Exists("listed/a.bak"));
  EXPECT_FALSE(Exists("b.bak"));
}
TEST_F(PlainRunTest, RunningOutOfDescriptorsEndsTheRunWithTheHostsReason) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the sanitizers' run-time needs descriptors of its own "
                  "(its memory checks open a pipe), so a run short of them "
                  "fails in the checks; the drive's own test and the "
                  "failure sweep cover this under the sanitizers";
#endif
  // From a limit that leaves no descriptor for the start directory to one
  // that leaves enough: wherever they run out, the run ends with status 1
  // and the host's reason, never blaming the start directory.
  ASSERT_TRUE(std::filesystem::create_directory(drive_ + "/x"));
  int shortRuns = 0;
  int status = -1;
  for (const rlim_t limit : {4, 5, 6, 7, 8, 16}) {
    SCOPED_TRACE("ulimit -n " + std::to_string(limit));
    MakeFile("x/a.bak");
    const std::string outputPath = base_ + "/output";
    status = RunWithoutTerminal(drive_, {"x/*.bak", "/b"}, "/dev/null",
                                outputPath, limit);
    output_ = ReadWholeFile(outputPath);
    EXPECT_EQ(output_.find("Invalid path specification!"), std::string::npos)
        << output_;
    const bool deleted = !Exists("x/a.bak");
    EXPECT_EQ(deleted, output_.find("VUMED") != std::string::npos) << output_;
    if (status == 0) {
      EXPECT_TRUE(deleted) << output_;
      continue;
    }
    ++shortRuns;
    EXPECT_EQ(status, 1) << output_;
    const size_t report = output_.find("vume: cannot ");
    EXPECT_NE(report, std::string::npos) << output_;
    EXPECT_NE(output_.find(": Too many open files\n", report),
              std::string::npos)
        << output_;
  }
  EXPECT_GT(shortRuns, 0) << "no limit was low enough to matter";
  EXPECT_EQ(status, 0) << "16 descriptors are enough for this tree";
}
}  // namespace
