// A dry run (-n) against the batch run it rehearses, on a tree where every
// file that must stay stands beside one that goes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "runs/plain_run.h"

namespace {
namespace fs = std::filesystem;

const char* const kFiles[] = {
    "a.bak",      "sub/b.BAK",     "sub/deeper/c.bak",
    "x.bakery",   "notes.bak2",    "old.BAK~",  // look-alikes
    "ro.bak",     ".hidden.bak",   "sub/.also-hidden.bak",
    "v1.2/y.bak", "dir.bak/d.bak", ".git/z.bak",  // dotted folders
};

class DryRunTest : public TemporaryDriveTest {
 protected:
  // Also called from a test body to get the tree back after a batch run. symlink fails on a name
  // that exists, so this counts on the base SetUp giving a directory without the links of the
  // previous round.
  void SetUp() override {
    TemporaryDriveTest::SetUp();
    for (const char* name : kFiles) {
      const fs::path path = fs::path(drive_) / name;
      fs::create_directories(path.parent_path());
      std::ofstream(path.string());
    }
    // Its extension matches, so the missing write permission alone is what keeps this file out of
    // the expected sets.
    ASSERT_EQ(chmod((drive_ + "/ro.bak").c_str(), 0444), 0);
    // Two links that match by name and must stay: one to a file that is itself deleted, one to a
    // file outside the drive.
    ASSERT_EQ(symlink("a.bak", (drive_ + "/link.bak").c_str()), 0);
    ASSERT_EQ(symlink((base_ + "/outside.bak").c_str(),
                      (drive_ + "/sub/out.bak").c_str()),
              0);
    // Beside the drive but below base_, so Entries would notice if a run deleted it through
    // sub/out.bak.
    std::ofstream(base_ + "/outside.bak");
  }

  int Run(const std::vector<std::string>& arguments) {
    const std::string output = base_ + "/output";
    const int status =
        RunWithoutTerminal(drive_, arguments, "/dev/null", output);
    output_ = ReadWholeFile(output);
    return status;
  }

  // Every entry below the drive and beside it, with its kind.
  std::set<std::string> Entries() const {
    std::set<std::string> entries;
    // The iterator does not descend into linked directories. It starts at base_, not drive_, so
    // paths in the tree begin with "drive/" and damage beside the drive shows too.
    for (const auto& entry : fs::recursive_directory_iterator(base_)) {
      // Run rewrites this file between two snapshots; listing it would make them differ for no
      // fault of the program.
      if (entry.path().filename() == "output") continue;
      // lexically_relative works on the text alone; fs::relative would resolve link.bak to a.bak
      // and the link would vanish from the set. The "@" tells a link from a plain file put in its
      // place.
      entries.insert(entry.path().lexically_relative(base_).string() +
                     (entry.is_symlink() ? "@" : ""));
    }
    return entries;
  }

  // The paths of the result lines whose words are these.
  std::set<std::string> Listed(const std::string& words) const {
    std::set<std::string> paths;
    std::istringstream lines(output_);
    for (std::string line; std::getline(lines, line);) {
      const size_t result = line.find(words);
      if (result == std::string::npos || line.rfind("./", 0) != 0) continue;
      // The path ends at the first run of three blanks. In "./sub/b.BAK   ..." that is position
      // 11, so 9 characters from position 2 give "sub/b.BAK". No name in kFiles may hold three
      // blanks itself.
      paths.insert(line.substr(2, line.find("   ") - 2));
    }
    return paths;
  }

