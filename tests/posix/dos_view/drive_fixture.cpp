#include "dos_view/drive_fixture.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

const posix::HostCalls kSystemCalls = posix::hostCalls;

void PrintTo(const FoundEntry& entry, std::ostream* out) {
  *out << entry.name << "/" << std::hex << static_cast<int>(entry.attribute);
}

void DriveTest::SetUp() {
  char pattern[] = "/tmp/vume-drive-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  base_ = pattern;
  root_ = base_ + "/drive";
  outside_ = base_ + "/outside";
  MakeDirectory(root_);
  MakeDirectory(outside_);
  posix::InstallDosDrive(&drive_);
  ASSERT_TRUE(drive_.Mount(root_.c_str()));
}

void DriveTest::TearDown() {
  posix::hostCalls = kSystemCalls;
  posix::InstallDosDrive(nullptr);
  std::filesystem::remove_all(base_);
}

std::string DriveTest::OnDrive(const std::string& relative) const {
  return root_ + "/" + relative;
}

std::string DriveTest::Outside(const std::string& relative) const {
  return outside_ + "/" + relative;
}

void DriveTest::MakeFile(const std::string& hostPath, mode_t mode) const {
  const int fd = open(hostPath.c_str(), O_CREAT | O_WRONLY | O_TRUNC, mode);
  ASSERT_GE(fd, 0) << hostPath;
  close(fd);
  ASSERT_EQ(chmod(hostPath.c_str(), mode), 0);
}

void DriveTest::MakeDirectory(const std::string& hostPath) const {
  ASSERT_EQ(mkdir(hostPath.c_str(), 0755), 0) << hostPath;
}

bool DriveTest::Exists(const std::string& hostPath) {
  struct stat status;
  return lstat(hostPath.c_str(), &status) == 0;
}

std::vector<FoundEntry> DriveTest::FindAll(const std::string& pattern,
                                           uint16_t attributes) const {
  std::vector<FoundEntry> found;
  FindRecord record = {};
  DosSetTransferAddress(&record);
  for (uint16_t code = DosFindFirst(pattern.c_str(), attributes); code == 0;
       code = DosFindNext()) {
    found.push_back(FoundEntry{record.name, record.attribute});
  }
  return found;
}

std::vector<std::string> DriveTest::NamesFound(
    const std::string& pattern) const {
  std::vector<std::string> names;
  for (const FoundEntry& entry : FindAll(pattern, kAttrArchive)) {
    names.push_back(entry.name);
  }
  return names;
}
