/*
 * Builds a temporary host tree for each test, mounts part of it as the drive, and lets a test swap
 * entries of the posix::hostCalls table to imitate other hosts. SetUp makes the directories,
 * installs the drive and mounts it; TearDown restores the table from the copy taken at startup, so
 * replacements last one test at most. A change queued for the next host call is held in file-level
 * state until a hooked call runs it.
 */
#include "dos_view/drive_fixture.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

const posix::HostCalls kSystemCalls = posix::hostCalls;

namespace {
ssize_t Getdents64WithoutTypes(int fd, void* buffer, size_t size) {
  const ssize_t length = kSystemCalls.getdents64(fd, buffer, size);
  char* const bytes = static_cast<char*>(buffer);
  // The length is signed: at the end (0) or on failure (-1) the loop is skipped and the result
  // passes through unchanged.
  for (ssize_t at = 0; at < length;) {
    auto* entry = reinterpret_cast<struct dirent64*>(bytes + at);
    entry->d_type = DT_UNKNOWN;
    at += entry->d_reclen;
  }
  return length;
}

int OpenAt2Missing(int, const char*, const struct open_how*) {
  errno = ENOSYS;
  return -1;
}

// What BeforeNextHostCall waits to run, and the table it took the place of.
std::function<void()> pendingChange;
posix::HostCalls callsBeforeChange;

// Puts the table back, then makes the change, which may put in calls of
// its own.
void MakePendingChange() {
  posix::hostCalls = callsBeforeChange;
  // Moved out and cleared before it runs, so change may itself call BeforeNextHostCall without
  // overwriting the function being executed.
  std::function<void()> change = std::move(pendingChange);
  pendingChange = nullptr;
  change();
}

int OpenAtAfterChange(int dirFd, const char* path, int flags) {
  MakePendingChange();
  // Read from the table again, since change may have replaced this entry.
  return posix::hostCalls.openat(dirFd, path, flags);
}

int OpenAt2AfterChange(int dirFd, const char* path,
                       const struct open_how* how) {
  MakePendingChange();
  return posix::hostCalls.openat2(dirFd, path, how);
}

int StatxAfterChange(int dirFd, const char* path, int flags, unsigned mask,
                     struct statx* status) {
  MakePendingChange();
  return posix::hostCalls.statx(dirFd, path, flags, mask, status);
}

ssize_t Getdents64AfterChange(int fd, void* buffer, size_t size) {
  MakePendingChange();
  return posix::hostCalls.getdents64(fd, buffer, size);
}

int UnlinkAtAfterChange(int dirFd, const char* path, int flags) {
  MakePendingChange();
  return posix::hostCalls.unlinkat(dirFd, path, flags);
}
}  // namespace

void ListWithoutTypes() {
  posix::hostCalls.getdents64 = Getdents64WithoutTypes;
}

void WithoutOpenat2() { posix::hostCalls.openat2 = OpenAt2Missing; }

void BeforeNextHostCall(std::function<void()> change) {
  // Keeps replacements made earlier, such as ListWithoutTypes, so they are back in force once the
  // change runs.
  callsBeforeChange = posix::hostCalls;
  pendingChange = std::move(change);
  posix::hostCalls.openat = OpenAtAfterChange;
  posix::hostCalls.openat2 = OpenAt2AfterChange;
  posix::hostCalls.statx = StatxAfterChange;
  posix::hostCalls.getdents64 = Getdents64AfterChange;
  posix::hostCalls.unlinkat = UnlinkAtAfterChange;
}

size_t OpenDescriptors() {
  size_t count = 0;
  // The iterator's own descriptor is counted too; it cancels out when two counts are compared.
  for ([[maybe_unused]] const auto& entry :
       std::filesystem::directory_iterator("/proc/self/fd")) {
    ++count;
  }
  return count;
}

void PrintTo(const FoundEntry& entry, std::ostream* out) {
  *out << entry.name << "/" << std::hex << static_cast<int>(entry.attribute);
}

void DriveTest::SetUp() {
  char pattern[] = "/tmp/vume-drive-XXXXXX";
  // mkdtemp writes the chosen name into pattern, which must therefore be a writable array.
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
  // open's mode is cut by the umask: under 077, 0644 would become 0600. chmod sets it exactly.
  ASSERT_EQ(chmod(hostPath.c_str(), mode), 0);
}

void DriveTest::MakeDirectory(const std::string& hostPath) const {
  ASSERT_EQ(mkdir(hostPath.c_str(), 0755), 0) << hostPath;
}

bool DriveTest::Exists(const std::string& hostPath) {
  struct stat status;
  // lstat does not follow links, so a dangling link still exists.
  return lstat(hostPath.c_str(), &status) == 0;
}

std::vector<FoundEntry> DriveTest::FindAll(const std::string& pattern,
                                           uint16_t attributes) const {
  std::vector<FoundEntry> found;
  FindRecord record = {};
  // The address still points at this local record after the return: a caller with its own search
  // open must set its address again before DosFindNext.
  DosSetTransferAddress(&record);
  // Any nonzero code ends the loop, so a failed search and an empty one both give an empty list.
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
