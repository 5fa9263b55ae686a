#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "dos_view/drive_fixture.h"

namespace {
TEST_F(DriveTest, OnlyPlainWritableVisibleFilesAreDeleted) {
  MakeDirectory(OnDrive("docs"));
  MakeFile(OnDrive("docs/plain.bak"));
  MakeFile(OnDrive("docs/locked.bak"), 0444);
  MakeFile(OnDrive("docs/.hidden.bak"));
  MakeDirectory(OnDrive("docs/dir.bak"));
  MakeFile(Outside("target.bak"));
  ASSERT_EQ(
      symlink(Outside("target.bak").c_str(), OnDrive("docs/link.bak").c_str()),
      0);
  ASSERT_EQ(mkfifo(OnDrive("docs/pipe.bak").c_str(), 0644), 0);
  // Shown by a search that asks for everything: what it shows that is not
  // a plain file is never recorded as shown, the rest is refused as it is.
  FindAll("C:\\docs\\*.*", kAttrHidden | kAttrSystem | kAttrDirectory);
  struct Case {
    const char* path;
    const char* host;  // what must still exist afterwards; nullptr: gone
    bool deleted;
    const char* reason;  // what the error line adds
  };
  constexpr char kNotShown[] = "not among the files shown";
  constexpr char kNoSuchFile[] = "No such file or directory";
  const Case cases[] = {
      {"C:\\docs\\locked.bak", "docs/locked.bak", false, "read-only"},
      {"C:\\docs\\HIDDEN~1.BAK", "docs/.hidden.bak", false, "hidden"},
      {"C:\\docs\\dir.bak", "docs/dir.bak", false, kNotShown},
      {"C:\\docs\\link.bak", "docs/link.bak", false, kNotShown},
      {"C:\\docs\\pipe.bak", "docs/pipe.bak", false, kNotShown},
      // No wildcards, and no other name in another letter case.
      {"C:\\docs\\*.bak", "docs/plain.bak", false, kNoSuchFile},
      {"C:\\docs\\PLAIN.BAK", "docs/plain.bak", false, kNoSuchFile},
      {"C:\\docs\\gone.bak", nullptr, false, kNoSuchFile},
      {"D:\\docs\\plain.bak", "docs/plain.bak", false, kNoSuchFile},
      {"C:\\..\\outside\\target.bak", nullptr, false, kNoSuchFile},
      {"c:\\docs\\plain.bak", nullptr, true, ""},
  };
  for (const Case& c : cases) {
    const uint16_t code = DosDeleteFile(c.path);
    EXPECT_EQ(code == kDosOk, c.deleted) << c.path << " gave " << code;
    EXPECT_EQ(drive_.TakeFailureReason(), c.reason) << c.path;
    EXPECT_EQ(drive_.TakeFailureReason(), "") << "told once: " << c.path;
    if (c.host != nullptr) {
      EXPECT_TRUE(Exists(OnDrive(c.host))) << c.path;
    }
  }
  EXPECT_FALSE(Exists(OnDrive("docs/plain.bak")));
  EXPECT_TRUE(Exists(Outside("target.bak")));
}

TEST_F(DriveTest, ADryRunRefusesWhatADeletionWouldRefuse) {
  // A dry run lists what a batch run would delete: every check runs, and
  // only a file that would go is rehearsed.
  drive_.RehearseDeletions(true);
  MakeDirectory(OnDrive("docs"));
  MakeFile(OnDrive("docs/plain.bak"));
  MakeFile(OnDrive("docs/locked.bak"), 0444);
  MakeFile(OnDrive("docs/replaced.bak"));
  MakeFile(OnDrive("docs/newcomer"));
  FindAll("C:\\docs\\*.*", kAttrArchive);
  ASSERT_EQ(rename(OnDrive("docs/newcomer").c_str(),
                   OnDrive("docs/replaced.bak").c_str()),
            0);
  MakeFile(OnDrive("docs/unseen.bak"));
  struct Case {
    const char* path;
    uint16_t code;
    const char* reason;
  };
  const Case cases[] = {
      {"C:\\docs\\plain.bak", kDosDeletionRehearsed, ""},
      {"C:\\docs\\locked.bak", kDosAccessDenied, "read-only"},
      {"C:\\docs\\replaced.bak", kDosAccessDenied,
       "changed since it was shown"},
      {"C:\\docs\\unseen.bak", kDosFileNotFound, "not among the files shown"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DosDeleteFile(c.path), c.code) << c.path;
    EXPECT_EQ(drive_.TakeFailureReason(), c.reason) << c.path;
  }
  for (const char* name : {"plain.bak", "locked.bak", "replaced.bak"}) {
    EXPECT_TRUE(Exists(OnDrive(std::string("docs/") + name))) << name;
  }
}

TEST_F(DriveTest, DeletingByAnAliasNeverReachesASibling) {
  // A backslash is the DOS separator: these names need aliases.
  MakeFile(OnDrive("long\\name1.bak"));
  MakeFile(OnDrive("long\\name2.bak"));
  std::vector<std::string> names = NamesFound("C:\\*.BAK");
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names, (std::vector<std::string>{"LONG_N~1.BAK", "LONG_N~2.BAK"}));
  const std::string first = "C:\\LONG_N~1.BAK";
  ASSERT_EQ(DosDeleteFile(first.c_str()), kDosOk);
  const bool firstWasOne = !Exists(OnDrive("long\\name1.bak"));
  const std::string survivor =
      firstWasOne ? "long\\name2.bak" : "long\\name1.bak";
  // A fresh search, as the next pass makes it: the survivor keeps ~2.
  EXPECT_EQ(NamesFound("C:\\*.BAK"), std::vector<std::string>{"LONG_N~2.BAK"});
  EXPECT_EQ(DosDeleteFile(first.c_str()), kDosFileNotFound);
  EXPECT_TRUE(Exists(OnDrive(survivor)));
  EXPECT_EQ(DosDeleteFile("C:\\LONG_N~2.BAK"), kDosOk);
  EXPECT_FALSE(Exists(OnDrive(survivor)));
}

