// Whole batch runs over deep trees of real names: every level is walked
// and every file is shown and deleted by its name as it is on disk, also
// where the host path passes what one system call takes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "runs/plain_run.h"

namespace {
class DeepTreeRunTest : public TemporaryDriveTest {
 protected:
  void TearDown() override {
    RemoveChain();
    TemporaryDriveTest::TearDown();
  }

  // A chain of directories below the drive, one per name, made level by
  // level so that no path is ever longer than one name; a file named
  // fileName at each level.
  void MakeChain(const std::vector<std::string>& names,
                 const std::string& fileName) {
    chain_ = names;
    int fd = open(drive_.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    for (const std::string& name : names) {
      ASSERT_EQ(mkdirat(fd, name.c_str(), 0755), 0) << name;
      const int child = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
      close(fd);
      ASSERT_GE(child, 0);
      fd = child;
      const int file = openat(fd, fileName.c_str(), O_CREAT | O_WRONLY, 0644);
      ASSERT_GE(file, 0);
      close(file);
    }
    close(fd);
  }

  // How many levels still hold their file.
  int FilesLeft(const std::string& fileName) const {
    int left = 0;
    int fd = open(drive_.c_str(), O_RDONLY | O_DIRECTORY);
    for (const std::string& name : chain_) {
      const int child = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
      close(fd);
      fd = child;
      if (fd < 0) return -1;
      left += faccessat(fd, fileName.c_str(), F_OK, AT_SYMLINK_NOFOLLOW) == 0;
    }
    close(fd);
    return left;
  }

  // From the bottom up: the tree is too deep for a path-based removal.
  void RemoveChain() {
    std::vector<int> fds{open(drive_.c_str(), O_RDONLY | O_DIRECTORY)};
    for (const std::string& name : chain_) {
      const int fd = openat(fds.back(), name.c_str(), O_RDONLY | O_DIRECTORY);
      if (fd < 0) break;
      fds.push_back(fd);
    }
    while (fds.size() > 1) {
      const int fd = fds.back();
      fds.pop_back();
      for (const char* file : {"z.bak", "report for this level.bak"}) {
        unlinkat(fd, file, 0);
      }
      close(fd);
      unlinkat(fds.back(), chain_[fds.size() - 1].c_str(), AT_REMOVEDIR);
    }
    close(fds.back());
    chain_.clear();
  }

  int RunBatch() {
    const std::string input = base_ + "/input";
    close(open(input.c_str(), O_CREAT | O_WRONLY, 0644));
    const int status =
        RunWithoutTerminal(drive_, {"/b"}, input, base_ + "/output");
    output_ = ReadWholeFile(base_ + "/output");
    return status;
  }

  // RunBatch with the stack limited to stackBytes, as ulimit -s sets it.
  int RunBatchWithStack(rlim_t stackBytes) {
    const pid_t child = fork();
    if (child == 0) {
      const struct rlimit limit = {stackBytes, stackBytes};
      if (setrlimit(RLIMIT_STACK, &limit) != 0) _exit(125);
      _exit(RunBatch());
    }
    int status = -1;
    waitpid(child, &status, 0);
    output_ = ReadWholeFile(base_ + "/output");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::vector<std::string> chain_;
  std::string output_;
};

TEST_F(DeepTreeRunTest, FortyLevelsOfLongNamesAreWalkedByTheirRealNames) {
  std::vector<std::string> names;
  std::string bottom = ".";
  for (int level = 1; level <= 40; ++level) {
    names.push_back("Level " + std::to_string(level) + " of a long-named tree");
    bottom += "/" + names.back();
  }
  const std::string file = "report for this level.bak";
  MakeChain(names, file);
  ASSERT_EQ(RunBatch(), 0) << output_;
  EXPECT_EQ(FilesLeft(file), 0) << output_;
  EXPECT_NE(output_.find(bottom + "/" + file + "   \u00BB\u00BB\u00BB VUMED"),
            std::string::npos)
      << output_;
  EXPECT_NE(output_.find("40 files deleted, 0 kept, 0 failed, 0 directories "
                         "passed over"),
            std::string::npos)
      << output_;
}

TEST_F(DeepTreeRunTest, APathOfNearly4000CharactersIsWalkedToTheBottom) {
  // Each level adds 3 characters to the DOS path ("\\" and two code page
  // 437 letters) but 5 bytes to the host path, which thus passes the
  // 4096 bytes one system call takes.
  constexpr int kLevels = 1300;
  const std::vector<std::string> names(kLevels, "\xC3\xA9\xC3\xA9");
  MakeChain(names, "z.bak");
  ASSERT_EQ(RunBatch(), 0) << output_.substr(output_.size() - 2000);
  EXPECT_EQ(FilesLeft("z.bak"), 0);
  EXPECT_NE(output_.find("1300 files deleted, 0 kept, 0 failed, 0 "
                         "directories passed over"),
            std::string::npos)
      << output_.substr(output_.size() - 2000);
}
TEST_F(DeepTreeRunTest, LevelsASmallStackCannotHoldArePassedOverNotCrashedOn) {
  // A legal tree: 2000 levels of "d" make a path of about 4000 characters.
  constexpr int kLevels = 2000;
  MakeChain(std::vector<std::string>(kLevels, "d"), "z.bak");
  for (const rlim_t kilobytes : {256, 512}) {
    SCOPED_TRACE(std::to_string(kilobytes) + " KiB of stack");
    const int before = FilesLeft("z.bak");
    ASSERT_EQ(RunBatchWithStack(kilobytes * 1024), 1)
        << output_.substr(output_.size() > 2000 ? output_.size() - 2000 : 0);
    const int left = FilesLeft("z.bak");
    EXPECT_GT(left, 0);
    EXPECT_LT(left, kLevels);
    EXPECT_NE(output_.find("ERROR too deep, directory passed over!"),
              std::string::npos);
    // The deepest level reached passes over the one below it, with all
    // that lies below that.
    EXPECT_NE(output_.find(std::to_string(before - left) +
                           " files deleted, 0 kept, 0 failed, 1 directory "
                           "passed over"),
              std::string::npos)
        << output_.substr(output_.size() - 200);
  }
}
}  // namespace
