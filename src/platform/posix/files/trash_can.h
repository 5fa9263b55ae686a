// The user's trash, as the FreeDesktop.org trash standard lays it
// out, so that a desktop's trash window (or any tool that reads the trash)
// can put a file back: files/ holds the file, info/ a .trashinfo that says
// where it was and when it went. Files of the home trash's own mount go
// to the home trash ($XDG_DATA_HOME/Trash, by default
// ~/.local/share/Trash); files of another mount (another file system, or
// a bind mount of the home's) to its top directory's .Trash/$uid (only where
// .Trash is a real directory with the sticky bit) or else .Trash-$uid. A file
// is only ever renamed into the trash, never copied across file systems. No
// level of the trash itself is reached through a link; the home data directory
// above it is the user's own and may be.
#pragma once

#include <stdint.h>
#include <sys/types.h>
#include <time.h>

#include <string>

#include "platform/posix/files/owned_fd.h"

namespace posix {
// Where the user's trash is: the user, and the data directory the home
// trash lies in ("" when there is none to be told).
struct TrashPlace {
  std::string dataHome;
  uid_t user = 0;
};
// From the environment: $XDG_DATA_HOME when it is an absolute path, else
// $HOME/.local/share.
TrashPlace UsersTrashPlace();

// How the levels of a trash are opened: made where missing, or (for a dry
// run) only told whether they could be.
enum class LevelMaking { kMake, kOnlyTell };

// The home trash's directory as the host's absolute path, where it
// exists; "" where it does not.
std::string HomeTrashPath(const TrashPlace& place);

// A file's way into the trash, begun: its info file is written.
struct TrashEntry {
  std::string name;  // in files/, and with .trashinfo in info/
};

class TrashCan {
 public:
  TrashCan() = default;
  TrashCan(const TrashCan&) = delete;
  TrashCan& operator=(const TrashCan&) = delete;

  // Opens the trash for files of the mount the open directory driveFd lies
  // in, making the levels that are missing: the home trash where it lies
  // in that mount, else one in the mount's top directory (a file is only
  // ever renamed, and no rename crosses mounts, a bind mount of the same
  // file system included). False with reason set when there is none to
  // use.
  bool Open(const TrashPlace& place, int driveFd, std::string& reason);
  // For a dry run: whether Open would find or make a trash it can move
  // files into, making nothing and leaving the trash closed. False with
  // reason set when it would not.
  bool CouldOpen(const TrashPlace& place, int driveFd, std::string& reason);
  bool IsOpen() const { return filesFd_.IsOpen(); }
  void Close();
  // The trash's own directory (Trash, .Trash/$uid or .Trash-$uid), as the
  // host's path, for telling what lies inside it.
  const std::string& Path() const { return path_; }

  // Writes the info file of name, once at absolutePath, under a name no
  // other entry of the trash has. False with reason set when it cannot,
  // or when the process is ending (trash_moves.h). Once it is written,
  // the move is under way until MoveIn succeeds or Cancel is called.
  bool Begin(const std::string& name, const std::string& absolutePath,
             time_t when, TrashEntry& entry, std::string& reason);
  // Moves name from the directory dirFd into files/ under the entry's
  // name, never replacing anything; false with errno set when it cannot
  // (the entry is then to be cancelled).
  bool MoveIn(int dirFd, const std::string& name, const TrashEntry& entry);
  // Removes the info file of an entry that never got its file.
  void Cancel(const TrashEntry& entry);

 private:
  bool OpenHome(const TrashPlace& place, int& trashFd, std::string& reason);
  bool OpenTopDirectory(const TrashPlace& place, int driveFd, int& trashFd,
                        std::string& reason);
  bool BeginEntry(const std::string& name, const std::string& text,
                  TrashEntry& entry, std::string& reason);

  LevelMaking HowLevelsAreMade() const {
    return onlyTell_ ? LevelMaking::kOnlyTell : LevelMaking::kMake;
  }

  bool onlyTell_ = false;
  OwnedFd filesFd_;
  OwnedFd infoFd_;
  std::string path_;
};
}  // namespace posix