TEST_F(DriveTest, EveryNameShownDeletesItsOwnFileAndNoOther) {
  struct Case {
    const char* host;
    const char* shown;  // code page 437
  };
  const Case cases[] = {
      {"caf\xC3\xA9.bak", "caf\x82.bak"},  // code page 437 has it
      {"my report 2024 draft.bak", "my report 2024 draft.bak"},
      {"my report 2024 draft .bak", "my report 2024 draft .bak"},
      {"Report.bak", "Report.bak"},  // case twins, each its own
      {"report.bak", "report.bak"},
      {"a+b=c;d.bak", "a+b=c;d.bak"},
      {"what?*.bak", "what?*.bak"},  // no wildcard in a name deleted
      {"C:x.bak", "C:x.bak"},        // no drive inside a path
      {" lead and trail .bak", " lead and trail .bak"},
      {"FILE_~1.BAK", "FILE_~1.BAK"},   // looks like an alias, is a name
      {"file\x01.bak", "FILE_~2.BAK"},  // a control code: an alias
      {"snow\xE2\x98\x83.bak", "SNOW_~1.BAK"},    // not in code page 437
      {"smile\xE2\x98\xBA.bak", "SMILE_~1.BAK"},  // would pass back as 01h
      {"bad\xFF.bak", "BAD_~1.BAK"},              // not UTF-8
      {"back\\slash.bak", "BACK_S~1.BAK"},
      {"x.bakery", nullptr},  // never a BAK file, whatever its alias
      {"notes.bak2", nullptr},
      {"old.BAK~", nullptr},
      {"notes.xbak", nullptr},  // ends in bak, its extension is xbak
      {"abak", nullptr},
  };
  for (const Case& c : cases) MakeFile(OnDrive(c.host));
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    if (c.shown != nullptr) expected.push_back(c.shown);
  }
  std::vector<std::string> shown = NamesFound("C:\\*.BAK");
  std::sort(shown.begin(), shown.end());
  std::sort(expected.begin(), expected.end());
  ASSERT_EQ(shown, expected);
  for (const Case& c : cases) {
    if (c.shown == nullptr) continue;
    EXPECT_EQ(DosDeleteFile((std::string("C:\\") + c.shown).c_str()), kDosOk)
        << c.host;
    for (const Case& other : cases) {
      const bool gone = &other <= &c && other.shown != nullptr;
      EXPECT_EQ(Exists(OnDrive(other.host)), !gone)
          << "after deleting " << c.shown << ": " << other.host;
    }
  }
}