  std::string output_;
};

// The dry run has to come first, since the batch run consumes the tree. Its list is held against a
// fixed expectation, then against what the batch run says, and last against what is really gone
// from the disk.
TEST_F(DryRunTest, ListsExactlyTheFilesTheBatchRunThenDeletes) {
  // Each walk also with listings read ahead on 7 threads.
  for (const std::vector<std::string>& walk :
       {std::vector<std::string>{}, std::vector<std::string>{"/e"},
        std::vector<std::string>{"--jobs", "8"},
        std::vector<std::string>{"/e", "--jobs", "8"}}) {
    // Looks at the first word only, so a walk with /e must name it first.
    const bool withE = !walk.empty() && walk.front() == "/e";
    SCOPED_TRACE(testing::PrintToString(walk));
    const std::set<std::string> before = Entries();
    std::vector<std::string> dryRun = walk;
    dryRun.push_back("-n");
    ASSERT_EQ(Run(dryRun), 0) << output_;
    EXPECT_EQ(Entries(), before) << "a dry run changes nothing";
    const std::set<std::string> rehearsed =
        Listed("\u00B7\u00B7\u00B7 would be VUMED \u00B7\u00B7\u00B7");
    EXPECT_EQ(output_.find("\u00BB\u00BB\u00BB VUMED"), std::string::npos);
    const std::set<std::string> expected =
        !withE ? std::set<std::string>{"a.bak", "sub/b.BAK", "sub/deeper/c.bak"}
               : std::set<std::string>{"a.bak", "sub/b.BAK", "sub/deeper/c.bak",
                                       "v1.2/y.bak", "dir.bak/d.bak"};
    EXPECT_EQ(rehearsed, expected) << output_;
    // "3 files would be deleted" for the plain walk, 5 with /e. The files that stay are not
    // counted as kept: that figure is 0 in both.
    const std::string summary = std::to_string(expected.size()) +
                                " files would be deleted, 0 kept, 0 failed";
    // The newline ties the count to the start of a line; without it "13 files" would pass for "3
    // files".
    EXPECT_NE(output_.find('\n' + summary), std::string::npos) << output_;

    std::vector<std::string> batch = walk;
    batch.push_back("/b");
    ASSERT_EQ(Run(batch), 0) << output_;
    EXPECT_EQ(Listed("\u00BB\u00BB\u00BB VUMED \u00AB\u00AB\u00AB"), rehearsed);
    std::set<std::string> gone;
    for (const std::string& entry : before) {
      if (Entries().count(entry) == 0) gone.insert(entry);
    }
    std::set<std::string> deleted;
    // Entries names files from base_, the result lines from the drive; the prefix brings both to
    // one form.
    for (const std::string& path : rehearsed) deleted.insert("drive/" + path);
    EXPECT_EQ(gone, deleted);
    SetUp();  // the tree again, for the next walk
  }
}

TEST_F(DryRunTest, RefusesWhatBatchModeRefuses) {
  for (const char* extension : {".exe", ".bat", ".*", "."}) {
    ASSERT_EQ(Run({extension, "-n"}), 3) << extension << output_;
    EXPECT_NE(output_.find("Illegal filetype for batch mode"),
              std::string::npos);
  }
}
// chattr +i or +a on path; false where the file system or the user's
// rights do not allow it.
bool SetFileFlag(const std::string& path, int flag, bool on) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  int flags = 0;
  // The flags are read first so that the others on the file survive, and a failed read stops the
  // chain before anything is written. The comma expression stores the new value and then yields
  // its address for the second ioctl. flag may combine several bits.
  const bool set =
      fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
      ioctl(fd, FS_IOC_SETFLAGS,
            (flags = on ? flags | flag : flags & ~flag, &flags)) == 0;
  if (fd >= 0) close(fd);
  return set;
}

// What a run's lines say: the files that go (or would), and the ones that
// fail with their reasons.
struct RunLines {
  std::set<std::string> going;
  // Path to reason, so that comparing two runs compares the reasons as well.
  std::map<std::string, std::string> failing;
};

RunLines LinesOf(const std::string& output) {
  RunLines lines;
  std::istringstream text(output);
  for (std::string line; std::getline(text, line);) {
    if (line.rfind("./", 0) != 0) continue;
    const std::string path = line.substr(2, line.find("   ") - 2);
    const size_t error = line.find("ERROR erasing this file!");
    if (error != std::string::npos) {
      // The reason is whatever follows the last pair of blanks in the line.
      lines.failing[path] = line.substr(line.rfind("  ") + 2);
    } else if (line.find("VUMED") != std::string::npos ||
               line.find("moved to the trash") != std::string::npos) {
      lines.going.insert(path);
    }
  }
  return lines;
}

