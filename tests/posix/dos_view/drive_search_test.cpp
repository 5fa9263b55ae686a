#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <string.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "dos_view/drive_fixture.h"

namespace {
constexpr uint16_t kEverything = kAttrHidden | kAttrSystem | kAttrDirectory;

std::vector<FoundEntry> Sorted(std::vector<FoundEntry> entries) {
  std::sort(
      entries.begin(), entries.end(),
      [](const FoundEntry& a, const FoundEntry& b) { return a.name < b.name; });
  return entries;
}

void MakeSocket(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof address.sun_path);
  path.copy(address.sun_path, path.size());
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(fd);
}

TEST_F(DriveTest, EachHostKindHasItsAttributes) {
  MakeFile(OnDrive("plain.txt"));
  MakeFile(OnDrive("locked.txt"), 0444);
  MakeFile(OnDrive(".hidden"));
  MakeDirectory(OnDrive("docs"));
  MakeDirectory(OnDrive(".config"));
  ASSERT_EQ(symlink("/etc/passwd", OnDrive("link.txt").c_str()), 0);
  ASSERT_EQ(mkfifo(OnDrive("pipe").c_str(), 0644), 0);
  MakeSocket(OnDrive("sock"));
  // As listed with entry types, and as file systems that give none list
  // them: then every entry's status tells, never following a link.
  for (const bool withoutTypes : {false, true}) {
    if (withoutTypes) ListWithoutTypes();
    ASSERT_TRUE(drive_.Mount(root_.c_str()));  // no listing kept from before
    EXPECT_EQ(Sorted(FindAll("C:\\*.*", kEverything)),
              (std::vector<FoundEntry>{
                  {"CONFIG~1", kAttrHidden | kAttrDirectory},
                  {"HIDDEN~1", kAttrHidden | kAttrArchive},
                  {"docs", kAttrDirectory},
                  {"link.txt", kAttrSystem},
                  {"locked.txt", kAttrReadOnly | kAttrArchive},
                  {"pipe", kAttrSystem},
                  {"plain.txt", kAttrArchive},
                  {"sock", kAttrSystem},
              }))
        << (withoutTypes ? "without entry types" : "with entry types");
  }
}

TEST_F(DriveTest, HiddenSystemAndDirectoriesOnlyWhenAskedFor) {
  MakeFile(OnDrive("plain.txt"));
  MakeFile(OnDrive("locked.txt"), 0444);
  MakeFile(OnDrive(".hidden"));
  MakeDirectory(OnDrive("docs"));
  MakeDirectory(OnDrive(".config"));
  ASSERT_EQ(symlink("plain.txt", OnDrive("link.txt").c_str()), 0);
  EXPECT_EQ(
      Sorted(FindAll("C:\\*.*", kAttrArchive)),
      (std::vector<FoundEntry>{{"locked.txt", kAttrReadOnly | kAttrArchive},
                               {"plain.txt", kAttrArchive}}));
  EXPECT_EQ(Sorted(FindAll("C:\\*.", kAttrDirectory)),
            (std::vector<FoundEntry>{{"docs", kAttrDirectory}}));
}

TEST_F(DriveTest, WhatASearchPassesOverByDesignIsCountedOnce) {
  MakeFile(OnDrive("plain.bak"));
  MakeFile(OnDrive("locked.bak"), 0444);
  MakeFile(OnDrive(".hidden.bak"));
  MakeFile(OnDrive(".locked-and-hidden.bak"), 0444);
  ASSERT_EQ(symlink("plain.bak", OnDrive("link.bak").c_str()), 0);
  ASSERT_EQ(mkfifo(OnDrive("pipe.bak").c_str(), 0644), 0);
  MakeFile(OnDrive("x.bakery"));      // no BAK file at all
  MakeFile(OnDrive("notes.1"));       // a file, not a directory
  MakeDirectory(OnDrive("dir.bak"));  // a directory, not a file
  MakeDirectory(OnDrive("v1.2"));
  MakeDirectory(OnDrive(".git"));  // hidden: never walked, /e or not
  ASSERT_EQ(symlink("v1.2", OnDrive("v2.0").c_str()), 0);  // a link
  MakeDirectory(OnDrive("docs"));
  for (const bool withoutTypes : {false, true}) {
    SCOPED_TRACE(withoutTypes ? "without entry types" : "with entry types");
    posix::DosDrive drive;
    posix::InstallDosDrive(&drive);
    if (withoutTypes) ListWithoutTypes();
    ASSERT_TRUE(drive.Mount(root_.c_str()));
    // The read-only file is shown, as DOS shows it; the program passes it
    // over, and it counts as left all the same.
    EXPECT_EQ(
        Sorted(FindAll("C:\\*.BAK", kAttrArchive)),
        (std::vector<FoundEntry>{{"locked.bak", kAttrReadOnly | kAttrArchive},
                                 {"plain.bak", kAttrArchive}}));
    EXPECT_EQ(drive.leftBehind().protectedFiles, 5u);
    EXPECT_EQ(Sorted(FindAll("C:\\*.", kAttrDirectory)),
              (std::vector<FoundEntry>{{"docs", kAttrDirectory}}));
    EXPECT_EQ(drive.leftBehind().directoriesWithExtension, 2u);
    // A walk with /e passes none over; the counts stand.
    FindAll("C:\\*.*", kAttrDirectory);
    EXPECT_EQ(drive.leftBehind().protectedFiles, 5u);
    EXPECT_EQ(drive.leftBehind().directoriesWithExtension, 2u);
    posix::InstallDosDrive(&drive_);
  }
}