TEST_F(DriveTest, ADirectorySwappedForALinkAfterTheSearchLeadsNowhere) {
  MakeFile(Outside("x.bak"));
  for (const bool levelByLevel : {false, true}) {
    if (levelByLevel) WithoutOpenat2();
    posix::DosDrive drive;
    posix::InstallDosDrive(&drive);
    ASSERT_TRUE(drive.Mount(root_.c_str()));
    const std::string moved = Outside(levelByLevel ? "moved2" : "moved1");
    MakeDirectory(OnDrive("sub"));
    MakeDirectory(OnDrive("sub/deeper"));
    MakeFile(OnDrive("sub/deeper/x.bak"));
    ASSERT_EQ(NamesFound("C:\\sub\\deeper\\*.BAK"),
              std::vector<std::string>{"x.bak"});
    // The upper level is swapped: the link leads to a tree of the same shape.
    ASSERT_EQ(rename(OnDrive("sub").c_str(), moved.c_str()), 0);
    ASSERT_EQ(symlink(moved.c_str(), OnDrive("sub").c_str()), 0);
    EXPECT_NE(DosDeleteFile("C:\\sub\\deeper\\x.bak"), kDosOk);
    EXPECT_TRUE(Exists(moved + "/deeper/x.bak"));
    ASSERT_EQ(remove(OnDrive("sub").c_str()), 0);
    posix::InstallDosDrive(&drive_);
  }
  EXPECT_TRUE(Exists(Outside("x.bak")));
}

// How a deletion reaches its file's directory: opened anew from the root
// (an answered question), or through the search that showed the file and
// still holds its directory (a batch run).
enum class Reach { kOpenedAnew, kThroughTheSearch };

// The swaps another process could make while a question waits or just
// before an unlink. Each runs as the deletion begins, before it opens the
// directory and checks what it holds, so each is caught only by a check.
class SwapTest : public DriveTest, public ::testing::WithParamInterface<Reach> {
 protected:
  void SetUp() override {
    DriveTest::SetUp();
    MakeDirectory(OnDrive("sub"));
    MakeFile(OnDrive("sub/x.bak"));
    MakeFile(Outside("precious.bak"));
    drive_.DeleteThroughSearches(GetParam() == Reach::kThroughTheSearch);
    if (GetParam() == Reach::kOpenedAnew) {
      ASSERT_EQ(NamesFound("C:\\sub\\*.BAK"),
                std::vector<std::string>{"x.bak"});
      return;
    }
    // Shown by a search that goes on after the deletion, as a batch
    // run's does.
    DosSetTransferAddress(&search_);
    ASSERT_EQ(DosFindFirst("C:\\sub\\*.BAK", kAttrArchive), kDosOk);
    ASSERT_STREQ(search_.name, "x.bak");
  }
  FindRecord search_ = {};

  // Deletes C:\sub\x.bak with swap staged; true when it was refused and
  // nothing outside the drive was touched.
  // The swap comes as the deletion begins: before its first host call,
  // so before it finds or opens the directory and checks both are what
  // was shown.
  bool RefusedWith(std::function<void()> swap) {
    BeforeNextHostCall(std::move(swap));
    const uint16_t code = DosDeleteFile("C:\\sub\\x.bak");
    return code != kDosOk && Exists(Outside("precious.bak"));
  }
};

TEST_P(SwapTest, AFileReplacedByAnotherFileIsLeftAlone) {
  // A plain file like the one shown, so only the identity tells them apart.
  MakeFile(OnDrive("sub/newcomer"));
  EXPECT_TRUE(RefusedWith([&] {
    ASSERT_EQ(
        rename(OnDrive("sub/newcomer").c_str(), OnDrive("sub/x.bak").c_str()),
        0);
  }));
  EXPECT_TRUE(Exists(OnDrive("sub/x.bak")));
}

TEST_P(SwapTest, AFileReplacedByALinkOrADirectoryIsLeftAlone) {
  EXPECT_TRUE(RefusedWith([&] {
    ASSERT_EQ(unlink(OnDrive("sub/x.bak").c_str()), 0);
    ASSERT_EQ(
        symlink(Outside("precious.bak").c_str(), OnDrive("sub/x.bak").c_str()),
        0);
  }));
  EXPECT_TRUE(Exists(OnDrive("sub/x.bak")));
  ASSERT_EQ(unlink(OnDrive("sub/x.bak").c_str()), 0);
  MakeFile(OnDrive("sub/x.bak"));
  ASSERT_EQ(NamesFound("C:\\sub\\*.BAK"), std::vector<std::string>{"x.bak"});
  EXPECT_TRUE(RefusedWith([&] {
    ASSERT_EQ(unlink(OnDrive("sub/x.bak").c_str()), 0);
    ASSERT_EQ(mkdir(OnDrive("sub/x.bak").c_str(), 0755), 0);
  }));
  EXPECT_TRUE(Exists(OnDrive("sub/x.bak")));
}

