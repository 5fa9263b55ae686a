// A batch walk whose directory listings are read ahead on a worker thread:
// it takes away what a walk without them takes, and nothing a directory
// swapped or a file changed after its read ahead would put in reach.
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "dos_view/drive_fixture.h"
#include "patience.h"
#include "platform/backend.h"
#include "platform/posix/files/host_calls.h"
#include "platform/posix/files/listings_ahead.h"

namespace {
namespace fs = std::filesystem;

// Reads of listings that reached their end, by anyone; how many of them
// were of the watched directories.
std::atomic<int> listingsEnded{0};
std::vector<std::string> watchedDirectories;
std::atomic<int> watchedReads{0};

ssize_t Getdents64Watched(int fd, void* buffer, size_t size) {
  const ssize_t got = kSystemCalls.getdents64(fd, buffer, size);
  if (got == 0) {
    char link[PATH_MAX];
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = readlink(proc.c_str(), link, sizeof link - 1);
    const std::string path(link,
                           static_cast<size_t>(std::max<ssize_t>(length, 0)));
    for (const std::string& watched : watchedDirectories) {
      watchedReads += path == watched;
    }
    ++listingsEnded;
  }
  return got;
}

class ReadAheadTest : public DriveTest {
 protected:
  // The pass over a directory's files, each deleted, then the walk into
  // its subdirectories, as the program goes. At the root, beforeWalk_ runs
  // between the two.
  void Walk(const std::string& directory) {
    FindRecord pass = {};
    DosSetTransferAddress(&pass);
    for (uint16_t code =
             DosFindFirst((directory + "\\*.BAK").c_str(), kAttrArchive);
         code == kDosOk; code = DosFindNext()) {
      const uint16_t deleted =
          DosDeleteFile((directory + "\\" + pass.name).c_str());
      if (deleted == kDosOk) ++deletedCount_;
      DosSetTransferAddress(&pass);
    }
    if (directory == "C:" && beforeWalk_) beforeWalk_();
    FindRecord walk = {};
    DosSetTransferAddress(&walk);
    for (uint16_t code =
             DosFindFirst((directory + "\\*.*").c_str(), kAttrDirectory);
         code == kDosOk; code = DosFindNext()) {
      if (walk.name[0] != '.' && (walk.attribute & kAttrDirectory) != 0) {
        Walk(directory + "\\" + walk.name);
      }
      DosSetTransferAddress(&walk);
    }
  }

  void StartReadingAhead() {
    posix::hostCalls.getdents64 = Getdents64Watched;
    ASSERT_TRUE(drive_.Mount(root_.c_str()));
    drive_.DeleteThroughSearches(true);
    ASSERT_TRUE(drive_.ReadAheadWith(1));
  }

  void TearDown() override {
    drive_.Unmount();
    DriveTest::TearDown();
  }