TEST_F(DriveTest, SubdirectoriesHaveDotEntriesAndTheRootHasNone) {
  MakeDirectory(OnDrive("docs"));
  MakeFile(OnDrive("docs/a.bak"));
  EXPECT_EQ(FindAll("C:\\docs\\*.*", kAttrDirectory),
            (std::vector<FoundEntry>{{".", kAttrDirectory},
                                     {"..", kAttrDirectory},
                                     {"a.bak", kAttrArchive}}));
  EXPECT_EQ(FindAll("C:\\*.*", kAttrDirectory),
            (std::vector<FoundEntry>{{"docs", kAttrDirectory}}));
}

TEST_F(DriveTest, PathsResolveByTheNamesShownAndOnlyInsideTheDrive) {
  MakeDirectory(OnDrive("Docs"));
  MakeDirectory(OnDrive("Docs/long directory"));
  MakeFile(OnDrive("Docs/long directory/a.bak"));
  MakeDirectory(OnDrive("caf\xC3\xA9"));
  MakeFile(OnDrive("caf\xC3\xA9/a.bak"));
  MakeFile(Outside("a.bak"));
  ASSERT_EQ(symlink(outside_.c_str(), OnDrive("out").c_str()), 0);
  ASSERT_EQ(symlink("Docs", OnDrive("in").c_str()), 0);
  struct Case {
    const char* pattern;
    uint16_t code;
  };
  const Case cases[] = {
      {"C:\\Docs\\long directory\\*.BAK", kDosOk},
      {"c:\\Docs\\long directory\\*.bak", kDosOk},
      {"Docs\\long directory\\*.BAK", kDosOk},  // relative to C:\, the current
      {"C:Docs\\..\\Docs\\long directory\\*.BAK", kDosOk},
      {"C:\\caf\x82\\*.BAK", kDosOk},  // code page 437, as shown
      {"C:\\Docs\\*.BAK", kDosNoMoreFiles},
      {"C:\\DOCS\\long directory\\*.BAK", kDosPathNotFound},  // not shown so
      {"C:\\Docs\\LONGDI~1\\*.BAK", kDosPathNotFound},        // no alias needed
      {"C:\\NOPE\\*.BAK", kDosPathNotFound},
      {"C:\\..\\outside\\*.BAK", kDosPathNotFound},  // nothing above C:\ .
      // Nor does ".." at C:\ stay there.
      {"C:\\..\\Docs\\long directory\\*.BAK", kDosPathNotFound},
      {"C:\\out\\*.BAK", kDosPathNotFound},  // a link is no way out
      // Nor a way in: a link inside the drive, as a middle level.
      {"C:\\in\\long directory\\*.BAK", kDosPathNotFound},
      {"C:\\Docs\\\\long directory\\*.BAK", kDosPathNotFound},
      {"C:\\D*\\*.BAK", kDosPathNotFound},
  };
  // In one openat2 call, and level by level as on kernels without it: each
  // on a fresh drive that remembers no search.
  for (const bool levelByLevel : {false, true}) {
    if (levelByLevel) WithoutOpenat2();
    posix::DosDrive drive(posix::DosDrive::Reuse::kOff);
    posix::InstallDosDrive(&drive);
    ASSERT_TRUE(drive.Mount(root_.c_str()));
    for (const Case& c : cases) {
      FindRecord record = {};
      DosSetTransferAddress(&record);
      EXPECT_EQ(DosFindFirst(c.pattern, kAttrArchive), c.code)
          << c.pattern << (levelByLevel ? " level by level" : "");
    }
  }
  posix::InstallDosDrive(&drive_);
  FindRecord record = {};
  DosSetTransferAddress(&record);
  const uint16_t otherDrive = DosFindFirst("D:\\*.*", kAttrDirectory);
  EXPECT_NE(otherDrive, kDosOk);
  EXPECT_NE(otherDrive,
            kDosNoMoreFiles);  // so the run says the path is invalid
}