TEST_P(SwapTest, ADirectorySwappedInUnderAListedNameLosesNothing) {
  // Another directory takes its place, holding the very same file (a hard
  // link) under the same name: only the directory tells them apart.
  const bool refused = RefusedWith([&] {
    MakeDirectory(Outside("other"));
    ASSERT_EQ(
        link(OnDrive("sub/x.bak").c_str(), Outside("other/x.bak").c_str()), 0);
    ASSERT_EQ(rename(OnDrive("sub").c_str(), Outside("listed").c_str()), 0);
    ASSERT_EQ(rename(Outside("other").c_str(), OnDrive("sub").c_str()), 0);
  });
  // The directory that came in is never touched.
  EXPECT_TRUE(Exists(OnDrive("sub/x.bak")));
  if (GetParam() == Reach::kOpenedAnew) {
    EXPECT_TRUE(refused);
    EXPECT_TRUE(Exists(Outside("listed/x.bak")));
  } else {
    // The search still holds the directory it listed: the file shown went
    // along with it, and it alone goes.
    EXPECT_FALSE(refused);
    EXPECT_FALSE(Exists(Outside("listed/x.bak")));
  }
}

TEST_F(DriveTest, ADirectoryMovedOutOfTheDriveDuringTheWalkLosesNothing) {
  // The walk holds C:\\sub open while it searches below it; sub then moves
  // out of the drive, so the held directory leads outside.
  MakeDirectory(OnDrive("sub"));
  MakeDirectory(OnDrive("sub/inner"));
  MakeFile(OnDrive("sub/inner/x.bak"));
  FindRecord walk = {};
  DosSetTransferAddress(&walk);
  ASSERT_EQ(DosFindFirst("C:\\sub\\*.*", kAttrDirectory), kDosOk);
  ASSERT_EQ(rename(OnDrive("sub").c_str(), Outside("moved").c_str()), 0);
  FindRecord pass = {};
  DosSetTransferAddress(&pass);
  if (DosFindFirst("C:\\sub\\inner\\*.BAK", kAttrArchive) == kDosOk) {
    EXPECT_NE(DosDeleteFile("C:\\sub\\inner\\x.bak"), kDosOk);
  }
  EXPECT_TRUE(Exists(Outside("moved/inner/x.bak")));
}

// The inode numbers of the file shown and of the one written in its place,
// for the statx below.
ino_t shownInode = 0;
ino_t writtenInode = 0;

// The host as ext4 shows it when a file is written right after one was
// removed: the new file has the number the removed one had.
int StatxWithTheNumberGivenAgain(int dirFd, const char* path, int flags,
                                 unsigned mask, struct statx* status) {
  const int result = kSystemCalls.statx(dirFd, path, flags, mask, status);
  if (result == 0 && status->stx_ino == writtenInode) {
    status->stx_ino = shownInode;
  }
  return result;
}

