#include "platform/posix/files/trash_can.h"

#include <errno.h>
#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/files/host_calls.h"
#include "platform/posix/files/host_facts.h"
#include "platform/posix/files/host_reason.h"
#include "platform/posix/files/owned_fd.h"
#include "platform/posix/files/trash_info.h"
#include "platform/posix/files/trash_moves.h"

namespace posix {
namespace {
constexpr int kLevelFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// The trash's own levels are the user's alone.
constexpr mode_t kOwnLevelMode = 0700;
// Names tried in the trash before giving up: name.bak, name.2.bak, ...
constexpr unsigned kMostAttempts = 1000;

// "trash: " and why, for the error line.
std::string TrashReason(const std::string& why) { return "trash: " + why; }

// A level missing where nothing is made (LevelMaking::kOnlyTell), which the
// user could make: errno ENOENT, and no reason why it cannot be opened.
bool CouldBeMade(const std::string& reason) {
  return reason.empty() && errno == ENOENT;
}

// A level that is missing where nothing is made: one the user could make,
// told by errno ENOENT and no reason.
bool CouldMakeIn(int dirFd, std::string& reason) {
  if (hostCalls.faccessat(dirFd, ".", W_OK | X_OK, AT_EACCESS) != 0) {
    reason = TrashReason(HostReason(errno));
    return false;
  }
  errno = ENOENT;
  return true;
}

// The level name in dirFd, made (for the user alone) when it is missing and
// opened without following a link. -1 with reason set when it cannot be;
// -1 with errno ENOENT and no reason when it is missing and could be made
// (LevelMaking::kOnlyTell).
int OpenOwnLevel(int dirFd, const std::string& name, std::string& reason,
                 LevelMaking making = LevelMaking::kMake) {
  if (making == LevelMaking::kMake &&
      hostCalls.mkdirat(dirFd, name.c_str(), kOwnLevelMode) != 0 &&
      errno != EEXIST) {
    reason = TrashReason(HostReason(errno));
    return -1;
  }
  const int fd = hostCalls.openat(dirFd, name.c_str(), kLevelFlags);
  if (fd >= 0) return fd;
  if (making == LevelMaking::kOnlyTell && errno == ENOENT) {
    CouldMakeIn(dirFd, reason);
    return -1;
  }
  const int error = errno;
  HostFacts facts;
  if (ReadHostFacts(dirFd, name.c_str(), AT_SYMLINK_NOFOLLOW, facts) &&
      S_ISLNK(facts.mode)) {
    reason = TrashReason("reached through a link");
    errno = ELOOP;
  } else {
    reason = TrashReason(HostReason(error));
    errno = error;
  }
  return -1;
}

// As OpenOwnLevel, for a level the trash standard wants the user's own: one
// another user made for us, or took, is never used.
int OpenUsersLevel(int dirFd, const std::string& name, uid_t user,
                   std::string& reason,
                   LevelMaking making = LevelMaking::kMake) {
  OwnedFd fd(OpenOwnLevel(dirFd, name, reason, making));
  if (fd.get() < 0) return -1;
  HostFacts facts;
  if (!ReadHostFacts(fd.get(), "", AT_EMPTY_PATH, facts)) {
    reason = TrashReason(HostReason(errno));
    return -1;
  }
  if (facts.ownerId != user) {
    reason = TrashReason("not the user's own");
    errno = EPERM;
    return -1;
  }
  return fd.Take();
}

// The data directory the home trash is, or will be, made in, or its
// nearest level that exists: the mount files are renamed into the trash
// through. Its levels are followed where they are links. (A trash that is
// a mount point of its own takes no file from any other mount.)
bool HomeTrashLevel(const std::string& dataHome, HostFacts& facts) {
  for (std::string level = dataHome;;) {
    if (ReadHostFacts(AT_FDCWD, level.c_str(), 0, facts)) return true;
    if (errno != ENOENT || level == "/") return false;
    const size_t slash = level.rfind('/');
    level.resize(slash == 0 ? 1 : slash);
  }
}

// The data directory opened; missing, it is made, each level for the user
// alone (as the XDG base directory standard asks). Levels that exist may
// be links, as the user set them up.
int OpenDataHome(const std::string& dataHome, std::string& reason,
                 LevelMaking making) {
  constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
  int fd = hostCalls.openat(AT_FDCWD, dataHome.c_str(), kFlags);
  if (fd < 0 && errno == ENOENT && making == LevelMaking::kOnlyTell) {
    // Made level by level from the nearest one that exists.
    for (std::string level = dataHome; level != "/";) {
      const size_t slash = level.rfind('/');
      level.resize(slash == 0 ? 1 : slash);
      const OwnedFd above(hostCalls.openat(AT_FDCWD, level.c_str(), kFlags));
      if (above.get() >= 0) {
        CouldMakeIn(above.get(), reason);
        return -1;
      }
      if (errno != ENOENT) break;
    }
    reason = TrashReason(HostReason(errno));
    return -1;
  }
  for (size_t end = dataHome.find('/', 1); fd < 0 && errno == ENOENT;
       end = dataHome.find('/', end + 1)) {
    const std::string level = dataHome.substr(0, end);
    if (hostCalls.mkdirat(AT_FDCWD, level.c_str(), kOwnLevelMode) != 0 &&
        errno != EEXIST) {
      break;
    }
    errno = ENOENT;
    if (end == std::string::npos) {
      fd = hostCalls.openat(AT_FDCWD, dataHome.c_str(), kFlags);
      break;
    }
  }
  if (fd < 0) reason = TrashReason(HostReason(errno));
  return fd;
}

// Whether two entries are reached through the same mount: by the mounts'
// own numbers where the kernel tells them (5.8 and later), else by device.
bool SameMount(const HostFacts& a, const HostFacts& b) {
  if (a.mountId != 0 && b.mountId != 0) return a.mountId == b.mountId;
  return a.device == b.device;
}

// The root of the mount the directory dirFd lies in: its top directory.
// -1 with errno set when it cannot be reached.
int TopDirectory(int dirFd) {
  constexpr int kUpFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
  OwnedFd level(hostCalls.openat(dirFd, ".", kUpFlags));
  while (level.get() >= 0) {
    HostFacts facts;
    if (!ReadHostFacts(level.get(), "", AT_EMPTY_PATH, facts)) return -1;
    if (facts.mountRoot) break;
    OwnedFd parent(hostCalls.openat(level.get(), "..", kUpFlags));
    HostFacts above;
    if (parent.get() < 0 ||
        !ReadHostFacts(parent.get(), "", AT_EMPTY_PATH, above)) {
      return -1;
    }
    // The system's root, or another file system above it.
    const bool sameLevel =
        above.device == facts.device && above.inode == facts.inode;
    if (sameLevel || above.device != facts.device) break;
    level = std::move(parent);
  }
  return level.Take();
}

// Writes all of text to fd.
bool WriteAll(int fd, const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    const ssize_t wrote =
        hostCalls.write(fd, text.data() + done, text.size() - done);
    if (wrote <= 0) {
      if (wrote == 0) errno = EIO;
      return false;
    }
    done += static_cast<size_t>(wrote);
  }
  return true;
}

}  // namespace

