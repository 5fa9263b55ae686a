/*
 * Turns a typed path into a directory at or below the drive's root, or into the reason there is
 * none. Find reduces the text to a list of levels without touching the disk; FindLevels then walks
 * them from the root, matching each against the listing of the directory reached so far and
 * building the host path and the DOS path side by side. The finder caches listings and opening
 * results by host path, failures included, so later changes on disk are not seen through the same
 * finder.
 */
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
#include "platform/posix/dos_view/name_table.h"
#include "platform/posix/files/host_name.h"

namespace posix {
namespace {
constexpr char kDriveLetter = 'C';
constexpr size_t kNoEntry = static_cast<size_t>(-1);

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

std::vector<std::string> SplitLevels(std::string_view path) {
  std::vector<std::string> levels;
  size_t start = 0;
  // Runs one step past the end so that the last level is closed like the others. Empty levels are
  // dropped: "docs//a/" gives "docs" and "a".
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
      // Purely textual: "docs/../x" becomes "x" whether or not docs exists.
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
  // Whole levels are compared, so with the root /home/me the path /home/me/docs leaves "docs",
  // while /home/me2 is elsewhere. A root of "/" has no levels and takes in every absolute path.
  for (size_t i = 0; i < rootLevels.size(); ++i) {
    if (path[i] != rootLevels[i]) return false;
  }
  below.assign(path.begin() + static_cast<long>(rootLevels.size()), path.end());
  return true;
}

// Some file systems list entries without a type; those pass here and are settled when the
// directory is opened.
bool CouldBeDirectory(uint8_t type) {
  return type == DT_DIR || type == DT_UNKNOWN;
}

StartDirectory Missing(StartDirectory::Why why, const std::string& level) {
  StartDirectory missing;
  missing.why = why;
  missing.failedLevel = level;
  return missing;
}

// The key of byFoldedName. Listing and lookup must both build it here, or names equal but for case
// would not meet. The folded argument is only a buffer reused between calls.
std::u32string FoldedName(std::string_view name,
                          std::vector<uint32_t>& folded) {
  FoldedCharacters(name, folded);
  return std::u32string(folded.begin(), folded.end());
}

// Why a level listed as a directory cannot be opened as the start.
StartDirectory::Why WhyNotOpened(int error) {
  switch (error) {
    case ELOOP:
      return StartDirectory::Why::kLink;
    case ENOTDIR:
      return StartDirectory::Why::kNotADirectory;
    case EXDEV:
      return StartDirectory::Why::kMountPoint;
    default:
      return StartDirectory::Why::kUnreadable;
  }
}
}  // namespace

StartDirectoryFinder::StartDirectoryFinder(const DriveLocation& location,
                                           DosDrive& drive)
    : location_(location), drive_(drive) {}

StartDirectoryFinder::~StartDirectoryFinder() = default;

const StartDirectoryFinder::ListedDirectory& StartDirectoryFinder::Listed(
    const std::string& hostPath) {
  // A failed listing keeps its slot too, so the next call returns the same error without trying
  // again. The listing is held by pointer, so references handed out stay good as the cache grows.
  std::unique_ptr<ListedDirectory>& slot = listed_[hostPath];
  if (slot != nullptr) return *slot;
  slot = std::make_unique<ListedDirectory>();
  ListedDirectory& directory = *slot;
  HostTree& tree = drive_.tree();
  const OwnedFd fd = tree.OpenDirectory(hostPath);
  directory.listed =
      fd.IsOpen() && tree.ListDirectory(fd.get(), directory.listing);
  if (!directory.listed) {
    // Saved before anything else runs, since later calls may overwrite errno.
    directory.error = errno;
    tree.NoteFailure(directory.error, "search", hostPath);
    return directory;
  }
  const std::vector<std::string>& names = directory.listing.names;
  directory.table = drive_.names().TableWith(hostPath, names);
  directory.byName.reserve(names.size());
  std::vector<uint32_t> folded;
  for (size_t i = 0; i < names.size(); ++i) {
    // The index i is what both maps store; it leads to the name and to the type of the same entry
    // in the listing.
    directory.byName.emplace(names[i], i);
    directory.byFoldedName[FoldedName(names[i], folded)].push_back(i);
  }
  return directory;
}

// Opens the directory only to learn whether that works: 0 when it does, else the errno. The
// descriptor is not kept.
int StartDirectoryFinder::OpeningError(const std::string& hostPath) {
  const auto known = openingErrors_.find(hostPath);
  if (known != openingErrors_.end()) return known->second;
  const OwnedFd fd = drive_.tree().OpenDirectory(hostPath);
  const int error = fd.IsOpen() ? 0 : errno;
  if (error != 0) drive_.tree().NoteFailure(error, "search", hostPath);
  openingErrors_.emplace(hostPath, error);
  return error;
}

// Finds each level in turn, from the drive's root. A level is the entry
// of exactly that name, else the only one equal in any letter case, else
// the entry with that alias.
StartDirectory StartDirectoryFinder::FindLevels(
    const std::vector<std::string>& levels) {
  StartDirectory found;
  found.dosPath = std::string(1, kDriveLetter) + ":";
  std::vector<uint32_t> folded;
  // The level listed now, as typed.
  std::string_view listedLevel = ".";
  for (const std::string& level : levels) {
    const ListedDirectory& directory = Listed(found.hostPath);
    if (!directory.listed) {
      StartDirectory unreadable =
          Missing(StartDirectory::Why::kUnreadable, std::string(listedLevel));
      unreadable.error = directory.error;
      return unreadable;
    }
    // The three lookups run from strictest to loosest. With entries "Docs" and "docs", typing
    // "docs" takes the exact one, while "DOCS" fits both and is refused with the two names.
    size_t chosen = kNoEntry;
    if (const auto exact = directory.byName.find(level);
        exact != directory.byName.end()) {
      chosen = exact->second;
    } else if (const auto caseless =
                   directory.byFoldedName.find(FoldedName(level, folded));
               caseless != directory.byFoldedName.end()) {
      if (caseless->second.size() > 1) {
        StartDirectory several =
            Missing(StartDirectory::Why::kSeveralInOtherCase, level);
        for (const size_t i : caseless->second) {
          several.namesInOtherCase.push_back(directory.listing.names[i]);
        }
        return several;
      }
      chosen = caseless->second.front();
    } else if (const std::string* host =
                   directory.table == nullptr
                       ? nullptr
                       : directory.table->HostNameOf(UpperCase(level))) {
      // Aliases are ASCII, in upper case.
      if (const auto aliased = directory.byName.find(*host);
          aliased != directory.byName.end()) {
        chosen = aliased->second;
      }
    }
    if (chosen == kNoEntry) {
      return Missing(StartDirectory::Why::kNoEntry, level);
    }
    const uint8_t type = directory.listing.types[chosen];
    // Links are refused from the listing alone, before anything tries to open them.
    if (type == DT_LNK) return Missing(StartDirectory::Why::kLink, level);
    if (!CouldBeDirectory(type)) {
      return Missing(StartDirectory::Why::kNotADirectory, level);
    }
    const std::string& hostName = directory.listing.names[chosen];
    bool alias = false;
    const std::string shown =
        drive_.names().ShownName(hostName, directory.table.get(), alias);
    // An entry without a name to show has no place in the DOS path, so it counts as absent.
    if (shown.empty()) return Missing(StartDirectory::Why::kNoEntry, level);
    AppendHostName(found.hostPath, hostName);
    found.dosPath += "\\" + shown;
    // If the next listing fails, the level to blame is the one just entered: for "a/b" with an
    // unreadable a, the report names "a", not "b".
    listedLevel = level;
  }
  // A level listed without its type may still be a link or a file; a
  // mount point inside the drive is never entered either.
  if (const int error = OpeningError(found.hostPath)) {
    StartDirectory unopened =
        Missing(WhyNotOpened(error), levels.empty() ? "." : levels.back());
    unopened.error = error;
    return unopened;
  }
  // Set only after the last directory has been opened; with no levels, that is the drive's root
  // itself.
  found.found = StartDirectory::Found::kYes;
  return found;
}

DriveLocation CurrentDriveLocation() {
  DriveLocation location;
  if (char* physical = getcwd(nullptr, 0)) {
    // Copied before the release below, because getcwd with a null buffer allocates the string and
    // leaves freeing it to the caller.
    location.physical = physical;
    free(physical);
  }
  // $PWD counts only while it still names the same directory.
  const char* logical = getenv("PWD");
  struct stat atLogical;
  struct stat atPhysical;
  // stat follows links, so a $PWD that runs through a link still matches by device and inode.
  // Otherwise logical is left unset, and LevelsBelowDrive turns down an empty root.
  if (logical != nullptr && logical[0] == '/' &&
      stat(logical, &atLogical) == 0 && stat(".", &atPhysical) == 0 &&
      atLogical.st_dev == atPhysical.st_dev &&
      atLogical.st_ino == atPhysical.st_ino) {
    location.logical = logical;
  }
  return location;
}

StartDirectory StartDirectoryFinder::Find(std::string_view typedPath) {
  StartDirectory outside;
  outside.found = StartDirectory::Found::kOutside;
  std::vector<std::string> levels;
  // "C:docs" and "C:\docs" both give the level "docs", and "C:" alone gives none, which means the
  // root. "D:x" is reported as no entry, with "D:" as the failed level.
  if (typedPath.size() >= 2 && typedPath[1] == ':') {
    // Drive C: is the only drive; a path after its colon starts at its
    // root, which is also its current directory.
    if (UpperCase(typedPath.substr(0, 1))[0] != kDriveLetter) {
      return Missing(StartDirectory::Why::kNoEntry,
                     std::string(typedPath.substr(0, 2)));
    }
    if (!Normalise(SplitLevels(typedPath.substr(2)), levels)) return outside;
  } else if (!typedPath.empty() && typedPath[0] == '/') {
    // Either spelling of the root will do: a user who came in through a link types the logical
    // path, while other programs may hand over the physical one.
    if (!LevelsBelowDrive(typedPath, location_.physical, levels) &&
        !LevelsBelowDrive(typedPath, location_.logical, levels)) {
      return outside;
    }
  } else if (!Normalise(SplitLevels(typedPath), levels)) {
    return outside;
  }
  return FindLevels(levels);
}
}  // namespace posix
