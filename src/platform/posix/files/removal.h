// Taking away one file a search showed, as the user asked: its directory
// and the file examined as they stand now, then the entry rules, then,
// only where those let it go, a rehearsal for a dry run (which fails where
// the host would refuse), the move into the trash, or the unlink. Nothing comes
// between the last check and the act that takes the file.
#pragma once

#include <string>

#include "platform/posix/files/entry_rules.h"
#include "platform/posix/files/host_facts.h"
#include "platform/posix/files/host_tree.h"
#include "platform/posix/files/owned_fd.h"
#include "platform/posix/files/shown_files.h"
#include "platform/posix/files/trash_can.h"

namespace posix {
// The file a deletion asks for, by the host entry the view names.
struct RemovalTarget {
  const std::string& hostPath;  // of its directory, below the root
  const std::string& hostName;
  // What the searches showed in that directory; null for nothing.
  const ShownDirectory* shown;
  // The directory as the search that showed the file holds it open (the
  // directory listed, whatever its path leads to now), or -1: it is then
  // opened anew from the root, and examined as it stands.
  int heldFd = -1;
  const EntryIdentity* heldDirectory = nullptr;
};

struct RemovalResult {
  enum class Outcome {
    kRemoved,
    kRehearsed,  // would have gone; still there
    kMovedToTrash,
    kRefused,  // by the entry rules: refusal tells why
    kFailed,   // a host call failed with error
  };
  Outcome outcome = Outcome::kFailed;
  Refusal::Kind refusal = Refusal::Kind::kNone;
  int error = 0;
  std::string reason;  // the words for the error line; "" when it went
  // The directory opened anew, with its status taken before the file went:
  // whoever keeps listings of it learns from these what changed.
  OwnedFd openedDirectory;
  HostFacts directoryBefore;

  bool Taken() const {
    return outcome == Outcome::kRemoved || outcome == Outcome::kMovedToTrash;
  }
};

class Removal {
 public:
  explicit Removal(HostTree& tree) : tree_(tree) {}

  // A dry run: every check runs, and then a file that would go stays.
  void Rehearse(bool on) { rehearse_ = on; }
  bool Rehearses() const { return rehearse_; }
  // Files go into the user's trash at place instead of being unlinked.
  void UseTrash(const TrashPlace& place) {
    trashPlace_ = place;
    useTrash_ = true;
    homeTrashPath_ = HomeTrashPath(place);
  }
  bool UsesTrash() const { return useTrash_; }
  // The trash's own directory (the host's absolute path) while files go
  // there: the one opened, or before that the home trash where it stands
  // already; "" for none.
  const std::string& TrashPath() const {
    return trash_.IsOpen() ? trash_.Path() : homeTrashPath_;
  }

  RemovalResult Remove(const RemovalTarget& target);

 private:
  bool Examine(const RemovalTarget& target, RemovalResult& result, int dirFd,
               HostFacts& file) const;
  Refusal Check(const RemovalTarget& target, const RemovalResult& result,
                const HostFacts& file, const std::string& trash) const;
  void Fail(RemovalResult& result, int error, const char* doing,
            const RemovalTarget& target, std::string reason) const;
  static bool Refused(RemovalResult& result, const Refusal& refusal);
  void MoveToTrash(const RemovalTarget& target, int dirFd,
                   const HostFacts& file, RemovalResult& result);
  void Rehearse(const RemovalTarget& target, int dirFd, const HostFacts& file,
                RemovalResult& result);

  HostTree& tree_;
  bool rehearse_ = false;
  bool useTrash_ = false;
  TrashPlace trashPlace_;
  std::string homeTrashPath_;
  TrashCan trash_;
  // A dry run tells once whether the trash could be used.
  bool trashTold_ = false;
  bool trashUsable_ = false;
  int trashError_ = 0;
  std::string trashProblem_;
};
}  // namespace posix