TrashPlace UsersTrashPlace() {
  TrashPlace place;
  place.user = geteuid();
  const char* dataHome = getenv("XDG_DATA_HOME");
  if (dataHome != nullptr && dataHome[0] == '/') {
    place.dataHome = dataHome;
    return place;
  }
  const char* home = getenv("HOME");
  if (home == nullptr || home[0] != '/') {
    const struct passwd* user = getpwuid(place.user);
    home = user != nullptr ? user->pw_dir : nullptr;
  }
  if (home != nullptr && home[0] == '/') {
    place.dataHome = std::string(home) + "/.local/share";
  }
  return place;
}

std::string HomeTrashPath(const TrashPlace& place) {
  if (place.dataHome.empty()) return "";
  const OwnedFd trash(hostCalls.openat(
      AT_FDCWD, (place.dataHome + "/Trash").c_str(), kLevelFlags));
  return trash.get() < 0 ? "" : PathOfDirectory(trash.get());
}

bool TrashCan::Open(const TrashPlace& place, int driveFd, std::string& reason) {
  Close();
  // The home trash's mount, told by its nearest level that exists; one
  // that cannot be told is no reason to take another trash.
  HostFacts home;
  HostFacts drive;
  if ((!place.dataHome.empty() && !HomeTrashLevel(place.dataHome, home)) ||
      !ReadHostFacts(driveFd, "", AT_EMPTY_PATH, drive)) {
    reason = TrashReason(HostReason(errno));
    return false;
  }
  const bool homeHere = !place.dataHome.empty() && SameMount(home, drive);
  int trashFd = -1;
  if (!(homeHere ? OpenHome(place, trashFd, reason)
                 : OpenTopDirectory(place, driveFd, trashFd, reason))) {
    return false;
  }
  OwnedFd trash(trashFd);
  OwnedFd files(OpenOwnLevel(trash.get(), "files", reason, HowLevelsAreMade()));
  OwnedFd info(files.get() < 0 ? -1
                               : OpenOwnLevel(trash.get(), "info", reason,
                                              HowLevelsAreMade()));
  if (info.get() < 0) return false;
  filesFd_ = std::move(files);
  infoFd_ = std::move(info);
  path_ = PathOfDirectory(trash.get());
  return true;
}