TEST_F(DriveTest, ANameThatNeedsAnAliasMatchesByItsRealNameAlone) {
  // Each real name matches; the DOS side cannot hold either whole, and
  // the aliases it gets instead end in other extensions (or none).
  MakeFile(OnDrive("back\\slash.b\xC3\xA9"));
  MakeFile(OnDrive("long.b\xC3\xA9"));
  for (const std::string& alias : NamesFound("C:\\*.B\x90")) {
    EXPECT_EQ(DosDeleteFile(("C:\\" + alias).c_str()), kDosOk) << alias;
  }
  EXPECT_FALSE(Exists(OnDrive("back\\slash.b\xC3\xA9")));
  EXPECT_FALSE(Exists(OnDrive("long.b\xC3\xA9")));
}

TEST_F(DriveTest, TheStartDirectoryLeadsWhereItWasTypedInUpperCase) {
  // The DOS side holds the start directory from its command line in upper
  // case; below it, the walk's names are the ones shown.
  MakeDirectory(OnDrive("Docs"));
  MakeDirectory(OnDrive("DOCS"));
  MakeDirectory(OnDrive("Docs/Sub"));
  MakeFile(OnDrive("Docs/Sub/a.bak"));
  drive_.names().KnowStartDirectory({"DOCS"}, "Docs");
  EXPECT_EQ(NamesFound("C:\\DOCS\\Sub\\*.BAK"),
            std::vector<std::string>{"a.bak"});
  EXPECT_TRUE(NamesFound("C:\\DOCS\\*.BAK").empty());
  FindRecord record = {};
  DosSetTransferAddress(&record);
  EXPECT_EQ(DosFindFirst("C:\\DOCS\\SUB\\*.BAK", kAttrArchive),
            kDosPathNotFound);
}

TEST_F(DriveTest, DeletingDuringASearchDoesNotDisturbIt) {
  constexpr int kFiles = 320;
  for (int i = 0; i < kFiles; ++i) {
    MakeFile(OnDrive("file" + std::to_string(i) + ".bak"));
    MakeFile(OnDrive("file" + std::to_string(i) + ".txt"));
  }
  MakeDirectory(OnDrive("sub"));
  MakeFile(OnDrive("sub/inner.bak"));
  FindRecord record = {};
  int deleted = 0;
  DosSetTransferAddress(&record);
  for (uint16_t code = DosFindFirst("C:\\*.BAK", kAttrArchive);
       code == kDosOk;) {
    ASSERT_EQ(DosDeleteFile((std::string("C:\\") + record.name).c_str()),
              kDosOk)
        << record.name;
    ++deleted;
    // A search of another directory in between, as the walk makes them.
    EXPECT_EQ(NamesFound("C:\\sub\\*.BAK"),
              std::vector<std::string>{"inner.bak"});
    DosSetTransferAddress(&record);
    code = DosFindNext();
  }
  EXPECT_EQ(deleted, kFiles);
  EXPECT_TRUE(NamesFound("C:\\*.BAK").empty());
  EXPECT_EQ(NamesFound("C:\\*.TXT").size(), static_cast<size_t>(kFiles));
}

// A file system whose times the program cannot trust to settle: of a kind
// it does not know, its directories last changed long ago, until
// timesAhead is set: then changed by a clock a second ahead of this
// machine's (a network server's). And the number of directory reads made
// on it.
int directoryReads = 0;
bool timesAhead = false;

int FstatfsOfAnUnknownKind(int fd, struct statfs* status) {
  const int result = kSystemCalls.fstatfs(fd, status);
  status->f_type = 0x65735546;  // FUSE
  return result;
}

int directoryExaminations = 0;  // of sub itself, by name or open

int StatxWithTimesAhead(int dirFd, const char* path, int flags, unsigned mask,
                        struct statx* status) {
  directoryExaminations += strcmp(path, "sub") == 0 || strcmp(path, "") == 0;
  const int result = kSystemCalls.statx(dirFd, path, flags, mask, status);
  if (result == 0 && S_ISDIR(status->stx_mode)) {
    const int shift = timesAhead ? 1 : -60;
    status->stx_mtime.tv_sec += shift;
    status->stx_ctime.tv_sec += shift;
  }
  return result;
}

ssize_t CountedGetdents64(int fd, void* buffer, size_t size) {
  ++directoryReads;
  return kSystemCalls.getdents64(fd, buffer, size);
}