ino_t InodeOf(const std::string& path) {
  struct stat status;
  return lstat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

TEST_P(SwapTest, AFileWrittenInPlaceOfTheOneShownStaysThoughItHasItsNumber) {
  // An editor rewriting its backup removes it and writes it anew while the
  // question waits. ext4 gives the new file the inode number of the old
  // one almost always; here it always has it, so only the birth time can
  // tell the two apart.
  struct statx birth;
  ASSERT_EQ(
      statx(AT_FDCWD, OnDrive("sub/x.bak").c_str(), 0, STATX_BTIME, &birth), 0);
  if ((birth.stx_mask & STATX_BTIME) == 0) {
    GTEST_SKIP() << "the file system under /tmp keeps no birth times; the "
                    "change time stands in (see WithoutBirthTimes...)";
  }
  shownInode = InodeOf(OnDrive("sub/x.bak"));
  EXPECT_TRUE(RefusedWith([&] {
    ASSERT_EQ(unlink(OnDrive("sub/x.bak").c_str()), 0);
    MakeFile(OnDrive("sub/x.bak"));
    writtenInode = InodeOf(OnDrive("sub/x.bak"));
    posix::hostCalls.statx = StatxWithTheNumberGivenAgain;
  }));
  EXPECT_TRUE(Exists(OnDrive("sub/x.bak")));
}

// The host as a kernel without fine-grained times shows it: a birth time
// is the start of the clock tick the file was born in.
int StatxWithBirthInTicks(int dirFd, const char* path, int flags, unsigned mask,
                          struct statx* status) {
  const int result = kSystemCalls.statx(dirFd, path, flags, mask, status);
  struct timespec now, tick;
  clock_gettime(CLOCK_REALTIME_COARSE, &now);
  clock_getres(CLOCK_REALTIME_COARSE, &tick);
  const int64_t step = tick.tv_nsec;
  const int64_t clock = now.tv_sec * 1000000000LL + now.tv_nsec;
  const int64_t birth =
      status->stx_btime.tv_sec * 1000000000LL + status->stx_btime.tv_nsec;
  const int64_t start = clock - (clock - birth + step - 1) / step * step;
  status->stx_btime.tv_sec = start / 1000000000LL;
  status->stx_btime.tv_nsec = static_cast<uint32_t>(start % 1000000000LL);
  return result;
}

TEST_F(DriveTest, AFileWrittenAnewInTheTickItWasBornInIsNeverTakenForIt) {
  // Birth times come in clock ticks: a file made, shown and written anew
  // in one tick has the same birth time and, on ext4, the same inode
  // number. Only a search that takes its identity after that tick keeps
  // the file it showed apart from any written later.
  posix::hostCalls.statx = StatxWithBirthInTicks;
  MakeDirectory(OnDrive("sub"));
  int sameNumber = 0;
  for (int attempt = 0; attempt < 10; ++attempt) {
    MakeFile(OnDrive("sub/x.bak"));
    ASSERT_EQ(NamesFound("C:\\sub\\*.BAK"), std::vector<std::string>{"x.bak"});
    const ino_t shown = InodeOf(OnDrive("sub/x.bak"));
    ASSERT_EQ(unlink(OnDrive("sub/x.bak").c_str()), 0);
    MakeFile(OnDrive("sub/x.bak"));
    sameNumber += InodeOf(OnDrive("sub/x.bak")) == shown;
    EXPECT_NE(DosDeleteFile("C:\\sub\\x.bak"), kDosOk) << attempt;
    ASSERT_TRUE(Exists(OnDrive("sub/x.bak"))) << attempt;
    ASSERT_EQ(unlink(OnDrive("sub/x.bak").c_str()), 0);
  }
  if (sameNumber == 0) {
    GTEST_SKIP() << "the file system never gave the new file the old number";
  }
}

// The host as a file system without birth times shows it.
int StatxWithoutBirthTimes(int dirFd, const char* path, int flags,
                           unsigned mask, struct statx* status) {
  const int result = kSystemCalls.statx(dirFd, path, flags, mask, status);
  status->stx_mask &= ~STATX_BTIME;
  return result;
}

TEST_F(DriveTest, WithoutBirthTimesAFileIsToldByItsChangeTimeADirectoryByNone) {
  posix::hostCalls.statx = StatxWithoutBirthTimes;
  MakeDirectory(OnDrive("sub"));
  for (const char* name : {"a.bak", "b.bak", "changed.bak"}) {
    MakeFile(OnDrive(std::string("sub/") + name));
  }
  std::vector<std::string> shown = NamesFound("C:\\sub\\*.BAK");
  ASSERT_EQ(shown.size(), 3u);
  // Each deletion changes the directory's change time: the next one in it
  // must still find the directory listed.
  EXPECT_EQ(DosDeleteFile("C:\\sub\\a.bak"), kDosOk);
  EXPECT_EQ(DosDeleteFile("C:\\sub\\b.bak"), kDosOk);
  // Any change to the file after it was shown keeps it: without a birth
  // time, a file written in place of another may have the same number.
  ASSERT_EQ(chmod(OnDrive("sub/changed.bak").c_str(), 0644), 0);
  EXPECT_NE(DosDeleteFile("C:\\sub\\changed.bak"), kDosOk);
  EXPECT_TRUE(Exists(OnDrive("sub/changed.bak")));
}

// Waits, a second at most, until the file system's clock is past time:
// a file made then is born later than time.
void WaitForTheClockToPass(const struct timespec& time) {
  for (int waited = 0; waited < 1000; ++waited) {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    if (now.tv_sec > time.tv_sec ||
        (now.tv_sec == time.tv_sec && now.tv_nsec > time.tv_nsec)) {
      return;
    }
    usleep(1000);
  }
}

TEST_F(DriveTest, AFileWrittenUnderAListedNameAfterTheListingIsNeverTaken) {
  // A batch run lists a directory, then shows and deletes its files one by
  // one. Meanwhile the directory may move out of the drive (the search
  // still holds it) and its files be written anew under the same names.
  // What tells the new file from the one listed: its number (written
  // before the old one went) or, where ext4 gives the number again, its
  // birth time.
  struct Case {
    const char* name;
    bool movedOut;
    bool sameNumber;  // else: another number, and no birth times at all
    bool toTheTrash;
  };
  const Case cases[] = {
      {"in place, number given again", false, true, false},
      {"in place, another number", false, false, false},
      {"moved out, number given again", true, true, false},
      {"moved out, another number", true, false, false},
      {"moved out, to the trash", true, true, true},
  };
  drive_.DeleteThroughSearches(true);
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    posix::hostCalls.statx = kSystemCalls.statx;
    const std::string dataHome = Outside("data");
    if (c.toTheTrash) drive_.UseTrash(posix::TrashPlace{dataHome, geteuid()});
    const std::string sub = "sub" + std::to_string(++index);
    MakeDirectory(OnDrive(sub));
    MakeFile(OnDrive(sub + "/a.bak"));
    MakeFile(OnDrive(sub + "/b.bak"));
    FindRecord search = {};
    DosSetTransferAddress(&search);
    ASSERT_EQ(DosFindFirst(("C:\\" + sub + "\\*.BAK").c_str(), kAttrArchive),
              kDosOk);
    struct timespec listed;
    clock_gettime(CLOCK_REALTIME, &listed);
    const std::string later =
        search.name == std::string("a.bak") ? "b.bak" : "a.bak";
    std::string directory = OnDrive(sub);
    if (c.movedOut) {
      directory = Outside(sub);
      ASSERT_EQ(rename(OnDrive(sub).c_str(), directory.c_str()), 0);
    }
    WaitForTheClockToPass(listed);
    const std::string file = directory + "/" + later;
    shownInode = InodeOf(file);
    if (c.sameNumber) {
      ASSERT_EQ(unlink(file.c_str()), 0);
      MakeFile(file);
      writtenInode = InodeOf(file);
      posix::hostCalls.statx = StatxWithTheNumberGivenAgain;
    } else {
      MakeFile(file + ".new");
      ASSERT_EQ(rename((file + ".new").c_str(), file.c_str()), 0);
      posix::hostCalls.statx = StatxWithoutBirthTimes;
    }
    if (DosFindNext() == kDosOk) {
      EXPECT_NE(later, search.name) << "shown, though never listed";
      EXPECT_NE(DosDeleteFile(("C:\\" + sub + "\\" + later).c_str()), kDosOk);
    }
    EXPECT_TRUE(Exists(file));
    if (c.toTheTrash) {
      EXPECT_FALSE(Exists(dataHome + "/Trash/info/" + later + ".trashinfo"));
    }
  }
}

