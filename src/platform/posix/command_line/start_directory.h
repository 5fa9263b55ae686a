// The directory a typed path names, found beneath the drive's root. Both
// "/" and "\" separate levels; "C:" or a leading "\" starts at the root; a
// path beginning with "/" is taken from the host's root and must lead
// into the drive. Each level is the entry of exactly that name, in any
// letter case when no entry has it as typed, or the entry whose alias it
// is (BACK_S~1); never one whose name was cut to fit.
#pragma once

#include <stdint.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/posix/files/directory_listing.h"

namespace posix {
class DosDrive;
class NameTable;

// Where the drive's root is on the host, for paths typed from the host's
// root: its physical path, and the path the shell knows it by ($PWD),
// which may pass through symbolic links.
struct DriveLocation {
  std::string physical;
  std::string logical;
};
DriveLocation CurrentDriveLocation();

struct StartDirectory {
  enum class Found { kYes, kMissing, kOutside };
  Found found = Found::kMissing;
  // For kMissing: why the level failedLevel (as typed) leads nowhere.
  enum class Why {
    kNoEntry,
    // No entry has the name as typed, and several have it in other letter
    // case (Doc and DOC for doc): which one is meant is not guessed.
    kSeveralInOtherCase,
    kNotADirectory,
    kLink,
    kMountPoint,
    kUnreadable,
  };
  Why why = Why::kNoEntry;
  std::string failedLevel;
  // For kSeveralInOtherCase: their names on disk, in directory order.
  std::vector<std::string> namesInOtherCase;
  int error = 0;         // for kUnreadable: the host's errno
  std::string hostPath;  // real names joined by "/"; "" for the root
  // "C:", then a backslash and the name shown per level (code page 437).
  std::string dosPath;
};

// Finds typed paths in the drive. Each directory is listed once for all
// the paths looked up, and each level is found in it by name in constant
// time, so the thousands of words a shell makes of a pattern are read in
// time that grows with their number only.
class StartDirectoryFinder {
 public:
  StartDirectoryFinder(const DriveLocation& location, DosDrive& drive);
  ~StartDirectoryFinder();
  StartDirectoryFinder(const StartDirectoryFinder&) = delete;
  StartDirectoryFinder& operator=(const StartDirectoryFinder&) = delete;

  StartDirectory Find(std::string_view typedPath);

 private:
  // One directory as listed, with its entries indexed by name and by
  // name folded to one letter case.
  struct ListedDirectory {
    bool listed = false;
    int error = 0;  // when not listed
    DirectoryListing listing;
    std::shared_ptr<NameTable> table;
    std::unordered_map<std::string_view, size_t> byName;
    std::unordered_map<std::u32string, std::vector<size_t>> byFoldedName;
  };
  const ListedDirectory& Listed(const std::string& hostPath);
  StartDirectory FindLevels(const std::vector<std::string>& levels);
  // errno of opening the directory at hostPath as a start; 0 when it opens.
  int OpeningError(const std::string& hostPath);

  const DriveLocation& location_;
  DosDrive& drive_;
  std::unordered_map<std::string, std::unique_ptr<ListedDirectory>> listed_;
  std::unordered_map<std::string, int> openingErrors_;
};
}  // namespace posix