TEST_F(DriveTest, ABatchPassHandsItsListingToTheWalkThatFollows) {
  MakeDirectory(OnDrive("sub"));
  MakeDirectory(OnDrive("sub/inner"));
  MakeFile(OnDrive("sub/a.bak"));
  MakeFile(OnDrive("sub/b.bak"));
  MakeFile(OnDrive("sub/keep.txt"));
  posix::hostCalls.fstatfs = FstatfsOfAnUnknownKind;
  posix::hostCalls.statx = StatxWithTimesAhead;
  posix::hostCalls.getdents64 = CountedGetdents64;
  ASSERT_TRUE(drive_.Mount(root_.c_str()));
  drive_.DeleteThroughSearches(true);
  directoryReads = 0;
  timesAhead = false;
  // The pass deletes each file it shows, which gives the directory times
  // that have not settled; the walk then lists the same directory. Only
  // our own removals changed it: the listing read for the pass, without
  // them, serves the walk.
  FindRecord pass = {};
  DosSetTransferAddress(&pass);
  uint16_t code = DosFindFirst("C:\\sub\\*.BAK", kAttrArchive);
  timesAhead = true;
  for (; code == kDosOk; code = DosFindNext()) {
    ASSERT_EQ(DosDeleteFile((std::string("C:\\sub\\") + pass.name).c_str()),
              kDosOk);
    DosSetTransferAddress(&pass);
  }
  directoryExaminations = 0;
  const std::vector<FoundEntry> walk = FindAll("C:\\sub\\*.*", kAttrDirectory);
  EXPECT_EQ(directoryExaminations, 0) << "the pass handed its listing on";
  const std::vector<FoundEntry> expected = {{".", kAttrDirectory},
                                            {"..", kAttrDirectory},
                                            {"inner", kAttrDirectory},
                                            {"keep.txt", kAttrArchive}};
  EXPECT_EQ(walk.size(), expected.size());
  for (const FoundEntry& entry : expected) {
    EXPECT_NE(std::find(walk.begin(), walk.end(), entry), walk.end())
        << entry.name;
  }
  EXPECT_EQ(directoryReads, 2) << "one read and its end";
}

TEST_F(DriveTest, AnEntryGoneSinceTheListingWasReadIsPassedOver) {
  MakeDirectory(OnDrive("sub"));
  MakeFile(OnDrive("sub/a.bak"));
  MakeFile(OnDrive("sub/b.bak"));
  FindRecord record = {};
  DosSetTransferAddress(&record);
  ASSERT_EQ(DosFindFirst("C:\\sub\\*.BAK", kAttrArchive), kDosOk);
  const std::string other =
      record.name == std::string("a.bak") ? "b.bak" : "a.bak";
  ASSERT_EQ(unlink(OnDrive("sub/" + other).c_str()), 0);
  EXPECT_EQ(DosFindNext(), kDosNoMoreFiles) << "the search goes to its end";
}

TEST_F(DriveTest, ASearchAfterDeletionsShowsOnlyWhatIsLeft) {
  MakeDirectory(OnDrive("docs"));
  MakeFile(OnDrive("docs/readme"));
  MakeFile(OnDrive("docs/notes"));
  MakeDirectory(OnDrive("docs/sub"));
  FindRecord pass = {};
  DosSetTransferAddress(&pass);
  for (uint16_t code = DosFindFirst("C:\\docs\\*.", kAttrArchive);
       code == kDosOk; code = DosFindNext()) {
    if (std::string(pass.name) == "readme") {
      ASSERT_EQ(DosDeleteFile("C:\\docs\\readme"), kDosOk);
    }
    DosSetTransferAddress(&pass);
  }
  EXPECT_EQ(Sorted(FindAll("C:\\docs\\*.", kAttrDirectory)),
            (std::vector<FoundEntry>{{".", kAttrDirectory},
                                     {"..", kAttrDirectory},
                                     {"notes", kAttrArchive},
                                     {"sub", kAttrDirectory}}));
}

