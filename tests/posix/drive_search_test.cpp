/*
 * Checks DOS searches over a host tree: which names and attributes they yield, which paths they
 * resolve, and how an open search keeps its place. DosSetTransferAddress selects the FindRecord
 * that DosFindFirst fills and DosFindNext continues from, so a test with several searches must
 * select the right record before going on with one. Two tests need a mount namespace or a user of
 * their own. They fork, check in the child and hand the outcome back as an exit status, where 77
 * means that the machine does not allow the check.
 */
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "drive_fixture.h"
#include "platform/posix/directory_opener.h"
#include "platform/posix/host_drive.h"
#include "platform/posix/search_snapshot.h"

namespace {
// Read-only and archive are left out because they need no asking: locked.txt is found with this
// mask all the same.
constexpr uint16_t kEverything = kAttrHidden | kAttrSystem | kAttrDirectory;

// The host lists a directory in no fixed order, so results are sorted by name before they are
// compared.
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
  // Strictly less, so that a zero byte from the initialiser is left to end the path.
  ASSERT_LT(path.size(), sizeof address.sun_path);
  path.copy(address.sun_path, path.size());
  // It is bind that creates the socket's file, and closing the descriptor leaves that file in
  // place.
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
  // A leading dot makes an entry hidden and is dropped from its alias, so .config becomes
  // CONFIG~1. A link, a pipe and a socket all show the system attribute alone; the link is not
  // followed, or it would look like the plain file it points to.
  EXPECT_EQ(Sorted(FindAll("C:\\*.*", kEverything)),
            (std::vector<FoundEntry>{
                {"CONFIG~1", kAttrHidden | kAttrDirectory},
                {"DOCS", kAttrDirectory},
                {"HIDDEN~1", kAttrHidden | kAttrArchive},
                {"LINK.TXT", kAttrSystem},
                {"LOCKED.TXT", kAttrReadOnly | kAttrArchive},
                {"PIPE", kAttrSystem},
                {"PLAIN.TXT", kAttrArchive},
                {"SOCK", kAttrSystem},
            }));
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
      (std::vector<FoundEntry>{{"LOCKED.TXT", kAttrReadOnly | kAttrArchive},
                               {"PLAIN.TXT", kAttrArchive}}));
  // The pattern matches names without an extension. The directory .config stays out although
  // directories are asked for, because it is hidden as well and that bit is missing from the mask.
  EXPECT_EQ(Sorted(FindAll("C:\\*.", kAttrDirectory)),
            (std::vector<FoundEntry>{{"DOCS", kAttrDirectory}}));
}

TEST_F(DriveTest, SubdirectoriesHaveDotEntriesAndTheRootHasNone) {
  MakeDirectory(OnDrive("docs"));
  MakeFile(OnDrive("docs/a.bak"));
  // Compared unsorted on purpose: the dot entries must come first, and with a single other entry
  // nothing depends on the host's order.
  EXPECT_EQ(FindAll("C:\\DOCS\\*.*", kAttrDirectory),
            (std::vector<FoundEntry>{{".", kAttrDirectory},
                                     {"..", kAttrDirectory},
                                     {"A.BAK", kAttrArchive}}));
  EXPECT_EQ(FindAll("C:\\*.*", kAttrDirectory),
            (std::vector<FoundEntry>{{"DOCS", kAttrDirectory}}));
}

TEST_F(DriveTest, PathsResolveCaseInsensitivelyAndOnlyInsideTheDrive) {
  MakeDirectory(OnDrive("Docs"));
  MakeDirectory(OnDrive("Docs/long directory"));
  MakeFile(OnDrive("Docs/long directory/a.bak"));
  // The directory outside holds a matching file, so a path that did get out would give kDosOk and
  // not pass for an empty search.
  MakeFile(Outside("a.bak"));
  ASSERT_EQ(symlink(outside_.c_str(), OnDrive("out").c_str()), 0);
  struct Case {
    const char* pattern;
    uint16_t code;
  };
  // The code tells how far a path got: kDosNoMoreFiles means that the directory was found but held
  // no match, as Docs has just a subdirectory; kDosPathNotFound means that the directory part
  // itself failed. D* fails although Docs would match it, since wildcards count in the last part
  // alone.
  const Case cases[] = {
      {"C:\\DOCS\\LONGDI~1\\*.BAK", kDosOk},
      {"c:\\docs\\longdi~1\\*.bak", kDosOk},
      {"DOCS\\LONGDI~1\\*.BAK", kDosOk},  // relative to C:\, the current one
      {"C:DOCS\\..\\DOCS\\LONGDI~1\\*.BAK", kDosOk},
      {"C:\\DOCS\\*.BAK", kDosNoMoreFiles},
      {"C:\\NOPE\\*.BAK", kDosPathNotFound},
      {"C:\\..\\OUTSIDE\\*.BAK", kDosPathNotFound},  // nothing above C:\ .
      {"C:\\OUT\\*.BAK", kDosPathNotFound},          // a link is no way out
      {"C:\\DOCS\\\\LONGDI~1\\*.BAK", kDosPathNotFound},
      {"C:\\D*\\*.BAK", kDosPathNotFound},
  };
  // In one openat2 call, and level by level as on kernels without it.
  for (const bool levelByLevel : {false, true}) {
    posix::OpenLevelByLevel(levelByLevel);
    for (const Case& c : cases) {
      FindRecord record = {};
      DosSetTransferAddress(&record);
      EXPECT_EQ(DosFindFirst(c.pattern, kAttrArchive), c.code)
          << c.pattern << (levelByLevel ? " level by level" : "");
    }
  }
  FindRecord record = {};
  DosSetTransferAddress(&record);
  const uint16_t otherDrive = DosFindFirst("D:\\*.*", kAttrDirectory);
  EXPECT_NE(otherDrive, kDosOk);
  EXPECT_NE(otherDrive,
            kDosNoMoreFiles);  // so the run says the path is invalid
}