bool TrashCan::OpenHome(const TrashPlace& place, int& trashFd,
                        std::string& reason) {
  const OwnedFd dataHome(
      OpenDataHome(place.dataHome, reason, HowLevelsAreMade()));
  if (dataHome.get() < 0) return false;
  trashFd = OpenOwnLevel(dataHome.get(), "Trash", reason, HowLevelsAreMade());
  return trashFd >= 0;
}

bool TrashCan::OpenTopDirectory(const TrashPlace& place, int driveFd,
                                int& trashFd, std::string& reason) {
  const OwnedFd top(TopDirectory(driveFd));
  if (top.get() < 0) {
    reason = TrashReason(HostReason(errno));
    return false;
  }
  // .Trash/$uid where an administrator made .Trash for every user: a real
  // directory with the sticky bit, so no user can take another's.
  const std::string user = std::to_string(place.user);
  HostFacts shared;
  if (ReadHostFacts(top.get(), ".Trash", AT_SYMLINK_NOFOLLOW, shared) &&
      S_ISDIR(shared.mode) && (shared.mode & S_ISVTX) != 0) {
    const OwnedFd sharedFd(hostCalls.openat(top.get(), ".Trash", kLevelFlags));
    if (sharedFd.get() >= 0) {
      trashFd = OpenUsersLevel(sharedFd.get(), user, place.user, reason,
                               HowLevelsAreMade());
      if (trashFd >= 0 || CouldBeMade(reason)) return trashFd >= 0;
      reason.clear();
    }
  }
  trashFd = OpenUsersLevel(top.get(), ".Trash-" + user, place.user, reason,
                           HowLevelsAreMade());
  return trashFd >= 0;
}

bool TrashCan::CouldOpen(const TrashPlace& place, int driveFd,
                         std::string& reason) {
  onlyTell_ = true;
  reason.clear();
  const bool opened = Open(place, driveFd, reason);
  onlyTell_ = false;
  bool could = !opened && CouldBeMade(reason);
  if (opened) {
    // Begin writes into info/, MoveIn renames into files/.
    could =
        hostCalls.faccessat(infoFd_.get(), ".", W_OK | X_OK, AT_EACCESS) == 0 &&
        hostCalls.faccessat(filesFd_.get(), ".", W_OK | X_OK, AT_EACCESS) == 0;
    if (!could) reason = TrashReason(HostReason(errno));
  }
  Close();
  return could;
}

void TrashCan::Close() {
  filesFd_.Reset();
  infoFd_.Reset();
  path_.clear();
}

bool TrashCan::Begin(const std::string& name, const std::string& absolutePath,
                     time_t when, TrashEntry& entry, std::string& reason) {
  const std::string text = TrashInfoText(absolutePath, when);
  if (!BeginTrashMove()) {
    reason = TrashReason("the run is ending");
    errno = EINTR;
    return false;
  }
  if (BeginEntry(name, text, entry, reason)) return true;
  const int error = errno;
  EndTrashMove();
  errno = error;
  return false;
}

bool TrashCan::BeginEntry(const std::string& name, const std::string& text,
                          TrashEntry& entry, std::string& reason) {
  for (unsigned attempt = 1; attempt <= kMostAttempts; ++attempt) {
    const std::string candidate = TrashName(name, attempt);
    const std::string infoName = candidate + kTrashInfoSuffix;
    // O_EXCL: another program trashing a file of this name at the same
    // moment makes its own info file, never takes ours.
    const int fd = hostCalls.createat(
        infoFd_.get(), infoName.c_str(),
        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      reason = TrashReason(HostReason(errno));
      return false;
    }
    // A name files/ holds already (left there without its info file) is
    // taken all the same.
    int error = WriteAll(fd, text) ? 0 : errno;
    bool taken = false;
    if (error == 0) {
      HostFacts facts;
      taken = ReadHostFacts(filesFd_.get(), candidate.c_str(),
                            AT_SYMLINK_NOFOLLOW, facts);
      if (!taken && errno != ENOENT) error = errno;
    }
    if (hostCalls.close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && !taken) {
      entry.name = candidate;
      return true;
    }
    hostCalls.unlinkat(infoFd_.get(), infoName.c_str(), 0);
    if (error == 0) continue;
    reason = TrashReason(HostReason(error));
    errno = error;
    return false;
  }
  reason = TrashReason(HostReason(EEXIST));
  errno = EEXIST;
  return false;
}

bool TrashCan::MoveIn(int dirFd, const std::string& name,
                      const TrashEntry& entry) {
  if (hostCalls.renameat2(dirFd, name.c_str(), filesFd_.get(),
                          entry.name.c_str(), RENAME_NOREPLACE) != 0) {
    return false;
  }
  EndTrashMove();
  return true;
}

void TrashCan::Cancel(const TrashEntry& entry) {
  const int error = errno;
  hostCalls.unlinkat(infoFd_.get(), (entry.name + kTrashInfoSuffix).c_str(), 0);
  EndTrashMove();
  errno = error;
}
}  // namespace posix