// A listing kept from one search for the next may never hide what someone
// else changed in between, also right after a deletion of ours updated it.
TEST_F(DriveTest, ASearchAgainSeesWhatOthersChangedSinceTheLast) {
  struct Change {
    const char* what;
    void (*make)(const std::string& docs);
    std::vector<std::string> left;
  };
  const Change changes[] = {
      {"a file made",
       [](const std::string& docs) {
         close(open((docs + "/new.bak").c_str(), O_CREAT | O_WRONLY, 0644));
       },
       {"keep.bak", "new.bak"}},
      {"a file removed",
       [](const std::string& docs) { unlink((docs + "/keep.bak").c_str()); },
       {}},
      {"a file renamed",
       [](const std::string& docs) {
         rename((docs + "/keep.bak").c_str(), (docs + "/moved.bak").c_str());
       },
       {"moved.bak"}},
  };
  // Who removes gone.bak, and whether the change comes before or after.
  enum class Order { kOthersRemove, kWeDeleteThenChange, kChangeThenWeDelete };
  for (const Change& change : changes) {
    for (const Order order : {Order::kOthersRemove, Order::kWeDeleteThenChange,
                              Order::kChangeThenWeDelete}) {
      SCOPED_TRACE(std::string(change.what) + ", order " +
                   std::to_string(static_cast<int>(order)));
      std::filesystem::remove_all(OnDrive("docs"));
      MakeDirectory(OnDrive("docs"));
      MakeFile(OnDrive("docs/keep.bak"));
      MakeFile(OnDrive("docs/gone.bak"));
      std::vector<std::string> before = NamesFound("C:\\docs\\*.BAK");
      std::sort(before.begin(), before.end());
      ASSERT_EQ(before, (std::vector<std::string>{"gone.bak", "keep.bak"}));
      if (order == Order::kChangeThenWeDelete) change.make(OnDrive("docs"));
      if (order == Order::kOthersRemove) {
        unlink(OnDrive("docs/gone.bak").c_str());
      } else {
        ASSERT_EQ(DosDeleteFile("C:\\docs\\gone.bak"), kDosOk);
      }
      if (order != Order::kChangeThenWeDelete) change.make(OnDrive("docs"));
      std::vector<std::string> after = NamesFound("C:\\docs\\*.BAK");
      std::sort(after.begin(), after.end());
      EXPECT_EQ(after, change.left);
    }
  }
}

TEST_F(DriveTest, SearchesOpenAtEveryLevelOfADeepTreeAllGoOn) {
  // Far more levels than descriptors the searches may hold: each search
  // opens its directory again when its turn comes.
  constexpr int kLevels = 300;
  std::string host;
  for (int level = 0; level < kLevels; ++level) {
    host += level ? "/d" : "d";
    MakeDirectory(OnDrive(host));
    MakeFile(OnDrive(host + "/a.bak"));
    MakeFile(OnDrive(host + "/b.bak"));
  }
  const size_t descriptorsBefore = OpenDescriptors();
  std::vector<FindRecord> records(kLevels);
  std::string path = "C:";
  for (int level = 0; level < kLevels; ++level) {
    path += "\\d";
    DosSetTransferAddress(&records[level]);
    ASSERT_EQ(DosFindFirst((path + "\\*.BAK").c_str(), kAttrArchive), kDosOk);
  }
  EXPECT_LE(OpenDescriptors(),
            descriptorsBefore + posix::SearchTable::kDescriptorsHeld);
  for (int level = kLevels - 1; level >= 0; --level) {
    DosSetTransferAddress(&records[level]);
    EXPECT_EQ(DosFindNext(), kDosOk) << "level " << level;
    EXPECT_EQ(DosFindNext(), kDosNoMoreFiles) << "level " << level;
  }
  // Every search has ended: at most the directory parked for a next search
  // stays open.
  EXPECT_LE(OpenDescriptors(), descriptorsBefore + 1);
}

// Files (not directories) the walks of CleanAsTheProgramDoes found.
int filesWalked = 0;

// The program's own order: the pass over a directory's files, each
// deleted while the pass stays open, then the walk into its subdirectories.
// Returns the most descriptors open at any point.
size_t CleanAsTheProgramDoes(const std::string& directory, size_t most) {
  FindRecord pass = {};
  DosSetTransferAddress(&pass);
  for (uint16_t code =
           DosFindFirst((directory + "\\*.BAK").c_str(), kAttrArchive);
       code == kDosOk; code = DosFindNext()) {
    EXPECT_EQ(DosDeleteFile((directory + "\\" + pass.name).c_str()), kDosOk);
    most = std::max(most, OpenDescriptors());
    DosSetTransferAddress(&pass);
  }
  FindRecord walk = {};
  DosSetTransferAddress(&walk);
  for (uint16_t code =
           DosFindFirst((directory + "\\*.*").c_str(), kAttrDirectory);
       code == kDosOk; code = DosFindNext()) {
    most = std::max(most, OpenDescriptors());
    filesWalked += (walk.attribute & kAttrDirectory) == 0;
    if (walk.name[0] != '.' && (walk.attribute & kAttrDirectory) != 0) {
      most = CleanAsTheProgramDoes(directory + "\\" + walk.name, most);
    }
    DosSetTransferAddress(&walk);
  }
  return most;
}