TEST_P(SwapTest, NothingIsRefusedWithoutASwap) {
  EXPECT_FALSE(RefusedWith([] {}));
  EXPECT_FALSE(Exists(OnDrive("sub/x.bak")));
}

INSTANTIATE_TEST_SUITE_P(EitherWayADeletionGoes, SwapTest,
                         ::testing::Values(Reach::kOpenedAnew,
                                           Reach::kThroughTheSearch),
                         [](const ::testing::TestParamInfo<Reach>& info) {
                           return info.param == Reach::kOpenedAnew
                                      ? "OpenedAnew"
                                      : "ThroughTheSearch";
                         });

TEST_F(DriveTest, OnlyTheFileASearchShowedIsDeleted) {
  MakeDirectory(OnDrive("sub"));
  MakeFile(OnDrive("sub/never.bak"));
  EXPECT_NE(DosDeleteFile("C:\\sub\\never.bak"), kDosOk) << "never shown";
  EXPECT_TRUE(Exists(OnDrive("sub/never.bak")));

  // Replaced while its question waited: the new file was never shown.
  MakeFile(OnDrive("sub/x.bak"));
  ASSERT_EQ(NamesFound("C:\\sub\\x.bak"), std::vector<std::string>{"x.bak"});
  ASSERT_EQ(
      rename(OnDrive("sub/never.bak").c_str(), OnDrive("sub/x.bak").c_str()),
      0);
  EXPECT_NE(DosDeleteFile("C:\\sub\\x.bak"), kDosOk);
  EXPECT_TRUE(Exists(OnDrive("sub/x.bak")));

  // Shown again, it goes.
  ASSERT_EQ(NamesFound("C:\\sub\\x.bak"), std::vector<std::string>{"x.bak"});
  EXPECT_EQ(DosDeleteFile("C:\\sub\\x.bak"), kDosOk);
  EXPECT_FALSE(Exists(OnDrive("sub/x.bak")));
}

