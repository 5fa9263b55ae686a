/*
 * Checks DosDeleteFile on a real host tree. A test builds files through the fixture, lets a search
 * show them with NamesFound, asks for a deletion by DOS path and then looks at the host side for
 * what went and what stayed. The search has to come first, since a file that no search has shown
 * is refused. Several tests change the tree between the two calls, or through a hook during the
 * deletion, and expect a refusal.
 */
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "drive_fixture.h"
#include "platform/posix/deletion_hook.h"
#include "platform/posix/directory_opener.h"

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
  // Without this search even plain.bak would be refused as never shown, and the refusals below
  // would prove nothing.
  NamesFound("C:\\DOCS\\*.*");  // what a pass shows before it deletes
  struct Case {
    const char* path;
    const char* host;  // what must still exist afterwards; nullptr: gone
    bool deleted;
  };
  // The row that deletes plain.bak must stay last: the wildcard row and the D: row check that the
  // file is still there. The outside target has no host entry here because it lies off the drive;
  // it is checked after the loop.
  const Case cases[] = {
      {"C:\\DOCS\\LOCKED.BAK", "docs/locked.bak", false},
      {"C:\\DOCS\\HIDDEN~1.BAK", "docs/.hidden.bak", false},
      {"C:\\DOCS\\DIR.BAK", "docs/dir.bak", false},
      {"C:\\DOCS\\LINK.BAK", "docs/link.bak", false},
      {"C:\\DOCS\\PIPE.BAK", "docs/pipe.bak", false},
      {"C:\\DOCS\\*.BAK", "docs/plain.bak", false},  // no wildcards
      {"C:\\DOCS\\GONE.BAK", nullptr, false},
      {"D:\\DOCS\\PLAIN.BAK", "docs/plain.bak", false},
      {"C:\\..\\OUTSIDE\\TARGET.BAK", nullptr, false},
      {"c:\\docs\\plain.bak", nullptr, true},
  };
  for (const Case& c : cases) {
    const uint16_t code = DosDeleteFile(c.path);
    EXPECT_EQ(code == kDosOk, c.deleted) << c.path << " gave " << code;
    if (c.host != nullptr) {
      EXPECT_TRUE(Exists(OnDrive(c.host))) << c.path;
    }
  }
  EXPECT_FALSE(Exists(OnDrive("docs/plain.bak")));
  EXPECT_TRUE(Exists(Outside("target.bak")));
}

TEST_F(DriveTest, DeletingByAnAliasNeverReachesASibling) {
  MakeFile(OnDrive("longname1.bak"));
  MakeFile(OnDrive("longname2.bak"));
  std::vector<std::string> names = NamesFound("C:\\*.BAK");
  // Which file gets ~1 depends on the order in which the host lists them, so the names are sorted
  // and the test finds out afterwards which file had the alias.
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names, (std::vector<std::string>{"LONGNA~1.BAK", "LONGNA~2.BAK"}));
  const std::string first = "C:\\LONGNA~1.BAK";
  ASSERT_EQ(DosDeleteFile(first.c_str()), kDosOk);
  const bool firstWasOne = !Exists(OnDrive("longname1.bak"));
  const std::string survivor = firstWasOne ? "longname2.bak" : "longname1.bak";
  // A fresh search, as the next pass makes it: the survivor keeps ~2.
  EXPECT_EQ(NamesFound("C:\\*.BAK"), std::vector<std::string>{"LONGNA~2.BAK"});
  // Had the survivor moved up to the freed ~1, this repeated call would delete the wrong file.
  EXPECT_EQ(DosDeleteFile(first.c_str()), kDosFileNotFound);
  EXPECT_TRUE(Exists(OnDrive(survivor)));
  EXPECT_EQ(DosDeleteFile("C:\\LONGNA~2.BAK"), kDosOk);
  EXPECT_FALSE(Exists(OnDrive(survivor)));
}

TEST_F(DriveTest, ADirectorySwappedForALinkAfterTheSearchLeadsNowhere) {
  MakeFile(Outside("x.bak"));
  for (const bool levelByLevel : {false, true}) {
    posix::OpenLevelByLevel(levelByLevel);
    // Each round needs a new name, because the tree moved away in the first round is still there
    // and a rename cannot replace a directory that is not empty.
    const std::string moved = Outside(levelByLevel ? "moved2" : "moved1");
    MakeDirectory(OnDrive("sub"));
    MakeDirectory(OnDrive("sub/deeper"));
    MakeFile(OnDrive("sub/deeper/x.bak"));
    ASSERT_EQ(NamesFound("C:\\SUB\\DEEPER\\*.BAK"),
              std::vector<std::string>{"X.BAK"});
    // The upper level is swapped: the link leads to a tree of the same shape.
    ASSERT_EQ(rename(OnDrive("sub").c_str(), moved.c_str()), 0);
    ASSERT_EQ(symlink(moved.c_str(), OnDrive("sub").c_str()), 0);
    // Through the link the path leads to the very file and directory the search saw, so comparing
    // their identity would not stop this deletion; the link itself must be refused.
    EXPECT_NE(DosDeleteFile("C:\\SUB\\DEEPER\\X.BAK"), kDosOk);
    EXPECT_TRUE(Exists(moved + "/deeper/x.bak"));
    ASSERT_EQ(remove(OnDrive("sub").c_str()), 0);
  }
  EXPECT_TRUE(Exists(Outside("x.bak")));
}

