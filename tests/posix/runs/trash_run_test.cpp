// Whole runs with --trash on real temporary trees: HOME points into the
// test's own folder, and other file systems are mounted in a mount
// namespace of the test's own (as root), so nothing outside is touched.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "patience.h"
#include "runs/plain_run.h"

namespace {
namespace fs = std::filesystem;

// The tail of a moved file's line: right guillemets (U+00BB) before the words, left ones (U+00AB)
// after. The test output is matched as UTF-8, the path and three spaces coming before this text.
const char kMoved[] =
    "\u00BB\u00BB\u00BB moved to the trash \u00AB\u00AB\u00AB";

// "%XX" back into bytes.
std::string PercentDecoded(const std::string& text) {
  // Works from left to right, so a decoded byte is not decoded again: "100%25.bak" gives
  // "100%.bak", the new % being output and no longer input.
  std::string decoded;
  for (size_t i = 0; i < text.size(); ++i) {
    // An escape needs two characters after the %; in "a%4" there is just one, so the % is copied
    // as it stands. stoi throws when the two are not hexadecimal at all.
    if (text[i] == '%' && i + 2 < text.size()) {
      decoded.push_back(
          static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
      // Passes the two digits; the loop's own ++i passes the last of the three characters.
      i += 2;
    } else {
      decoded.push_back(text[i]);
    }
  }
  return decoded;
}

// Gives the form DeletionDate has, in local time without a zone. The fields have fixed widths and
// run from year to second, so comparing two such strings compares the times, as long as the local
// clock is not set back between them.
std::string LocalTime(time_t when) {
  struct tm local;
  localtime_r(&when, &local);
  char text[32];
  strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return text;
}

// Gives each test a home of its own below base_, so the home trash is a path the test knows and
// can fill beforehand. Run works in drive_ and leaves what it printed in output_ and its time span
// in started_ and ended_; Trashed then reads a trash back as a map that can be compared whole.
// TearDown takes back the mounts and the environment.
class TrashRunTest : public TemporaryDriveTest {
 protected:
  void SetUp() override {
    TemporaryDriveTest::SetUp();
    home_ = base_ + "/home";
    fs::create_directory(home_);
    for (const char* name : {"HOME", "XDG_DATA_HOME"}) {
      const char* value = getenv(name);
      // An unset variable and an empty one both end up as "" in saved_; wasSet_ tells them apart,
      // so TearDown does not leave an empty variable where there was none.
      saved_[name] = value != nullptr ? value : "";
      wasSet_[name] = value != nullptr;
    }
    setenv("HOME", home_.c_str(), 1);
    // A value from the tester's own environment would move the trash away from trash_, even
    // outside the test's folder.
    unsetenv("XDG_DATA_HOME");
    trash_ = home_ + "/.local/share/Trash";
  }

  void TearDown() override {
    // Last mounted, first unmounted, since a later mount may lie on or below an earlier one.
    // MNT_DETACH takes a mount out of the tree even while it is busy. This comes before the base
    // class's TearDown, so the mounts are gone from the folder by then.
    for (auto it = mounts_.rbegin(); it != mounts_.rend(); ++it) {
      umount2(it->c_str(), MNT_DETACH);
    }
    for (const auto& [name, value] : saved_) {
      if (wasSet_[name]) {
        setenv(name.c_str(), value.c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    TemporaryDriveTest::TearDown();
  }

  // Makes missing parent directories too, so a test can name a deep path at once; a file already
  // there is overwritten.
  void MakeFile(const std::string& path, const std::string& text = "") const {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << text;
  }

  // Runs in whatever drive_ names at the moment, with /dev/null as input, and returns the exit
  // status. Tests on another file system point drive_ elsewhere for the call.
  int Run(const std::vector<std::string>& arguments) {
    const std::string output = base_ + "/output";
    // Taken just before and after the run, in whole seconds like DeletionDate, so a correct date
    // lies between the two, ends included.
    started_ = time(nullptr);
    const int status =
        RunWithoutTerminal(drive_, arguments, "/dev/null", output);
    ended_ = time(nullptr);
    output_ = ReadWholeFile(output);
    return status;
  }

  // A mount namespace of the test's own, where it may mount; false (the
  // test then skips) where the machine does not allow it.
  bool MayMount() {
    // Making every mount private matters as much as the new namespace: where / is shared, a mount
    // made here would otherwise spread back to the machine's own namespace. The process stays in
    // the new namespace afterwards, and the runs it starts inherit it.
    return unshare(CLONE_NEWNS) == 0 &&
           mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  }
  void Mount(const char* source, const std::string& target, const char* type,
             unsigned long flags) {
    // A failed ASSERT returns from this helper alone and the calling test goes on; mounts_
    // therefore lists just the mounts that succeeded.
    ASSERT_EQ(mount(source, target.c_str(), type, flags, nullptr), 0)
        << target << ": " << strerror(errno);
    mounts_.push_back(target);
  }
  // A tmpfs of the test's own at base_/mnt, a file system other than the
  // home's; "" where the machine cannot mount.
  std::string OtherFileSystem() {
    if (!MayMount()) return "";
    const std::string top = base_ + "/mnt";
    fs::create_directory(top);
    Mount("none", top, "tmpfs", 0);
    return top;
  }
  static constexpr char kCannotMount[] =
      "this machine cannot mount in a private mount namespace (needs "
      "CAP_SYS_ADMIN), so no other file system is made";

  // What a trash holds: each name in files/ with the Path= of its info,
  // decoded; "(no info)" for a file without one, and info files without a
  // file as "(no file) " and the name. Each info file must have the form
  // the trash standard gives; dates, when asked for, receive each one's
  // DeletionDate.
  std::map<std::string, std::string> Trashed(
      const std::string& trash,
      std::map<std::string, std::string>* dates = nullptr) {
    std::map<std::string, std::string> trashed;
    // A trash lacking either directory reads as empty, so a test can ask about a trash that was
    // perhaps never made.
    if (!fs::is_directory(trash + "/files") ||
        !fs::is_directory(trash + "/info")) {
      return trashed;
    }
    for (const auto& entry : fs::directory_iterator(trash + "/files")) {
      // Stands until the second loop finds the matching info file and puts the path in its place.
      trashed[entry.path().filename().string()] = "(no info)";
    }
    const std::string suffix = ".trashinfo";
    for (const auto& entry : fs::directory_iterator(trash + "/info")) {
      std::string name = entry.path().filename().string();
      EXPECT_TRUE(
          name.size() > suffix.size() &&
          name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
          << name;
      // Cuts the ten characters of the suffix: "a.bak.trashinfo" becomes "a.bak", the name to look
      // for in files/.
      if (name.size() > suffix.size()) name.resize(name.size() - suffix.size());
      const std::string text = ReadWholeFile(entry.path().string());
      std::smatch match;
      // regex_match takes the whole text, so a further line, a relative path or a date with a zone
      // fails the check.
      const std::regex form(
          "\\[Trash Info\\]\nPath=(/[^\n]*)\n"
          "DeletionDate=(\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d)\n");
      EXPECT_TRUE(std::regex_match(text, match, form)) << text;
      if (dates != nullptr && match.size() == 3) (*dates)[name] = match[2];
      // After a match there are three parts: the whole, the path and the date. Without one, match
      // is empty and the raw text stands in for the path, which makes a later comparison show what
      // the file held.
      const std::string path =
          match.size() == 3 ? PercentDecoded(match[1].str()) : text;
      if (trashed.count(name) == 0) {
        // The prefix keeps an info file without its file in the map under a key of its own, so it
        // upsets sizes and whole-map comparisons instead of going unnoticed.
        trashed["(no file) " + name] = path;
      } else {
        trashed[name] = path;
      }
    }
    return trashed;
  }

  std::string home_;
  // The home trash while XDG_DATA_HOME is unset. SetUp only works out the path; the directory
  // appears when a run or a test makes it.
  std::string trash_;
  std::string output_;
  time_t started_ = 0;
  time_t ended_ = 0;
  std::map<std::string, std::string> saved_;
  std::map<std::string, bool> wasSet_;
  // In the order they were made, which TearDown reverses.
  std::vector<std::string> mounts_;
};

TEST_F(TrashRunTest, FilesGoToTheHomeTrashWithWhereTheyCameFromAndWhen) {
  // A space, a two-byte UTF-8 letter and a bare percent sign. Were the % written unescaped,
  // PercentDecoded would take the ".b" behind it for hexadecimal digits.
  const std::string odd = "my caf\xC3\xA9 100%.bak";
  MakeFile(drive_ + "/a.bak", "first");
  MakeFile(drive_ + "/sub/a.bak", "second");
  MakeFile(drive_ + "/" + odd);
  MakeFile(drive_ + "/ro.bak");
  chmod((drive_ + "/ro.bak").c_str(), 0444);
  MakeFile(drive_ + "/keep.txt");
  ASSERT_EQ(Run({"--trash", "/b"}), 0) << output_;
  EXPECT_NE(output_.find("./sub/a.bak   " + std::string(kMoved)),
            std::string::npos)
      << output_;
  // The leading line break ties the count to the start of its line, so "13 files" would not pass
  // for "3 files".
  EXPECT_NE(output_.find("\n3 files moved to the trash, 0 kept, 0 failed, 0 "
                         "directories passed over; left: 1 protected file\n"),
            std::string::npos)
      << output_;
  EXPECT_FALSE(fs::exists(drive_ + "/a.bak"));
  EXPECT_FALSE(fs::exists(drive_ + "/sub/a.bak"));
  EXPECT_TRUE(fs::exists(drive_ + "/ro.bak"));
  EXPECT_TRUE(fs::exists(drive_ + "/keep.txt"));
  // Both a.bak: the one trashed second takes the next number.
  std::map<std::string, std::string> dates;
  const std::map<std::string, std::string> trashed = Trashed(trash_, &dates);
  // Checked first because at() below throws on a missing name.
  ASSERT_EQ(trashed.size(), 3u) << output_;
  ASSERT_EQ(dates.size(), 3u);
  for (const auto& [name, date] : dates) {
    EXPECT_GE(date, LocalTime(started_)) << name;
    EXPECT_LE(date, LocalTime(ended_)) << name;
  }
  EXPECT_EQ(trashed.at(odd), drive_ + "/" + odd);
  // The order in which the walk meets the two a.bak is left open: the set accepts either one under
  // the plain name.
  const std::set<std::string> paths = {trashed.at("a.bak"),
                                       trashed.at("a.2.bak")};
  EXPECT_EQ(paths,
            (std::set<std::string>{drive_ + "/a.bak", drive_ + "/sub/a.bak"}));
  // Finds the name that the drive's own a.bak received, through its info. The contents then show
  // that info and file were paired rightly: "first" must lie under that name, not the text from
  // sub/.
  const std::string first =
      trashed.at("a.bak") == drive_ + "/a.bak" ? "a.bak" : "a.2.bak";
  EXPECT_EQ(ReadWholeFile(trash_ + "/files/" + first), "first");
  // Made for the user alone.
  for (const std::string& level :
       {trash_, trash_ + "/files", trash_ + "/info"}) {
    struct stat status;
    ASSERT_EQ(lstat(level.c_str(), &status), 0);
    // The mask drops the file type and keeps the permission bits with setuid, setgid and sticky,
    // so the mode must be exactly 0700.
    EXPECT_EQ(status.st_mode & 07777, 0700u) << level;
  }
}

// x.bak is taken in both halves, x.2.bak in files/ alone and x.3.bak in info/ alone. The first
// name free in both is x.4.bak, and the four older files must read back unchanged.
TEST_F(TrashRunTest, ANameTheTrashHoldsInEitherHalfIsNeverTakenOrReplaced) {
  MakeFile(trash_ + "/files/x.bak", "trashed before");
  const std::string oldInfo =
      "[Trash Info]\nPath=/old\nDeletionDate=2001-02-03T04:05:06\n";
  MakeFile(trash_ + "/info/x.bak.trashinfo", oldInfo);
  MakeFile(trash_ + "/files/x.2.bak", "left without its info");
  MakeFile(trash_ + "/info/x.3.bak.trashinfo", "left without its file");
  MakeFile(drive_ + "/x.bak", "new");
  ASSERT_EQ(Run({"--trash", "/b"}), 0) << output_;
  EXPECT_EQ(ReadWholeFile(trash_ + "/files/x.4.bak"), "new");
  EXPECT_NE(ReadWholeFile(trash_ + "/info/x.4.bak.trashinfo")
                .find("Path=" + drive_ + "/x.bak\n"),
            std::string::npos);
  EXPECT_EQ(ReadWholeFile(trash_ + "/files/x.bak"), "trashed before");
  EXPECT_EQ(ReadWholeFile(trash_ + "/info/x.bak.trashinfo"), oldInfo);
  EXPECT_EQ(ReadWholeFile(trash_ + "/files/x.2.bak"), "left without its info");
  EXPECT_EQ(ReadWholeFile(trash_ + "/info/x.3.bak.trashinfo"),
            "left without its file");
}

TEST_F(TrashRunTest, ASignalDuringAMoveLeavesNoInfoFileWithoutItsFile) {
  // The rename is slow (a busy or remote file system): the signal comes
  // while it is under way, and the run ends only once the move has ended.
  MakeFile(drive_ + "/a.bak", "kept whole");
  const std::string log = base_ + "/log";
  PlainStart start;
  start.directory = drive_;
  start.arguments = {"--trash", "/b"};
  start.program = VUME_FAILING_PROGRAM;
  start.output = base_ + "/output";
  start.environment = {"VUME_TEST_SLOW_RENAME=1", "VUME_TEST_LOG=" + log};
  const pid_t child = StartWithoutTerminal(start);
  // The log is the sign that the move has been reached; a signal sent before it would test
  // nothing. Should the wait run out, the next line fails on the empty log.
  test_support::WaitUntil([&] { return !ReadWholeFile(log).empty(); });
  ASSERT_EQ(ReadWholeFile(log), "renaming\n");
  ASSERT_EQ(kill(child, SIGTERM), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The run must die of the signal itself, so that its parent sees SIGTERM and not an ordinary
  // exit status.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  const std::map<std::string, std::string> trashed = Trashed(trash_);
  for (const auto& [name, path] : trashed) {
    EXPECT_FALSE(name.starts_with("(no file)")) << name << " " << path;
  }
  // The file is in one place: where it was, or in the trash with its info.
  EXPECT_NE(fs::exists(drive_ + "/a.bak"), trashed.count("a.bak") == 1);
}

TEST_F(TrashRunTest, AWalkStartedAboveTheTrashPassesItOver) {
  // Started in the data directory, the walk reaches the trash: the files
  // it holds (those there before, and those it just moved in) are the
  // trash's own, passed over without a failure.
  const std::string share = home_ + "/.local/share";
  for (const bool trashBefore : {true, false}) {
    SCOPED_TRACE(trashBefore ? "a trash there before" : "the trash made now");
    // Clears the first round's trash and files, without which the second round would not start
    // with no trash.
    fs::remove_all(share);
    MakeFile(share + "/a.bak", "a");
    MakeFile(share + "/app/b.bak", "b");
    if (trashBefore) {
      MakeFile(trash_ + "/files/old.bak", "old");
      MakeFile(
          trash_ + "/info/old.bak.trashinfo",
          "[Trash Info]\nPath=/old.bak\nDeletionDate=2001-02-03T04:05:06\n");
    }
    const std::string output = base_ + "/output";
    EXPECT_EQ(RunWithoutTerminal(share, {"--trash", "/b"}, "/dev/null", output),
              0)
        << ReadWholeFile(output);
    // Two, although the trash may hold old.bak and the files just moved: none of those may be
    // counted again or moved a second time.
    EXPECT_NE(ReadWholeFile(output).find(
                  "\n2 files moved to the trash, 0 kept, 0 failed"),
              std::string::npos)
        << ReadWholeFile(output);
    const std::map<std::string, std::string> trashed = Trashed(trash_);
    EXPECT_EQ(trashed.size(), trashBefore ? 3u : 2u);
    EXPECT_EQ(trashed.at("a.bak"), share + "/a.bak");
    EXPECT_EQ(trashed.at("b.bak"), share + "/app/b.bak");
  }
}

TEST_F(TrashRunTest, ADryRunWithTheTrashRehearsesAndMakesNoTrash) {
  MakeFile(drive_ + "/a.bak");
  ASSERT_EQ(Run({"--trash", "-n"}), 0) << output_;
  EXPECT_NE(output_.find("\u00B7\u00B7\u00B7 would be VUMED"),
            std::string::npos);
  EXPECT_NE(output_.find("\n1 file would be moved to the trash, 0 kept"),
            std::string::npos)
      << output_;
  EXPECT_TRUE(fs::exists(drive_ + "/a.bak"));
  // SetUp makes home_ and nothing in it, so any .local here would be the rehearsal's doing.
  EXPECT_FALSE(fs::exists(home_ + "/.local"));
}

TEST_F(TrashRunTest, XdgDataHomeHoldsTheTrashButNeverItsOwnFiles) {
  // The trash lies inside the tree walked: its files stay where they are,
  // passed over without a word.
  setenv("XDG_DATA_HOME", (drive_ + "/data").c_str(), 1);
  const std::string trash = drive_ + "/data/Trash";
  MakeFile(trash + "/files/old.bak", "trashed before");
  MakeFile(trash + "/info/old.bak.trashinfo",
           "[Trash Info]\nPath=/old.bak\nDeletionDate=2001-02-03T04:05:06\n");
  MakeFile(drive_ + "/a.bak");
  EXPECT_EQ(Run({"--trash", "/b"}), 0) << output_;
  EXPECT_EQ(output_.find("old.bak"), std::string::npos) << output_;
  // Comparing the whole map shows at once that old.bak kept its name and info, a.bak joined it,
  // and nothing else came in.
  EXPECT_EQ(Trashed(trash),
            (std::map<std::string, std::string>{{"old.bak", "/old.bak"},
                                                {"a.bak", drive_ + "/a.bak"}}));
  EXPECT_FALSE(fs::exists(home_ + "/.local"));
}

TEST_F(TrashRunTest, ALinkInTheTrashsOwnPathIsNeverFollowed) {
  const std::string elsewhere = base_ + "/elsewhere";
  fs::create_directories(elsewhere);
  struct Case {
    const char* what;
    std::string link;  // made a link to elsewhere
  };
  for (const Case& c :
       {Case{"the trash", trash_}, Case{"its files", trash_ + "/files"},
        Case{"its info", trash_ + "/info"}}) {
    SCOPED_TRACE(c.what);
    // Each case starts from a full, real trash. remove_all deletes the link of the case before
    // without following it, so elsewhere remains.
    fs::remove_all(home_ + "/.local");
    fs::create_directories(trash_ + "/files");
    fs::create_directories(trash_ + "/info");
    // The directory must go before a link can take its name; for the trash itself, files and info
    // go with it.
    fs::remove_all(c.link);
    fs::create_directory_symlink(elsewhere, c.link);
    MakeFile(drive_ + "/a.bak");
    EXPECT_EQ(Run({"--trash", "/b"}), 1) << output_;
    EXPECT_NE(output_.find("ERROR erasing this file! \u00AB\u00AB\u00AB  "
                           "trash: reached through a link\n"),
              std::string::npos)
        << output_;
    EXPECT_TRUE(fs::exists(drive_ + "/a.bak"));
    EXPECT_TRUE(fs::is_empty(elsewhere)) << "nothing made through the link";
    // Here info/ is a real directory that could be written to, so this shows that the refused file
    // left no info behind.
    if (c.link == trash_ + "/files") {
      EXPECT_TRUE(fs::is_empty(trash_ + "/info"));
    }
  }
}

TEST_F(TrashRunTest, AReadOnlyTrashLeavesEveryFileWhereItIs) {
  if (!MayMount()) {
    GTEST_SKIP() << "this machine cannot mount in a private mount namespace "
                    "(needs CAP_SYS_ADMIN); root writes anywhere else";
  }
  // Made before the mount turns read-only; afterwards nothing could be created in it.
  fs::create_directories(trash_ + "/files");
  fs::create_directories(trash_ + "/info");
  // Binding the directory onto itself turns it into a mount with flags of its own. The read-only
  // flag needs the second call, a remount, because the first bind ignores it; the rest of the file
  // system stays writable.
  Mount(trash_.c_str(), trash_, nullptr, MS_BIND);
  Mount(nullptr, trash_, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY);
  MakeFile(drive_ + "/a.bak");
  MakeFile(drive_ + "/b.bak");
  EXPECT_EQ(Run({"--trash", "/b"}), 1) << output_;
  EXPECT_NE(output_.find("ERROR erasing this file! \u00AB\u00AB\u00AB  "
                         "trash: Read-only file system\n"),
            std::string::npos)
      << output_;
  // Both files count as failed: the first failure does not end the run.
  EXPECT_NE(output_.find("\n0 files moved to the trash, 0 kept, 2 failed"),
            std::string::npos)
      << output_;
  EXPECT_TRUE(fs::exists(drive_ + "/a.bak"));
  EXPECT_TRUE(fs::exists(drive_ + "/b.bak"));
}

TEST_F(TrashRunTest, AFileUnderABindMountOfTheHomeFileSystemGoesToATrash) {
  // The same device as the home trash, through another mount: no rename
  // reaches the home trash from there, so the trash is the one of the
  // bind mount's top directory.
  if (!MayMount()) GTEST_SKIP() << kCannotMount;
  const std::string tree = base_ + "/tree";
  const std::string bound = base_ + "/bound";
  MakeFile(tree + "/sub/a.bak", "through the bind mount");
  fs::create_directory(bound);
  // The run starts in bound/sub, yet the trash is expected in bound itself, the top of the mount
  // and not the directory walked.
  Mount(tree.c_str(), bound, nullptr, MS_BIND);
  const std::string output = base_ + "/output";
  EXPECT_EQ(RunWithoutTerminal(bound + "/sub", {"--trash", "/b"}, "/dev/null",
                               output),
            0)
      << ReadWholeFile(output);
  // The user's number ends the name, ".Trash-0" for root.
  const std::string trash = bound + "/.Trash-" + std::to_string(geteuid());
  EXPECT_EQ(
      Trashed(trash),
      (std::map<std::string, std::string>{{"a.bak", bound + "/sub/a.bak"}}))
      << ReadWholeFile(output);
  EXPECT_EQ(ReadWholeFile(trash + "/files/a.bak"), "through the bind mount");
  EXPECT_FALSE(fs::exists(trash_));
}

// The user's directory inside a shared .Trash is used only if .Trash is a real directory with the
// sticky bit. In the other three cases the run falls back to .Trash-UID beside it.
TEST_F(TrashRunTest, AFileOfAnotherFileSystemGoesToTheTrashOfItsTopDirectory) {
  const std::string top = OtherFileSystem();
  if (top.empty()) GTEST_SKIP() << kCannotMount;
  const std::string user = std::to_string(geteuid());
  struct Case {
    const char* what;
    void (*prepare)(const std::string& top);
    std::string trash;  // below top
  };
  const Case cases[] = {
      {"no .Trash", [](const std::string&) {}, ".Trash-" + user},
      {".Trash shared with the sticky bit",
       [](const std::string& top) {
         fs::create_directory(top + "/.Trash");
         // Set by chmod because the mode of a newly made directory is cut by the umask.
         chmod((top + "/.Trash").c_str(), 01777);
       },
       ".Trash/" + user},
      {".Trash without the sticky bit",
       [](const std::string& top) {
         fs::create_directory(top + "/.Trash");
         chmod((top + "/.Trash").c_str(), 0777);
       },
       ".Trash-" + user},
      {".Trash a link to a shared one",
       [](const std::string& top) {
         fs::create_directory(top + "/shared");
         chmod((top + "/shared").c_str(), 01777);
         fs::create_directory_symlink("shared", top + "/.Trash");
       },
       ".Trash-" + user},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Empties the file system but keeps it mounted, so a trash made in one case cannot serve the
    // next.
    for (const auto& entry : fs::directory_iterator(top)) fs::remove_all(entry);
    c.prepare(top);
    const std::string drive = top + "/work/drive";
    MakeFile(drive + "/a.bak", "on tmpfs");
    const std::string saved = drive_;
    // Run starts in drive_, so it is pointed at the tmpfs for this call and put back straight
    // after.
    drive_ = drive;
    EXPECT_EQ(Run({"--trash", "/b"}), 0) << output_;
    drive_ = saved;
    EXPECT_FALSE(fs::exists(drive + "/a.bak"));
    EXPECT_EQ(
        Trashed(top + "/" + c.trash),
        (std::map<std::string, std::string>{{"a.bak", drive + "/a.bak"}}));
    EXPECT_EQ(ReadWholeFile(top + "/" + c.trash + "/files/a.bak"), "on tmpfs");
    EXPECT_FALSE(fs::exists(home_ + "/.local")) << "no home trash";
    struct stat status;
    ASSERT_EQ(lstat((top + "/" + c.trash).c_str(), &status), 0);
    // Holds inside a .Trash of mode 01777 too: the shared parent's openness does not pass to the
    // user's own directory.
    EXPECT_EQ(status.st_mode & 07777, 0700u);
  }
}

TEST_F(TrashRunTest, ATrashAnotherUserMadeForUsIsNeverUsed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make another's directory";
  const std::string top = OtherFileSystem();
  if (top.empty()) GTEST_SKIP() << kCannotMount;
  // Made for us by another user, and open to every user: whoever made it
  // could read or swap what goes in.
  constexpr uid_t kNobody = 65534;
  const std::string trash = top + "/.Trash-" + std::to_string(geteuid());
  fs::create_directory(trash);
  ASSERT_EQ(chown(trash.c_str(), kNobody, kNobody), 0);
  // Open to everyone, so the refusal has to come from the owner and not from a lack of access.
  ASSERT_EQ(chmod(trash.c_str(), 0777), 0);
  const std::string drive = top + "/drive";
  MakeFile(drive + "/a.bak", "stays");
  const std::string saved = drive_;
  drive_ = drive;
  EXPECT_EQ(Run({"--trash", "/b"}), 1) << output_;
  drive_ = saved;
  EXPECT_NE(output_.find("ERROR erasing this file! \u00AB\u00AB\u00AB  "
                         "trash: not the user's own\n"),
            std::string::npos)
      << output_;
  EXPECT_EQ(ReadWholeFile(drive + "/a.bak"), "stays");
  // Not even files/ or info/ may be made in it.
  EXPECT_TRUE(fs::is_empty(trash));
}

TEST_F(TrashRunTest, AMoveThatWouldCrossMountsLeavesTheFileAndNoInfo) {
  if (!MayMount()) {
    GTEST_SKIP() << "this machine cannot mount in a private mount namespace "
                    "(needs CAP_SYS_ADMIN), so no bind mount is made";
  }
  // The home trash is a mount point of its own (a bind mount of itself):
  // it is the trash for the drive's mount, yet no rename enters it.
  fs::create_directories(trash_ + "/files");
  fs::create_directories(trash_ + "/info");
  Mount(trash_.c_str(), trash_, nullptr, MS_BIND);
  MakeFile(drive_ + "/a.bak", "stays");
  EXPECT_EQ(Run({"--trash", "/b"}), 1) << output_;
  EXPECT_NE(output_.find("ERROR erasing this file! \u00AB\u00AB\u00AB  "
                         "Invalid cross-device link\n"),
            std::string::npos)
      << output_;
  EXPECT_EQ(ReadWholeFile(drive_ + "/a.bak"), "stays");
  // Both directories exist here, so an empty map truly means that neither a file nor an info file
  // was left.
  EXPECT_TRUE(Trashed(trash_).empty());
}
}  // namespace