TEST_F(DriveTest, ABatchRunForgetsWhatAnEndedSearchShowedOnceItListsElsewhere) {
  // A batch run deletes each file through the search that showed it, which
  // holds the record; besides, only the directory listed last is recalled.
  drive_.DeleteThroughSearches(true);
  MakeDirectory(OnDrive("one"));
  MakeDirectory(OnDrive("two"));
  MakeFile(OnDrive("one/a.bak"));
  MakeFile(OnDrive("one/b.bak"));
  MakeFile(OnDrive("two/c.bak"));
  ASSERT_EQ(NamesFound("C:\\one\\*.BAK").size(), 2u);
  EXPECT_EQ(DosDeleteFile("C:\\one\\a.bak"), kDosOk);
  ASSERT_EQ(NamesFound("C:\\two\\*.BAK"), std::vector<std::string>{"c.bak"});
  EXPECT_NE(DosDeleteFile("C:\\one\\b.bak"), kDosOk);
  EXPECT_TRUE(Exists(OnDrive("one/b.bak")));
  EXPECT_EQ(DosDeleteFile("C:\\two\\c.bak"), kDosOk);
}

// The error every opening of a directory fails with, in the test below.
int openingError = 0;

int OpenAtFailing(int, const char*, int) {
  errno = openingError;
  return -1;
}

int OpenAt2Failing(int, const char*, const struct open_how*) {
  errno = openingError;
  return -1;
}

TEST_F(DriveTest, AHostShortOfDescriptorsOrMemoryIsToldWithItsReason) {
  // Not the entry's fault: the drive keeps the host's reason for the run's
  // end to tell (the Dos* services then end the run, so the drive is
  // called directly here).
  MakeDirectory(OnDrive("sub"));
  MakeFile(OnDrive("sub/x.bak"));
  struct Case {
    int error;
    uint16_t code;  // DOS's own: too many open files, insufficient memory
  };
  for (const Case& c : {Case{EMFILE, 4}, Case{ENFILE, 4}, Case{ENOMEM, 8}}) {
    SCOPED_TRACE(strerror(c.error));
    const std::string reason = std::string(": ") + strerror(c.error);
    posix::DosDrive drive;
    ASSERT_TRUE(drive.Mount(root_.c_str()));
    FindRecord record = {};
    drive.SetTransferAddress(&record);
    ASSERT_EQ(drive.FindFirst("C:\\sub\\*.BAK", kAttrArchive), kDosOk);
    EXPECT_EQ(drive.tree().ShortageReport(), "");
    openingError = c.error;
    posix::hostCalls.openat = OpenAtFailing;
    posix::hostCalls.openat2 = OpenAt2Failing;
    EXPECT_EQ(drive.DeleteFile("C:\\sub\\x.bak"), c.code);
    EXPECT_EQ(drive.tree().ShortageReport(),
              "cannot delete " + OnDrive("sub/x.bak") + reason);
    posix::DosDrive other;
    posix::hostCalls = kSystemCalls;
    ASSERT_TRUE(other.Mount(root_.c_str()));
    other.SetTransferAddress(&record);
    posix::hostCalls.openat = OpenAtFailing;
    posix::hostCalls.openat2 = OpenAt2Failing;
    EXPECT_EQ(other.FindFirst("C:\\sub\\*.BAK", kAttrArchive), c.code);
    EXPECT_EQ(other.tree().ShortageReport(),
              "cannot search " + OnDrive("sub") + reason);
    posix::hostCalls = kSystemCalls;
    EXPECT_TRUE(Exists(OnDrive("sub/x.bak")));
  }
}