TEST_F(DriveTest, DeletingDuringASearchDoesNotDisturbIt) {
  constexpr int kFiles = 320;
  for (int i = 0; i < kFiles; ++i) {
    MakeFile(OnDrive("file" + std::to_string(i) + ".bak"));
    // The twins with another extension show at the end that no deletion went beyond the names
    // found.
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
    EXPECT_EQ(NamesFound("C:\\SUB\\*.BAK"),
              std::vector<std::string>{"INNER.BAK"});
    // The search in between may have left the transfer address on another record, and DosFindNext
    // must go on from this one.
    DosSetTransferAddress(&record);
    code = DosFindNext();
  }
  // An exact count shows that no file was skipped; one shown twice would already have failed at
  // its second deletion.
  EXPECT_EQ(deleted, kFiles);
  EXPECT_TRUE(NamesFound("C:\\*.BAK").empty());
  EXPECT_EQ(NamesFound("C:\\*.TXT").size(), static_cast<size_t>(kFiles));
}

TEST_F(DriveTest, TheWalksSearchAfterThePassShowsOnlyWhatIsLeft) {
  // The walk searches a directory right after the pass over it deleted
  // files there; the pass's listing serves again, less what is gone.
  MakeDirectory(OnDrive("docs"));
  MakeFile(OnDrive("docs/readme"));
  MakeFile(OnDrive("docs/notes"));
  MakeDirectory(OnDrive("docs/sub"));
  FindRecord pass = {};
  DosSetTransferAddress(&pass);
  for (uint16_t code = DosFindFirst("C:\\DOCS\\*.", kAttrArchive);
       code == kDosOk; code = DosFindNext()) {
    if (std::string(pass.name) == "README") {
      ASSERT_EQ(DosDeleteFile("C:\\DOCS\\README"), kDosOk);
    }
    DosSetTransferAddress(&pass);
  }
  // The pass asked for plain files alone, while this search wants directories too. SUB and the dot
  // entries must therefore appear although the pass never showed them, and README must be gone.
  EXPECT_EQ(Sorted(FindAll("C:\\DOCS\\*.", kAttrDirectory)),
            (std::vector<FoundEntry>{{".", kAttrDirectory},
                                     {"..", kAttrDirectory},
                                     {"NOTES", kAttrArchive},
                                     {"SUB", kAttrDirectory}}));
}

TEST_F(DriveTest, ThirtyFourSearchesStayOpenAtOnce) {
  std::string host;
  std::string dos = "C:";
  for (int level = 0; level < posix::kOpenSearches; ++level) {
    host += level ? "/d" : "d";
    dos += "\\D";
    MakeDirectory(OnDrive(host));
    MakeFile(OnDrive(host + "/a.bak"));
    // Two matches in each directory: DosFindFirst takes one and leaves the other for DosFindNext.
    MakeFile(OnDrive(host + "/b.bak"));
  }
  std::vector<FindRecord> records(posix::kOpenSearches + 1);
  std::string path = "C:";
  for (int level = 0; level < posix::kOpenSearches; ++level) {
    path += "\\D";
    DosSetTransferAddress(&records[level]);
    ASSERT_EQ(DosFindFirst((path + "\\*.BAK").c_str(), kAttrArchive), kDosOk);
  }
  // Going on in the order of opening leaves record 0 as the search unused longest, by its opening
  // as well as by its last use.
  for (int level = 0; level < posix::kOpenSearches; ++level) {
    DosSetTransferAddress(&records[level]);
    EXPECT_EQ(DosFindNext(), kDosOk) << "level " << level;
  }
  // One more closes the search unused longest: the first one.
  DosSetTransferAddress(&records[posix::kOpenSearches]);
  ASSERT_EQ(DosFindFirst("C:\\D\\*.BAK", kAttrArchive), kDosOk);
  DosSetTransferAddress(&records[0]);
  EXPECT_EQ(DosFindNext(), kDosNoMoreFiles);
}

