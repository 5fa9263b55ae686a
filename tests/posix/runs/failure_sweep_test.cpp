// Every host call the file layer makes in a whole run fails in turn, with
// each of the errors a failing disk, a read-only mount, a permission, a
// vanished entry or the host's limits give. Whatever fails, nothing is
// deleted but what the run said it deleted, protected files always stay,
// and a run that ends with status 0 did all the work a run without the
// failure does.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "runs/plain_run.h"

namespace {
namespace fs = std::filesystem;

// The tree of every run: files to delete, and files no run may delete.
const char* const kDeletable[] = {"a.bak", "docs/b.bak", "docs/c.BAK",
                                  "docs/sub/d.bak", "docs/sub/deeper/e.bak"};
const char* const kProtected[] = {"keep.txt", "locked.bak", "docs/.hidden.bak",
                                  "docs/sub/f.bak2"};

struct RunKind {
  const char* name;
  std::vector<std::string> arguments;
  const char* answers;  // standard input
};
const RunKind kRuns[] = {
    {"batch", {"/b"}, ""},
    {"batch reading ahead on 7 threads", {"/b", "--jobs", "8"}, ""},
    {"interactive", {}, "y\nn\ny\ny\nn\ny\ny\ny\ny\ny\n"},
    {"from a start directory", {"docs", "/b"}, ""},
    {"to the trash", {"--trash", "/b"}, ""},
    {"to the trash reading ahead", {"--trash", "/b", "--jobs", "8"}, ""},
};

bool ToTrash(const RunKind& kind) {
  return std::find(kind.arguments.begin(), kind.arguments.end(), "--trash") !=
         kind.arguments.end();
}

struct ErrorKind {
  int error;
  std::set<unsigned> codes;  // the DOS codes the drive gives for it
};
const ErrorKind kErrors[] = {
    {EIO, {150 + 0x0C}},  // general failure
    {EROFS, {150}},       // write-protected
    {EACCES, {5}},        // access denied
    {ENOENT, {2, 3}},     // file not found (deleting), path not found
    {EMFILE, {4}},        // too many open files
};

struct Outcome {
  int status = -1;
  std::string output;
  std::string failedCall;  // "" when the run made fewer calls
  std::set<unsigned> codes;
  std::set<std::string> left;     // files, lower case, below the drive
  std::set<std::string> trashed;  // as Trashed() gives them
  // At the end of a complete walk: the program's totals.
  std::vector<unsigned> totals;
};

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(tolower(c));
  return text;
}

class FailureSweepTest : public TemporaryDriveTest {
 protected:
  void MakeTree() {
    fs::remove_all(drive_);
    fs::remove_all(Home());
    for (const char* const* list : {kDeletable, kProtected}) {
      const size_t count =
          list == kDeletable ? std::size(kDeletable) : std::size(kProtected);
      for (size_t i = 0; i < count; ++i) {
        const fs::path path = fs::path(drive_) / list[i];
        fs::create_directories(path.parent_path());
        std::ofstream(path.string());
      }
    }
    chmod((drive_ + "/locked.bak").c_str(), 0444);
  }

  std::string Home() const { return base_ + "/home"; }

  // The files the trash holds, each by the path its info file gives
  // (lower case, below the drive); "(no info) NAME" for a file without
  // one, "(no file) NAME" for an info file without its file.
  std::set<std::string> Trashed() const {
    const std::string trash = Home() + "/.local/share/Trash";
    std::set<std::string> trashed;
    std::set<std::string> files;
    if (fs::is_directory(trash + "/files")) {
      for (const auto& entry : fs::directory_iterator(trash + "/files")) {
        files.insert(entry.path().filename().string());
      }
    }
    if (fs::is_directory(trash + "/info")) {
      for (const auto& entry : fs::directory_iterator(trash + "/info")) {
        std::string name = entry.path().filename().string();
        name.resize(name.rfind(".trashinfo"));
        const std::string text = ReadWholeFile(entry.path().string());
        const size_t path = text.find("Path=" + drive_ + "/");
        if (files.erase(name) == 0 || path == std::string::npos) {
          trashed.insert("(no file) " + name);
          continue;
        }
        const size_t start = path + 5 + drive_.size() + 1;
        trashed.insert(
            Lower(text.substr(start, text.find('\n', start) - start)));
      }
    }
    for (const std::string& name : files) trashed.insert("(no info) " + name);
    return trashed;
  }