// The error every unlink fails with, and the one every statx fails with.
int unlinkError = 0;
int statxError = 0;

int UnlinkAtFailing(int, const char*, int) {
  errno = unlinkError;
  return -1;
}

int StatxFailing(int, const char*, int, unsigned, struct statx*) {
  errno = statxError;
  return -1;
}

TEST_F(DriveTest, AFailedCallIsToldWithTheHostsReasonInEnglish) {
  MakeDirectory(OnDrive("sub"));
  MakeFile(OnDrive("sub/a.bak"));
  MakeFile(OnDrive("sub/b.bak"));
  ASSERT_EQ(NamesFound("C:\\sub\\*.BAK").size(), 2u);
  posix::hostCalls.unlinkat = UnlinkAtFailing;
  struct Case {
    int error;
    const char* reason;
  };
  for (const Case& c :
       {Case{EACCES, "Permission denied"}, Case{EROFS, "Read-only file system"},
        Case{EIO, "Input/output error"}}) {
    unlinkError = c.error;
    EXPECT_NE(DosDeleteFile("C:\\sub\\a.bak"), kDosOk);
    EXPECT_EQ(drive_.TakeFailureReason(), c.reason);
  }
  posix::hostCalls = kSystemCalls;

  // A pass that broke off: its reason comes again when a later search of
  // the directory ends, as the program then tells of the directory.
  FindRecord pass = {};
  DosSetTransferAddress(&pass);
  ASSERT_EQ(DosFindFirst("C:\\sub\\*.BAK", kAttrArchive), kDosOk);
  statxError = EIO;
  posix::hostCalls.statx = StatxFailing;
  EXPECT_NE(DosFindNext(), kDosNoMoreFiles);
  EXPECT_EQ(drive_.TakeFailureReason(), "Input/output error");
  posix::hostCalls = kSystemCalls;
  FindRecord walk = {};
  DosSetTransferAddress(&walk);
  uint16_t code = DosFindFirst("C:\\sub\\*.", kAttrDirectory);
  while (code == kDosOk) {
    EXPECT_EQ(drive_.TakeFailureReason(), "");
    code = DosFindNext();
  }
  EXPECT_EQ(code, kDosNoMoreFiles);
  EXPECT_EQ(drive_.TakeFailureReason(), "Input/output error");

  // A directory whose search fails from its start fails alike later, with
  // the same reason.
  MakeDirectory(OnDrive("shut"));
  openingError = EACCES;
  posix::hostCalls.openat = OpenAtFailing;
  posix::hostCalls.openat2 = OpenAt2Failing;
  EXPECT_NE(DosFindFirst("C:\\shut\\*.BAK", kAttrArchive), kDosOk);
  EXPECT_EQ(drive_.TakeFailureReason(), "Permission denied");
  posix::hostCalls = kSystemCalls;
  EXPECT_NE(DosFindFirst("C:\\shut\\*.", kAttrDirectory), kDosOk);
  EXPECT_EQ(drive_.TakeFailureReason(), "Permission denied");
}

TEST_F(DriveTest, TheCurrentDirectoryIsTheRootOfDriveC) {
  char path[64] = "junk";
  EXPECT_EQ(DosCurrentDrive(), 2);
  EXPECT_EQ(DosCurrentDirectory(0, path), kDosOk);
  EXPECT_STREQ(path, "");
  EXPECT_NE(DosCurrentDirectory(4, path), kDosOk);  // D: does not exist
}
}  // namespace

TEST_F(DriveTest, OnTheKernelsOwnFileSystemsNothingIsEverToGo) {
  // Their files are stamped with the time they are read: none is told
  // from one made in its place, so none is rehearsed for deletion.
  const std::string self = "/proc/" + std::to_string(getpid());
  ASSERT_TRUE(drive_.Mount(self.c_str()));
  drive_.RehearseDeletions(true);
  const std::vector<std::string> names = NamesFound("C:\\*.*");
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    EXPECT_NE(DosDeleteFile(("C:\\" + name).c_str()), kDosDeletionRehearsed)
        << name;
  }
}