TEST_F(DriveTest, AWholeWalkDeletesEverythingAndKeepsFewDescriptors) {
  // Deeper than the searches hold descriptors for: searches let go of
  // theirs and open their directories again.
  for (const bool batch : {false, true}) {
    SCOPED_TRACE(batch ? "batch" : "interactive");
    ASSERT_TRUE(drive_.Mount(root_.c_str()));
    drive_.DeleteThroughSearches(batch);
    // Each directory is opened once for the walk's listing, its pass and its
    // walk: a descriptor handed on and never closed would pile up here.
    constexpr int kLevels = 25;
    std::string host;
    for (int level = 0; level < kLevels; ++level) {
      host += level ? "/level " : "level ";
      host += std::to_string(level);
      MakeDirectory(OnDrive(host));
      for (const char* sibling : {"/a", "/b"}) {
        MakeDirectory(OnDrive(host + sibling));
        MakeFile(OnDrive(host + sibling + "/x.bak"));
      }
      MakeFile(OnDrive(host + "/y.bak"));
      // Found by the walk, which at the outer levels has let go of its
      // descriptor by then and opens the directory again.
      MakeFile(OnDrive(host + "/notes"));
    }
    const size_t before = OpenDescriptors();
    filesWalked = 0;
    const size_t most = CleanAsTheProgramDoes("C:", before);
    EXPECT_EQ(filesWalked, kLevels);
    EXPECT_LE(most, before + posix::SearchTable::kDescriptorsHeld + 1);
    // At most the one directory parked for a next search stays open.
    EXPECT_LE(OpenDescriptors(), before + 1);
    EXPECT_TRUE(std::filesystem::exists(OnDrive(host)));
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(root_)) {
      EXPECT_NE(entry.path().extension(), ".bak") << entry.path();
    }
    drive_.Unmount();
    EXPECT_LT(OpenDescriptors(), before);
    std::filesystem::remove_all(OnDrive("level 0"));
  }
}

// Gives "." in every listing read another inode than its directory's, as
// a file system may, when dotInodeOff is set.
bool dotInodeOff = false;

ssize_t Getdents64WithDotInode(int fd, void* buffer, size_t size) {
  const ssize_t length = kSystemCalls.getdents64(fd, buffer, size);
  char* const bytes = static_cast<char*>(buffer);
  for (ssize_t at = 0; dotInodeOff && at < length;) {
    auto* entry = reinterpret_cast<struct dirent64*>(bytes + at);
    if (strcmp(entry->d_name, ".") == 0) entry->d_ino += 1000;
    at += entry->d_reclen;
  }
  return length;
}

// Statuses taken of the directories with these inode numbers.
std::vector<uint64_t> subdirectoryInodes;
int subdirectoryStatuses = 0;

int CountedStatx(int dirFd, const char* path, int flags, unsigned mask,
                 struct statx* status) {
  const int result = kSystemCalls.statx(dirFd, path, flags, mask, status);
  subdirectoryStatuses +=
      result == 0 && std::count(subdirectoryInodes.begin(),
                                subdirectoryInodes.end(), status->stx_ino) > 0;
  return result;
}

uint64_t InodeOf(const std::string& path) {
  struct stat status = {};
  EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
  return status.st_ino;
}

// In a batch run the walk opens each subdirectory from the root to
// examine it and tells it by the inode its listing gives ".", with no
// status of it, where the file system lists "." with the inode its status
// gives; elsewhere each is examined by name. Either way the walk and the
// deletions go as they would.
TEST_F(DriveTest, ABatchWalkTellsSubdirectoriesByTheirDotEntries) {
  for (const bool dotAsStatus : {true, false}) {
    SCOPED_TRACE(dotAsStatus ? "\".\" as its status" : "another \".\"");
    MakeDirectory(OnDrive("sub"));
    MakeDirectory(OnDrive("sub/inner"));
    MakeFile(OnDrive("sub/a.bak"));
    MakeFile(OnDrive("sub/inner/b.bak"));
    subdirectoryInodes = {InodeOf(OnDrive("sub")),
                          InodeOf(OnDrive("sub/inner"))};
    subdirectoryStatuses = 0;
    posix::hostCalls.getdents64 = Getdents64WithDotInode;
    posix::hostCalls.statx = CountedStatx;
    dotInodeOff = !dotAsStatus;
    ASSERT_TRUE(drive_.Mount(root_.c_str()));
    drive_.DeleteThroughSearches(true);
    CleanAsTheProgramDoes("C:", 0);
    if (dotAsStatus) {
      EXPECT_EQ(subdirectoryStatuses, 0);
    } else {
      EXPECT_GT(subdirectoryStatuses, 0);
    }
    EXPECT_FALSE(std::filesystem::exists(OnDrive("sub/a.bak")));
    EXPECT_FALSE(std::filesystem::exists(OnDrive("sub/inner/b.bak")));
    drive_.Unmount();
    std::filesystem::remove_all(OnDrive("sub"));
  }
}

