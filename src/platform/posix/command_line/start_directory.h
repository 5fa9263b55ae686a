// The directory a typed path names, found beneath the drive's root. Both
// "/" and "\" separate levels; "C:" or a leading "\" starts at the root; a
// path beginning with "/" is taken from the host's root and must lead
// into the drive. Each level is the entry of exactly that name, in any
// letter case when no entry has it as typed, or the entry whose alias it
// is (BACK_S~1); never one whose name was cut to fit.
#pragma once

#include <string>
#include <string_view>

namespace posix {
class DosDrive;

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
  enum class Why { kNoEntry, kNotADirectory, kLink, kUnreadable };
  Why why = Why::kNoEntry;
  std::string failedLevel;
  std::string hostPath;  // real names joined by "/"; "" for the root
  // "C:", then a backslash and the name shown per level (code page 437).
  std::string dosPath;
};

StartDirectory FindStartDirectory(std::string_view typedPath,
                                  const DriveLocation& location,
                                  DosDrive& drive);
}  // namespace posix
