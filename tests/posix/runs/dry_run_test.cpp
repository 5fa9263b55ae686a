// A dry run (-n) against the batch run it rehearses, on a tree where every
// file that must stay stands beside one that goes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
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
  void SetUp() override {
    TemporaryDriveTest::SetUp();
    for (const char* name : kFiles) {
      const fs::path path = fs::path(drive_) / name;
      fs::create_directories(path.parent_path());
      std::ofstream(path.string());
    }
    ASSERT_EQ(chmod((drive_ + "/ro.bak").c_str(), 0444), 0);
    ASSERT_EQ(symlink("a.bak", (drive_ + "/link.bak").c_str()), 0);
    ASSERT_EQ(symlink((base_ + "/outside.bak").c_str(),
                      (drive_ + "/sub/out.bak").c_str()),
              0);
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
    for (const auto& entry : fs::recursive_directory_iterator(base_)) {
      if (entry.path().filename() == "output") continue;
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
      paths.insert(line.substr(2, line.find("   ") - 2));
    }
    return paths;
  }

  std::string output_;
};

TEST_F(DryRunTest, ListsExactlyTheFilesTheBatchRunThenDeletes) {
  for (const std::vector<std::string>& walk :
       {std::vector<std::string>{}, std::vector<std::string>{"/e"}}) {
    SCOPED_TRACE(walk.empty() ? "without /e" : "with /e");
    const std::set<std::string> before = Entries();
    std::vector<std::string> dryRun = walk;
    dryRun.push_back("-n");
    ASSERT_EQ(Run(dryRun), 0) << output_;
    EXPECT_EQ(Entries(), before) << "a dry run changes nothing";
    const std::set<std::string> rehearsed =
        Listed("\u00B7\u00B7\u00B7 would be VUMED \u00B7\u00B7\u00B7");
    EXPECT_EQ(output_.find("\u00BB\u00BB\u00BB VUMED"), std::string::npos);
    const std::set<std::string> expected =
        walk.empty()
            ? std::set<std::string>{"a.bak", "sub/b.BAK", "sub/deeper/c.bak"}
            : std::set<std::string>{"a.bak", "sub/b.BAK", "sub/deeper/c.bak",
                                    "v1.2/y.bak", "dir.bak/d.bak"};
    EXPECT_EQ(rehearsed, expected) << output_;
    const std::string summary = std::to_string(expected.size()) +
                                " files would be deleted, 0 kept, 0 failed";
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
}  // namespace