// A hook receives just a directory descriptor and a name, so the link's target reaches
// SwapFileForLink through this variable, which must be set before the deletion starts.
std::string swapTarget;

void SwapFileForLink(int dirFd, const char* hostName) {
  ASSERT_EQ(unlinkat(dirFd, hostName, 0), 0);
  ASSERT_EQ(symlinkat(swapTarget.c_str(), dirFd, hostName), 0);
}

void SwapFileForDirectory(int dirFd, const char* hostName) {
  ASSERT_EQ(unlinkat(dirFd, hostName, 0), 0);
  ASSERT_EQ(mkdirat(dirFd, hostName, 0755), 0);
}

TEST_F(DriveTest, AFileSwappedJustBeforeItsDeletionIsLeftAlone) {
  MakeDirectory(OnDrive("sub"));
  MakeFile(Outside("precious.bak"));
  swapTarget = Outside("precious.bak");
  for (const posix::DeletionHook swap :
       {SwapFileForLink, SwapFileForDirectory}) {
    MakeFile(OnDrive("sub/x.bak"));
    ASSERT_EQ(NamesFound("C:\\SUB\\*.BAK"), std::vector<std::string>{"X.BAK"});
    posix::SetDeletionHook(swap);
    EXPECT_NE(DosDeleteFile("C:\\SUB\\X.BAK"), kDosOk);
    // Cleared at once, so that no later deletion swaps files too.
    posix::SetDeletionHook(nullptr);
    EXPECT_TRUE(Exists(Outside("precious.bak")));
    EXPECT_TRUE(Exists(OnDrive("sub/x.bak")));  // the link or the directory
    ASSERT_EQ(remove(OnDrive("sub/x.bak").c_str()), 0);
  }
}

TEST_F(DriveTest, OnlyTheFileASearchShowedIsDeleted) {
  MakeDirectory(OnDrive("sub"));
  MakeFile(OnDrive("sub/never.bak"));
  EXPECT_NE(DosDeleteFile("C:\\SUB\\NEVER.BAK"), kDosOk) << "never shown";
  EXPECT_TRUE(Exists(OnDrive("sub/never.bak")));

  // Replaced while its question waited: the new file was never shown.
  MakeFile(OnDrive("sub/x.bak"));
  ASSERT_EQ(NamesFound("C:\\SUB\\X.BAK"), std::vector<std::string>{"X.BAK"});
  // The rename puts another file under the listed name in the same directory, so name and
  // directory still match and only the file's identity differs.
  ASSERT_EQ(
      rename(OnDrive("sub/never.bak").c_str(), OnDrive("sub/x.bak").c_str()),
      0);
  EXPECT_NE(DosDeleteFile("C:\\SUB\\X.BAK"), kDosOk);
  EXPECT_TRUE(Exists(OnDrive("sub/x.bak")));

  // Shown again, it goes.
  ASSERT_EQ(NamesFound("C:\\SUB\\X.BAK"), std::vector<std::string>{"X.BAK"});
  EXPECT_EQ(DosDeleteFile("C:\\SUB\\X.BAK"), kDosOk);
  EXPECT_FALSE(Exists(OnDrive("sub/x.bak")));
}

TEST_F(DriveTest, ADirectorySwappedInUnderAListedNameLosesNothing) {
  MakeDirectory(OnDrive("sub"));
  MakeFile(OnDrive("sub/x.bak"));
  ASSERT_EQ(NamesFound("C:\\SUB\\*.BAK"), std::vector<std::string>{"X.BAK"});
  // Another directory takes its place, holding the very same file (a hard
  // link) under the same name: only the directory tells them apart.
  MakeDirectory(Outside("other"));
  ASSERT_EQ(link(OnDrive("sub/x.bak").c_str(), Outside("other/x.bak").c_str()),
            0);
  // The listed directory must leave first, since a rename onto a directory with files in it fails.
  ASSERT_EQ(rename(OnDrive("sub").c_str(), Outside("listed").c_str()), 0);
  ASSERT_EQ(rename(Outside("other").c_str(), OnDrive("sub").c_str()), 0);
  EXPECT_NE(DosDeleteFile("C:\\SUB\\X.BAK"), kDosOk);
  EXPECT_TRUE(Exists(OnDrive("sub/x.bak")));
  EXPECT_TRUE(Exists(Outside("listed/x.bak")));
}

TEST_F(DriveTest, TheCurrentDirectoryIsTheRootOfDriveC) {
  // Starts with text in it, so the empty string below must come from the call.
  char path[64] = "junk";
  // The two calls count drives differently: here 0 is A:, which makes C: 2, while
  // DosCurrentDirectory takes 0 as the current drive and 1 as A:, which makes D: 4.
  EXPECT_EQ(DosCurrentDrive(), 2);
  EXPECT_EQ(DosCurrentDirectory(0, path), kDosOk);
  EXPECT_STREQ(path, "");
  EXPECT_NE(DosCurrentDirectory(4, path), kDosOk);  // D: does not exist
}
}  // namespace
