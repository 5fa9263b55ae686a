// A temporary host directory mounted as drive C: on a fresh drive object
// the Dos* functions use, with a sibling directory outside the drive that
// nothing may ever touch.
#pragma once

#include <gtest/gtest.h>
#include <stdint.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/posix/dos_view/dos_drive.h"
#include "platform/posix/files/host_calls.h"

// The system's own host calls. A test may put others in posix::hostCalls
// (to fail a call, or to show the host otherwise); each test ends with
// these put back.
extern const posix::HostCalls kSystemCalls;

// Hosts of other kinds, made through the host-call table. Listings give no
// entry types (DT_UNKNOWN), as some file systems list.
void ListWithoutTypes();
// openat2 is missing, as on kernels before 5.6: a tree then opens every
// directory level by level from the first one it opens on.
void WithoutOpenat2();
// change runs once, right before the next host call the file layer makes
// (then made on the host as change left it).
void BeforeNextHostCall(std::function<void()> change);
// The descriptors this process holds open.
size_t OpenDescriptors();

struct FoundEntry {
  std::string name;
  uint8_t attribute;
  bool operator==(const FoundEntry&) const = default;
};
void PrintTo(const FoundEntry& entry, std::ostream* out);

class DriveTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string OnDrive(const std::string& relative) const;
  std::string Outside(const std::string& relative) const;
  void MakeFile(const std::string& hostPath, mode_t mode = 0644) const;
  void MakeDirectory(const std::string& hostPath) const;
  static bool Exists(const std::string& hostPath);
  // Every entry a full search returns, in the order found.
  std::vector<FoundEntry> FindAll(const std::string& pattern,
                                  uint16_t attributes) const;
  std::vector<std::string> NamesFound(const std::string& pattern) const;

  posix::DosDrive drive_;
  std::string base_;
  std::string root_;
  std::string outside_;
};