TEST_F(DryRunTest, FailsWhereTheBatchRunWouldFailAndSaysWhy) {
  // Each case: a start directory holding ok.bak, which goes, and one file
  // the host would refuse to take; the dry run must list the very files
  // the batch run then takes and fails on, with the same reasons.
  const bool root = geteuid() == 0;
  constexpr uid_t kNobody = 65534;
  struct Case {
    const char* name;
    // Makes the case in directory; the reason it cannot be made here, or "".
    std::function<std::string(const std::string& directory)> make;
    // Root is not held back by permission bits, so a case built on them fails as wanted only under
    // another user.
    bool asAnotherUser = false;      // as root: run as nobody
    // A word with "=" goes into the environment, any other onto the command line.
    std::vector<std::string> trash;  // extra words and settings for --trash
    size_t failing = 1;              // ok.bak fails too where all do
  };
  std::vector<std::string> mounted;
  std::vector<std::string> flagged;
  const Case cases[] = {
      {"a directory without write permission",
       [&](const std::string& directory) {
         fs::create_directory(directory + "/locked");
         std::ofstream(directory + "/locked/x.bak");
         // Deleting needs write permission on the directory, not the file. The file is left
         // writable so that it is not passed over as read-only, as ro.bak is, and it must exist
         // before the directory is locked.
         chmod((directory + "/locked/x.bak").c_str(), 0666);
         chmod((directory + "/locked").c_str(), 0555);
         return std::string();
       },
       true,
       {}},
      {"another user's file in a sticky directory",
       [&](const std::string& directory) {
         if (!root) return std::string("needs root to own a file for another");
         fs::create_directory(directory + "/shared");
         // With the sticky bit, anyone may create files here, but only the owner of the file or of
         // the directory, or a privileged user, may delete them. Root owns both and the run is
         // made as nobody.
         chmod((directory + "/shared").c_str(), 01777);
         std::ofstream(directory + "/shared/x.bak");
         chmod((directory + "/shared/x.bak").c_str(), 0666);
         return std::string();
       },
       true,
       {}},
      {"an immutable file",
       [&](const std::string& directory) {
         const std::string file = directory + "/x.bak";
         // The temporary stream is closed at the end of this statement, before the flag forbids
         // writing.
         std::ofstream(file).put('x');
         if (!SetFileFlag(file, FS_IMMUTABLE_FL, true)) {
           return std::string("chattr +i is not allowed here");
         }
         flagged.push_back(file);
         return std::string();
       },
       false,
       {}},
      {"an append-only file",
       [&](const std::string& directory) {
         const std::string file = directory + "/x.bak";
         std::ofstream(file).put('x');
         if (!SetFileFlag(file, FS_APPEND_FL, true)) {
           return std::string("chattr +a is not allowed here");
         }
         flagged.push_back(file);
         return std::string();
       },
       false,
       {}},
      {"a read-only mount",
       [&](const std::string& directory) {
         // This moves the test process itself into a new mount namespace, which the runs it starts
         // inherit. Making "/" private keeps the tmpfs from spreading to the rest of the machine.
         if (unshare(CLONE_NEWNS) != 0 ||
             mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
             mount("none", directory.c_str(), "tmpfs", 0, nullptr) != 0) {
           return std::string("cannot mount here (needs CAP_SYS_ADMIN)");
         }
         std::ofstream(directory + "/x.bak");
         // Made here because the shared code below comes too late: by then the mount is read-only.
         // Both files then fail, hence the 2.
         std::ofstream(directory + "/ok.bak");
         mount(nullptr, directory.c_str(), nullptr, MS_REMOUNT | MS_RDONLY,
               nullptr);
         mounted.push_back(directory);
         return std::string();
       },
       false,
       {},
       2},
      {"a trash that cannot be used",
       [&](const std::string& directory) {
         std::ofstream(directory + "/x.bak");
         // The data directory is a plain file.
         std::ofstream(base_ + "/not-a-directory");
         return std::string();
       },
       false,
       {"--trash", "XDG_DATA_HOME=" + base_ + "/not-a-directory"},
       2},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string directory = base_ + "/case" + std::to_string(++index);
    fs::create_directory(directory);
    // Opens the way for nobody: base_ can be passed through, and the case directory is writable so
    // that ok.bak can be deleted there.
    chmod(base_.c_str(), 0755);
    chmod(directory.c_str(), 0777);
    const std::string skip = c.make(directory);
    if (!skip.empty()) {
      // Told, and the other cases still run.
      std::cout << "[ SKIPPED  ] " << c.name << ": " << skip << "\n";
      continue;
    }
    std::ofstream(directory + "/ok.bak");
    chmod((directory + "/ok.bak").c_str(), 0666);
    RunLines seen[2];
    // The dry run goes first, while ok.bak still exists; the batch run deletes it in most cases.
    for (const char* mode : {"-n", "/b"}) {
      PlainStart start;
      start.directory = directory;
      start.arguments = {mode};
      start.output = base_ + "/output";
      for (const std::string& word : c.trash) {
        if (word.find('=') == std::string::npos) {
          start.arguments.push_back(word);
        } else {
          start.environment.push_back(word);
        }
      }
      // Without root the run keeps the current user, whom the permission bits bind anyway.
      if (c.asAnotherUser && root) start.user = kNobody;
      int status = 0;
      waitpid(StartWithoutTerminal(start), &status, 0);
      const std::string output = ReadWholeFile(start.output);
      // Index 0 is the dry run "-n", index 1 the batch run "/b".
      seen[mode[0] == '/'] = LinesOf(output);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1)
          << mode << ": " << output;
      // The leading comma and blank keep "11 failed" from passing for "1 failed".
      EXPECT_NE(output.find(", " + std::to_string(c.failing) + " failed"),
                std::string::npos)
          << output;
    }
    EXPECT_EQ(seen[0].going, seen[1].going);
    EXPECT_EQ(seen[0].failing, seen[1].failing);
    // Two empty maps would also be equal; the count proves that the refusal really happened.
    EXPECT_EQ(seen[1].failing.size(), c.failing);
  }
  // The checks in the loop above are EXPECTs, which do not return, so this cleanup is reached even
  // after a failure. An ASSERT there would skip it.
  for (const std::string& directory : mounted) {
    umount2(directory.c_str(), MNT_DETACH);
  }
  for (const std::string& file : flagged) {
    // Clears both bits whichever was set; a file that keeps either cannot be removed with the
    // temporary tree.
    SetFileFlag(file, FS_IMMUTABLE_FL | FS_APPEND_FL, false);
  }
}
}  // namespace
