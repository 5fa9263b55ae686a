// The trash on a temporary tree: the move into it never replaces what took
// a name meanwhile.
#include "platform/posix/files/trash_can.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {
namespace fs = std::filesystem;

std::string Contents(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(TrashCan, AFileNeverReplacesOneThatTookItsNameAfterTheCheck) {
  char pattern[] = "/tmp/vume-trash-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string base = pattern;
  const std::string drive = base + "/drive";
  fs::create_directories(drive);
  std::ofstream(drive + "/a.bak") << "ours";
  const int driveFd = open(drive.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(driveFd, 0);
  posix::TrashCan trash;
  std::string reason;
  ASSERT_TRUE(
      trash.Open(posix::TrashPlace{base + "/data", geteuid()}, driveFd, reason))
      << reason;
  posix::TrashEntry entry;
  ASSERT_TRUE(
      trash.Begin("a.bak", drive + "/a.bak", time(nullptr), entry, reason))
      << reason;
  // Another program trashing a file of the same name takes it in files/
  // after the check for a free name and before the move.
  const std::string taken = base + "/data/Trash/files/" + entry.name;
  std::ofstream(taken) << "theirs";
  EXPECT_FALSE(trash.MoveIn(driveFd, "a.bak", entry));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(Contents(taken), "theirs");
  EXPECT_EQ(Contents(drive + "/a.bak"), "ours");
  trash.Cancel(entry);
  close(driveFd);
  fs::remove_all(base);
}
}  // namespace