  std::set<std::string> FilesLeft() const {
    std::set<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(drive_)) {
      if (entry.is_regular_file()) {
        left.insert(Lower(fs::relative(entry.path(), drive_).string()));
      }
    }
    return left;
  }

  // Runs the failing program on a fresh tree; failAt 0 fails nothing.
  Outcome Run(const RunKind& kind, long failAt, int error) {
    MakeTree();
    const std::string input = base_ + "/input";
    const std::string output = base_ + "/output";
    const std::string log = base_ + "/log";
    std::ofstream(input) << kind.answers;
    unlink(log.c_str());
    const pid_t child = fork();
    if (child == 0) {
      setsid();
      if (chdir(drive_.c_str()) != 0) _exit(126);
      setenv("PWD", drive_.c_str(), 1);
      setenv("HOME", Home().c_str(), 1);
      unsetenv("XDG_DATA_HOME");
      setenv("VUME_TEST_FAIL_CALL", std::to_string(failAt).c_str(), 1);
      setenv("VUME_TEST_FAIL_ERROR", std::to_string(error).c_str(), 1);
      setenv("VUME_TEST_LOG", log.c_str(), 1);
      const int in = open(input.c_str(), O_RDONLY);
      const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(in, STDIN_FILENO);
      dup2(out, STDOUT_FILENO);
      dup2(out, STDERR_FILENO);
      close(in);
      close(out);
      std::vector<char*> argv{const_cast<char*>(VUME_FAILING_PROGRAM)};
      for (const std::string& argument : kind.arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
      }
      argv.push_back(nullptr);
      execv(VUME_FAILING_PROGRAM, argv.data());
      _exit(127);
    }
    Outcome outcome;
    int status = -1;
    waitpid(child, &status, 0);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.output = ReadWholeFile(output);
    std::istringstream lines(ReadWholeFile(log));
    for (std::string word; lines >> word;) {
      if (word == "failed") {
        lines >> outcome.failedCall >> word;
      } else if (word == "code") {
        unsigned code = 0;
        lines >> code;
        outcome.codes.insert(code);
      } else if (word == "totals") {
        outcome.totals.assign(4, 0);
        for (unsigned& count : outcome.totals) lines >> count;
      }
    }
    outcome.left = FilesLeft();
    outcome.trashed = Trashed();
    return outcome;
  }
};

// The files the output says were deleted, lower case, below the drive.
std::set<std::string> ReportedDeleted(const std::string& output) {
  std::set<std::string> deleted;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    const bool taken =
        line.find("\u00BB VUMED") != std::string::npos ||
        line.find("\u00BB moved to the trash") != std::string::npos;
    if (!taken) continue;
    // "./sub/a.bak   >>> VUMED", "docs/a.bak   >>> VUMED", or
    // ">>> Erase ./sub/a.bak ? [Y/N] y  >>> VUMED"
    const size_t erase = line.find("Erase ");
    size_t start = erase == std::string::npos ? 0 : erase + 6;
    if (line.compare(start, 2, "./") == 0) start += 2;
    const size_t end =
        std::min(line.find(" ? [Y/N]", start), line.find("   \u00BB", start));
    deleted.insert(Lower(line.substr(start, end - start)));
  }
  return deleted;
}

bool TellsOfAFailure(const std::string& output) {
  return output.find("ERROR") != std::string::npos ||
         output.find("Invalid path specification!") != std::string::npos ||
         output.find("vume: ") != std::string::npos;
}

TEST_F(FailureSweepTest, EveryHostCallFailsInTurnAndNothingIsLostUnsaid) {
  std::map<int, std::set<unsigned>> codesSeen;
  for (const RunKind& kind : kRuns) {
    const Outcome clean = Run(kind, 0, 0);
    ASSERT_EQ(clean.status, 0) << kind.name << clean.output;
    ASSERT_EQ(clean.totals.size(), 4u) << kind.name << clean.output;
    ASSERT_LT(clean.left.size(), std::size(kDeletable) + std::size(kProtected));
    if (ToTrash(kind)) {
      EXPECT_EQ(clean.trashed.size(), std::size(kDeletable)) << clean.output;
    }
    for (const ErrorKind& error : kErrors) {
      for (long failAt = 1;; ++failAt) {
        const Outcome run = Run(kind, failAt, error.error);
        if (run.failedCall.empty()) break;  // past the run's last call
        SCOPED_TRACE(std::string(kind.name) + ": call " +
                     std::to_string(failAt) + " (" + run.failedCall +
                     ") fails with " + strerror(error.error) + "\n" +
                     run.output);
        codesSeen[error.error].insert(run.codes.begin(), run.codes.end());
        for (const char* name : kProtected) {
          EXPECT_EQ(run.left.count(Lower(name)), 1u) << name;
        }
        const std::set<std::string> reported = ReportedDeleted(run.output);
        std::set<std::string> gone;
        for (const char* name : kDeletable) {
          if (run.left.count(Lower(name)) == 0) gone.insert(Lower(name));
        }
        EXPECT_EQ(gone, reported);
        // Into the trash, each gone file with its info file, and nothing
        // else there.
        EXPECT_EQ(run.trashed, ToTrash(kind) ? gone : std::set<std::string>());
        if (TellsOfAFailure(run.output)) {
          EXPECT_NE(run.status, 0);
        }
        // An entry the host says is gone is passed over in silence.
        const bool vanished =
            error.error == ENOENT && run.failedCall == "statx";
        if (run.status == 0 && !vanished) {
          EXPECT_EQ(run.left, clean.left) << "status 0, work undone";
        }
        if (error.error == EMFILE && run.status != 0) {
          EXPECT_NE(run.output.find(": Too many open files\n"),
                    std::string::npos);
        }
      }
    }
  }
  for (const ErrorKind& error : kErrors) {
    for (const unsigned code : error.codes) {
      EXPECT_EQ(codesSeen[error.error].count(code), 1u)
          << strerror(error.error) << " never gave DOS code " << code;
    }
  }
}
}  // namespace