// Statuses taken of plain files named *.txt.
int textStatuses = 0;

int StatxCountingTexts(int dirFd, const char* path, int flags, unsigned mask,
                       struct statx* status) {
  textStatuses += std::string_view(path).ends_with(".txt");
  return kSystemCalls.statx(dirFd, path, flags, mask, status);
}

// A batch walk's search for directories shows a plain file by its listed
// type, with no status of it: the deletions go through the searches for
// files, which examine each file they show. An interactive walk examines
// each.
TEST_F(DriveTest, ABatchWalkPassesPlainFilesByTheirListedType) {
  for (const bool batch : {true, false}) {
    SCOPED_TRACE(batch ? "batch" : "interactive");
    MakeDirectory(OnDrive("sub.dir"));
    MakeFile(OnDrive("notes.txt"));
    MakeFile(OnDrive("sub.dir/readme.txt"));
    MakeFile(OnDrive("sub.dir/a.bak"));
    textStatuses = 0;
    filesWalked = 0;
    posix::hostCalls.statx = StatxCountingTexts;
    ASSERT_TRUE(drive_.Mount(root_.c_str()));
    drive_.DeleteThroughSearches(batch);
    CleanAsTheProgramDoes("C:", 0);
    EXPECT_EQ(filesWalked, 2) << "the walk still meets every plain file";
    if (batch) {
      EXPECT_EQ(textStatuses, 0);
    } else {
      EXPECT_GT(textStatuses, 0);
    }
    EXPECT_FALSE(std::filesystem::exists(OnDrive("sub.dir/a.bak")));
    drive_.Unmount();
    std::filesystem::remove_all(OnDrive("sub.dir"));
    std::filesystem::remove(OnDrive("notes.txt"));
  }
}

TEST_F(DriveTest, ASearchWhoseDirectoryWasSwappedEndsWithAnError) {
  MakeDirectory(OnDrive("sub"));
  for (const char* name : {"a.bak", "b.bak", "c.bak"}) {
    MakeFile(OnDrive(std::string("sub/") + name));
  }
  FindRecord first = {};
  DosSetTransferAddress(&first);
  ASSERT_EQ(DosFindFirst("C:\\sub\\*.BAK", kAttrArchive), kDosOk);
  // Enough other searches that the first one's descriptor is let go.
  std::vector<FindRecord> others(posix::SearchTable::kDescriptorsHeld);
  for (FindRecord& record : others) {
    DosSetTransferAddress(&record);
    ASSERT_EQ(DosFindFirst("C:\\sub\\*.BAK", kAttrArchive), kDosOk);
  }
  ASSERT_EQ(rename(OnDrive("sub").c_str(), Outside("listed").c_str()), 0);
  std::filesystem::copy(Outside("listed"), OnDrive("sub"));
  DosSetTransferAddress(&first);
  const uint16_t code = DosFindNext();
  EXPECT_NE(code, kDosOk);
  EXPECT_NE(code, kDosNoMoreFiles) << "a search never ends early in silence";
}