// Run in a child with a mount namespace of its own, so the mount never
// shows outside the test. Exit 0: all held; 1: a check failed; 77: the
// machine cannot mount here.
int CheckMountPoint(const std::string& root, const std::string& mountPoint) {
  if (unshare(CLONE_NEWNS) != 0) return 77;
  // A new namespace can still share mount events with the one it was copied from. Making the whole
  // tree private stops that, so it has to come before the mount.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return 77;
  if (mount("vume-test", mountPoint.c_str(), "tmpfs", 0, nullptr) != 0)
    return 77;
  // The drive's root must be opened in the new namespace to see the mount.
  if (!posix::MountDrive(root.c_str())) return 1;
  // The file gives the searches and the deletion below something to find, so entering the mount
  // would show.
  const int fd =
      open((mountPoint + "/inner.bak").c_str(), O_CREAT | O_WRONLY, 0644);
  if (fd < 0) return 1;
  close(fd);
  FindRecord record = {};
  DosSetTransferAddress(&record);
  // The attributes must be exactly these two. With the system bit missing from the mask, as in the
  // next search, the entry is not shown, and so a walk that asks for directories passes it by.
  const bool shownAsSystem =
      DosFindFirst("C:\\MNT", kAttrDirectory | kAttrSystem) == kDosOk &&
      record.attribute == (kAttrDirectory | kAttrSystem);
  DosSetTransferAddress(&record);
  const bool notWalked = DosFindFirst("C:\\MNT", kAttrDirectory) != kDosOk;
  DosSetTransferAddress(&record);
  const bool notEntered =
      DosFindFirst("C:\\MNT\\*.BAK", kAttrArchive) == kDosPathNotFound;
  const bool notDeleted =
      DosDeleteFile("C:\\MNT\\INNER.BAK") != kDosOk &&
      access((mountPoint + "/inner.bak").c_str(), F_OK) == 0;
  posix::OpenLevelByLevel(true);
  DosSetTransferAddress(&record);
  const bool notEnteredByLevels =
      DosFindFirst("C:\\MNT\\*.BAK", kAttrArchive) == kDosPathNotFound;
  // A failed expectation in the child would be recorded in the child's memory and never reach the
  // parent, so the results are gathered into one exit status.
  return shownAsSystem && notWalked && notEntered && notDeleted &&
                 notEnteredByLevels
             ? 0
             : 1;
}

TEST_F(DriveTest, AMountPointIsASystemEntryTheWalkNeverEnters) {
  MakeDirectory(OnDrive("mnt"));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // _exit runs no destructors and no exit handlers, so the child cannot tear down the tree that
  // the parent still uses.
  if (child == 0) _exit(CheckMountPoint(root_, OnDrive("mnt")));
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) {
    GTEST_SKIP() << "this machine cannot mount a tmpfs in a private mount "
                    "namespace (needs CAP_SYS_ADMIN), so the mount point case "
                    "is not checked";
  }
  EXPECT_EQ(WEXITSTATUS(status), 0);
}
}  // namespace

namespace {
constexpr uid_t kNobody = 65534;

// In a child that has become another user: 0 when root's 0644 file reads
// as read-only and the user's own 0644 file does not.
int CheckAsAnotherUser(const std::string& root) {
  // The groups must go while the process is still root, as changing the user gives up the right to
  // change them. Setting the real, effective and saved ids together leaves no way back to root.
  if (setresgid(kNobody, kNobody, kNobody) != 0 || setgroups(0, nullptr) != 0 ||
      setresuid(kNobody, kNobody, kNobody) != 0) {
    return 77;
  }
  if (!posix::MountDrive(root.c_str())) return 1;
  FindRecord record = {};
  DosSetTransferAddress(&record);
  if (DosFindFirst("C:\\ROOTS.TXT", kAttrArchive) != kDosOk) return 1;
  const bool othersReadOnly = (record.attribute & kAttrReadOnly) != 0;
  DosSetTransferAddress(&record);
  if (DosFindFirst("C:\\MINE.TXT", kAttrArchive) != kDosOk) return 1;
  const bool ownWritable = (record.attribute & kAttrReadOnly) == 0;
  // Both files have mode 0644, so an answer taken from the mode alone would fail one of the two
  // checks; the owner has to count.
  return othersReadOnly && ownWritable ? 0 : 1;
}

TEST_F(DriveTest, AFileTheUserMayNotWriteIsReadOnly) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  // The other user has to pass through the base directory to reach the drive.
  ASSERT_EQ(chmod(base_.c_str(), 0755), 0);
  MakeFile(OnDrive("roots.txt"), 0644);
  MakeFile(OnDrive("mine.txt"), 0644);
  ASSERT_EQ(chown(OnDrive("mine.txt").c_str(), kNobody, kNobody), 0);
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
