#include "platform/posix/command_line/start_directory.h"

#include <dirent.h>
#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "platform/backend.h"
#include "platform/posix/dos_view/dos_drive.h"
#include "platform/posix/dos_view/dos_names.h"
#include "platform/posix/dos_view/letter_case.h"
#include "platform/posix/files/host_name.h"

namespace posix {
namespace {
constexpr char kDriveLetter = 'C';
constexpr size_t kNoEntry = static_cast<size_t>(-1);

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

std::vector<std::string> SplitLevels(std::string_view path) {
  std::vector<std::string> levels;
  size_t start = 0;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && !IsSeparator(path[i])) continue;
    if (i > start) levels.emplace_back(path.substr(start, i - start));
    start = i + 1;
  }
  return levels;
}

// "." stays, ".." climbs; false when it climbs above where it starts.
bool Normalise(const std::vector<std::string>& levels,
               std::vector<std::string>& normal) {
  normal.clear();
  for (const std::string& level : levels) {
    if (level == ".") continue;
    if (level != "..") {
      normal.push_back(level);
    } else if (normal.empty()) {
      return false;
    } else {
      normal.pop_back();
    }
  }
  return true;
}

// The levels below the drive's root that an absolute host path names;
// false when it leads elsewhere.
bool LevelsBelowDrive(std::string_view absolute, const std::string& root,
                      std::vector<std::string>& below) {
  std::vector<std::string> path;
  std::vector<std::string> rootLevels;
  if (root.empty() || !Normalise(SplitLevels(absolute), path) ||
      !Normalise(SplitLevels(root), rootLevels) ||
      rootLevels.size() > path.size()) {
    return false;
  }
  for (size_t i = 0; i < rootLevels.size(); ++i) {
    if (path[i] != rootLevels[i]) return false;
  }
  below.assign(path.begin() + static_cast<long>(rootLevels.size()), path.end());
  return true;
}

bool CouldBeDirectory(uint8_t type) {
  return type == DT_DIR || type == DT_UNKNOWN;
}

StartDirectory Missing(StartDirectory::Why why, const std::string& level) {
  StartDirectory missing;
  missing.why = why;
  missing.failedLevel = level;
  return missing;
}

// The listed entry a typed level names: the exact name, else the only
// name equal in any letter case, else the entry with that alias.
size_t ChooseEntry(const DirectoryListing& listing, const NameTable* table,
                   const std::string& typed) {
  size_t caseless = kNoEntry;
  int caselessCount = 0;
  for (size_t i = 0; i < listing.names.size(); ++i) {
    if (listing.names[i] == typed) return i;
    if (SameNameInAnyCase(listing.names[i], typed)) {
      caseless = i;
      ++caselessCount;
    }
  }
  if (caselessCount == 1) return caseless;
  if (caselessCount > 1) return kNoEntry;  // Docs and DOCS: say which
  // Aliases are ASCII, in upper case.
  const std::string* host =
      table == nullptr ? nullptr : table->HostNameOf(UpperCase(typed));
  for (size_t i = 0; host != nullptr && i < listing.names.size(); ++i) {
    if (listing.names[i] == *host) return i;
  }
  return kNoEntry;
}

// Finds each level in turn, from the drive's root.
StartDirectory FindLevels(const std::vector<std::string>& levels,
                          DosDrive& drive) {
  StartDirectory found;
  found.dosPath = std::string(1, kDriveLetter) + ":";
  for (const std::string& level : levels) {
    HostTree& tree = drive.tree();
    const OwnedFd fd = tree.OpenDirectory(found.hostPath);
    DirectoryListing listing;
    const bool listed = fd.IsOpen() && tree.ListDirectory(fd.get(), listing);
    if (!listed) tree.NoteFailure(errno, "search", found.hostPath);
    if (!listed) return Missing(StartDirectory::Why::kUnreadable, level);
    const std::shared_ptr<NameTable> table =
        drive.names().TableWith(found.hostPath, listing.names);
    const size_t chosen = ChooseEntry(listing, table.get(), level);
    if (chosen == kNoEntry) {
      return Missing(StartDirectory::Why::kNoEntry, level);
    }
    if (listing.types[chosen] == DT_LNK) {
      return Missing(StartDirectory::Why::kLink, level);
    }
    if (!CouldBeDirectory(listing.types[chosen])) {
      return Missing(StartDirectory::Why::kNotADirectory, level);
    }
    const std::string& hostName = listing.names[chosen];
    bool alias = false;
    const std::string shown =
        drive.names().ShownName(hostName, table.get(), alias);
    if (shown.empty()) return StartDirectory();
    AppendHostName(found.hostPath, hostName);
    found.dosPath += "\\" + shown;
  }
  if (!drive.tree().OpenDirectory(found.hostPath).IsOpen()) {
    const int error = errno;
    drive.tree().NoteFailure(error, "search", found.hostPath);
    // A level listed without its type may still be a link or a file; a
    // mount point inside the drive is never entered either.
    const StartDirectory::Why why = error == ELOOP ? StartDirectory::Why::kLink
                                    : error == ENOTDIR
                                        ? StartDirectory::Why::kNotADirectory
                                        : StartDirectory::Why::kUnreadable;
    return Missing(why, levels.empty() ? "." : levels.back());
  }
  found.found = StartDirectory::Found::kYes;
  return found;
}
}  // namespace

DriveLocation CurrentDriveLocation() {
  DriveLocation location;
  if (char* physical = getcwd(nullptr, 0)) {
    location.physical = physical;
    free(physical);
  }
  // $PWD counts only while it still names the same directory.
  const char* logical = getenv("PWD");
  struct stat atLogical;
  struct stat atPhysical;
  if (logical != nullptr && logical[0] == '/' &&
      stat(logical, &atLogical) == 0 && stat(".", &atPhysical) == 0 &&
      atLogical.st_dev == atPhysical.st_dev &&
      atLogical.st_ino == atPhysical.st_ino) {
    location.logical = logical;
  }
  return location;
}

StartDirectory FindStartDirectory(std::string_view typedPath,
                                  const DriveLocation& location,
                                  DosDrive& drive) {
  StartDirectory outside;
  outside.found = StartDirectory::Found::kOutside;
  std::vector<std::string> levels;
  if (typedPath.size() >= 2 && typedPath[1] == ':') {
    // Drive C: is the only drive; a path after its colon starts at its
    // root, which is also its current directory.
    if (UpperCase(typedPath.substr(0, 1))[0] != kDriveLetter) {
      return StartDirectory();
    }
    if (!Normalise(SplitLevels(typedPath.substr(2)), levels)) return outside;
  } else if (!typedPath.empty() && typedPath[0] == '/') {
    if (!LevelsBelowDrive(typedPath, location.physical, levels) &&
        !LevelsBelowDrive(typedPath, location.logical, levels)) {
      return outside;
    }
  } else if (!Normalise(SplitLevels(typedPath), levels)) {
    return outside;
  }
  return FindLevels(levels, drive);
}
}  // namespace posix