// Run in a child with a mount namespace of its own, so the mount never
// shows outside the test. bindFrom: a directory of the drive's own file
// system to mount there, or "" for a tmpfs. Exit 0: all held; 1: a check
// failed; 77: the machine cannot mount here.
int CheckMountPoint(const std::string& root, const std::string& mountPoint,
                    const std::string& bindFrom, bool batch) {
  if (unshare(CLONE_NEWNS) != 0) return 77;
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return 77;
  const int mounted =
      bindFrom.empty()
          ? mount("vume-test", mountPoint.c_str(), "tmpfs", 0, nullptr)
          : mount(bindFrom.c_str(), mountPoint.c_str(), nullptr, MS_BIND,
                  nullptr);
  if (mounted != 0) return 77;
  // The drive's root must be opened in the new namespace to see the mount.
  posix::DosDrive drive;
  posix::InstallDosDrive(&drive);
  if (!drive.Mount(root.c_str())) return 1;
  drive.DeleteThroughSearches(batch);
  const int fd =
      open((mountPoint + "/inner.bak").c_str(), O_CREAT | O_WRONLY, 0644);
  if (fd < 0) return 1;
  close(fd);
  FindRecord record = {};
  DosSetTransferAddress(&record);
  const bool shownAsSystem =
      DosFindFirst("C:\\mnt", kAttrDirectory | kAttrSystem) == kDosOk &&
      record.attribute == (kAttrDirectory | kAttrSystem);
  DosSetTransferAddress(&record);
  const bool notWalked = DosFindFirst("C:\\mnt", kAttrDirectory) != kDosOk;
  DosSetTransferAddress(&record);
  const bool notEntered =
      DosFindFirst("C:\\mnt\\*.BAK", kAttrArchive) == kDosPathNotFound;
  const bool notDeleted =
      DosDeleteFile("C:\\mnt\\inner.bak") != kDosOk &&
      access((mountPoint + "/inner.bak").c_str(), F_OK) == 0;
  // Level by level, on a drive that has searched nothing yet: no answer
  // kept from the searches above stands in for the opening.
  WithoutOpenat2();
  posix::DosDrive byLevels(posix::DosDrive::Reuse::kOff);
  posix::InstallDosDrive(&byLevels);
  if (!byLevels.Mount(root.c_str())) return 1;
  DosSetTransferAddress(&record);
  const bool notEnteredByLevels =
      DosFindFirst("C:\\mnt\\*.BAK", kAttrArchive) == kDosPathNotFound;
  return shownAsSystem && notWalked && notEntered && notDeleted &&
                 notEnteredByLevels
             ? 0
             : 1;
}

TEST_F(DriveTest, AMountPointIsASystemEntryTheWalkNeverEnters) {
  MakeDirectory(OnDrive("mnt"));
  MakeDirectory(Outside("bound"));
  // Another file system, and a bind mount of the drive's own: the same
  // device, so only the mount point itself tells.
  // A batch run examines subdirectories by opening them, others by name.
  for (const auto& [bindFrom, batch] :
       {std::pair{std::string(), false}, std::pair{Outside("bound"), false},
        std::pair{std::string(), true}, std::pair{Outside("bound"), true}}) {
    SCOPED_TRACE(bindFrom.empty() ? "tmpfs" : "bind mount");
    SCOPED_TRACE(batch ? "batch" : "interactive");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      _exit(CheckMountPoint(root_, OnDrive("mnt"), bindFrom, batch));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) {
      GTEST_SKIP() << "this machine cannot mount in a private mount "
                      "namespace (needs CAP_SYS_ADMIN), so mount points are "
                      "not checked";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}
}  // namespace

namespace {
constexpr uid_t kNobody = 65534;

// In a child that has become another user: 0 when root's 0644 file reads
// as read-only, the user's own 0644 file does not, and a directory the
// user may not read fails its search as access denied, never as empty.
int CheckAsAnotherUser(const std::string& root) {
  if (setresgid(kNobody, kNobody, kNobody) != 0 || setgroups(0, nullptr) != 0 ||
      setresuid(kNobody, kNobody, kNobody) != 0) {
    return 77;
  }
  posix::DosDrive drive;
  posix::InstallDosDrive(&drive);
  if (!drive.Mount(root.c_str())) return 1;
  FindRecord record = {};
  DosSetTransferAddress(&record);
  if (DosFindFirst("C:\\roots.txt", kAttrArchive) != kDosOk) return 1;
  const bool othersReadOnly = (record.attribute & kAttrReadOnly) != 0;
  DosSetTransferAddress(&record);
  if (DosFindFirst("C:\\mine.txt", kAttrArchive) != kDosOk) return 1;
  const bool ownWritable = (record.attribute & kAttrReadOnly) == 0;
  DosSetTransferAddress(&record);
  const bool shutRefused =
      DosFindFirst("C:\\shut\\*.*", kAttrDirectory) == kDosAccessDenied;
  return othersReadOnly && ownWritable && shutRefused ? 0 : 1;
}

TEST_F(DriveTest, WhatTheUserMayNotWriteOrReadIsToldApart) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  ASSERT_EQ(chmod(base_.c_str(), 0755), 0);
  MakeFile(OnDrive("roots.txt"), 0644);
  MakeFile(OnDrive("mine.txt"), 0644);
  ASSERT_EQ(chown(OnDrive("mine.txt").c_str(), kNobody, kNobody), 0);
  MakeDirectory(OnDrive("shut"));
  MakeFile(OnDrive("shut/a.bak"));
  ASSERT_EQ(chmod(OnDrive("shut").c_str(), 0), 0);
  // Root's answers first: a drive remembers no user of another.
  EXPECT_EQ(NamesFound("C:\\mine.txt"), std::vector<std::string>{"mine.txt"});
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(CheckAsAnotherUser(root_));
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot change user here";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}
}  // namespace