  int deletedCount_ = 0;
  std::function<void()> beforeWalk_;
};

TEST_F(ReadAheadTest, AWalkTakesWhatItWouldTakeWithoutReadingAhead) {
  // Wide and deep, with what a walk never enters or takes: hidden and
  // read-only files, a hidden directory, a link to a directory outside.
  for (int a = 0; a < 12; ++a) {
    const std::string top = std::string("d").append(std::to_string(a));
    MakeDirectory(OnDrive(top));
    MakeFile(OnDrive(top + "/x.bak"));
    MakeFile(OnDrive(top + "/x.txt"));
    for (int b = 0; b < 5; ++b) {
      const std::string sub = top + "/s" + std::to_string(b);
      MakeDirectory(OnDrive(sub));
      MakeFile(OnDrive(sub + "/y.bak"));
      MakeFile(OnDrive(sub + "/locked.bak"), 0444);
      MakeFile(OnDrive(sub + "/.hidden.bak"));
    }
  }
  MakeDirectory(OnDrive(".secret"));
  MakeFile(OnDrive(".secret/z.bak"));
  MakeDirectory(Outside("far"));
  MakeFile(Outside("far/w.bak"));
  ASSERT_EQ(symlink(Outside("far").c_str(), OnDrive("link").c_str()), 0);
  const size_t descriptorsBefore = OpenDescriptors();
  StartReadingAhead();
  Walk("C:");
  EXPECT_EQ(deletedCount_, 12 + 12 * 5);
  EXPECT_GT(listingsEnded.load(), 0);
  for (int a = 0; a < 12; ++a) {
    const std::string top = std::string("d").append(std::to_string(a));
    EXPECT_FALSE(Exists(OnDrive(top + "/x.bak")));
    EXPECT_TRUE(Exists(OnDrive(top + "/x.txt")));
    for (int b = 0; b < 5; ++b) {
      const std::string sub = top + "/s" + std::to_string(b);
      EXPECT_FALSE(Exists(OnDrive(sub + "/y.bak"))) << sub;
      EXPECT_TRUE(Exists(OnDrive(sub + "/locked.bak"))) << sub;
      EXPECT_TRUE(Exists(OnDrive(sub + "/.hidden.bak"))) << sub;
    }
  }
  EXPECT_TRUE(Exists(OnDrive(".secret/z.bak")));
  EXPECT_TRUE(Exists(Outside("far/w.bak")));
  // Every directory read ahead and passed by is let go: at most the walk's
  // own (a parked directory, the searches') stay open, and none leaks.
  drive_.Unmount();
  EXPECT_LE(OpenDescriptors(), descriptorsBefore);
}

TEST_F(ReadAheadTest, ADirectorySwappedAfterItsReadIsNeverWalked) {
  // hold is read ahead, then moved out of the drive and another directory
  // put in its place before the walk comes to it: the walk takes only the
  // file of the directory its name leads to when the walk examines it.
  MakeDirectory(OnDrive("a"));
  MakeFile(OnDrive("a/first.bak"));
  MakeDirectory(OnDrive("hold"));
  MakeFile(OnDrive("hold/listed.bak"));
  watchedDirectories = {fs::canonical(OnDrive("hold")).string()};
  watchedReads = 0;
  beforeWalk_ = [&] {
    ASSERT_TRUE(test_support::WaitUntil([] { return watchedReads > 0; }));
    ASSERT_EQ(rename(OnDrive("hold").c_str(), Outside("moved").c_str()), 0);
    MakeDirectory(OnDrive("hold"));
    MakeFile(OnDrive("hold/new.bak"));
  };
  StartReadingAhead();
  Walk("C:");
  EXPECT_TRUE(Exists(Outside("moved/listed.bak")));
  EXPECT_FALSE(Exists(OnDrive("hold/new.bak")));
  EXPECT_FALSE(Exists(OnDrive("a/first.bak")));
}

TEST_F(ReadAheadTest, AFileChangedAfterItsReadIsJudgedAsItStandsThen) {
  // The files of hold are listed and examined ahead, and so are those of
  // hold.two: before the walk comes to them a file of hold is made
  // read-only (its directory unchanged, so its listing stays current),
  // and in hold.two one file is put in another's place and one added (so
  // the walk reads hold.two anew). Each goes or stays as it stands when
  // the walk takes it.
  MakeDirectory(OnDrive("hold"));
  MakeFile(OnDrive("hold/locked.bak"));
  MakeFile(OnDrive("hold/plain.bak"));
  MakeDirectory(OnDrive("hold.two"));
  MakeFile(OnDrive("hold.two/replaced.bak"));
  MakeFile(OnDrive("hold.two/kept.txt"));
  watchedDirectories = {fs::canonical(OnDrive("hold")).string(),
                        fs::canonical(OnDrive("hold.two")).string()};
  watchedReads = 0;
  beforeWalk_ = [&] {
    ASSERT_TRUE(test_support::WaitUntil([] { return watchedReads >= 2; }));
    ASSERT_EQ(chmod(OnDrive("hold/locked.bak").c_str(), 0444), 0);
    MakeFile(Outside("newcomer.bak"));
    ASSERT_EQ(rename(Outside("newcomer.bak").c_str(),
                     OnDrive("hold.two/replaced.bak").c_str()),
              0);
    MakeFile(OnDrive("hold.two/added.bak"));
  };
  StartReadingAhead();
  Walk("C:");
  EXPECT_TRUE(Exists(OnDrive("hold/locked.bak")));
  EXPECT_FALSE(Exists(OnDrive("hold/plain.bak")));
  EXPECT_FALSE(Exists(OnDrive("hold.two/replaced.bak")));
  EXPECT_FALSE(Exists(OnDrive("hold.two/added.bak")));
  EXPECT_TRUE(Exists(OnDrive("hold.two/kept.txt")));
}

TEST_F(ReadAheadTest, WhatIsReadAheadIsHeldWithinItsBound) {
  // A wide directory: the read-ahead holds no more than its bound of
  // directories open beyond the walk's own.
  for (int a = 0; a < 3 * static_cast<int>(posix::ListingsAhead::kHeld); ++a) {
    MakeDirectory(OnDrive(std::string("w").append(std::to_string(a))));
  }
  size_t descriptorsBefore = 0;
  size_t most = 0;
  beforeWalk_ = [&] {
    // Long enough for the read-ahead to fill its bound.
    ASSERT_TRUE(test_support::WaitUntil([] {
      return listingsEnded.load() >
             static_cast<int>(posix::ListingsAhead::kHeld);
    }));
    most = OpenDescriptors();
  };
  listingsEnded = 0;
  StartReadingAhead();
  descriptorsBefore = OpenDescriptors();
  Walk("C:");
  // The root's two searches, a parked directory, and the bound.
  EXPECT_GT(most, descriptorsBefore + posix::ListingsAhead::kHeld / 2);
  EXPECT_LE(most, descriptorsBefore + 3 + posix::ListingsAhead::kHeld);
}
}  // namespace
