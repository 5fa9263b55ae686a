// What a search may show of an entry and whether a deletion may take it:
// every rule of the file layer in one list, each once. A search classes
// each entry it meets here; a deletion asks MayGo right before the unlink
// (or the move into the trash), and no other code decides that a file it
// found may not go.
#pragma once

#include <stdint.h>

#include <string>
#include <string_view>

#include "platform/posix/files/host_facts.h"
#include "platform/posix/files/host_tree.h"
#include "platform/posix/files/shown_files.h"

namespace posix {
// One entry as the rules see it.
struct EntryClass {
  enum class Kind {
    kPlainFile,
    kDirectory,
    kOther,  // a link, device, FIFO or socket
  };
  Kind kind = Kind::kPlainFile;
  bool hidden = false;     // its name begins with a dot
  bool readOnly = false;   // no owner write bit, or the user may not write
  bool elsewhere = false;  // another file system, or a mount point
  // False while only the listing's entry type is known: the entry's status
  // still has to tell read-only and mount points (and, for an entry of
  // unknown type, its kind).
  bool complete = true;
};

// The class an entry's name and listed type (d_type) tell before any
// status of it is taken.
EntryClass ClassByType(std::string_view name, uint8_t type);
// The class its status tells.
EntryClass ClassByFacts(std::string_view name, const HostFacts& facts,
                        const HostTree& tree);
// A file a search that shows it records as shown: one a deletion may then
// be asked for. Only a plain file on the drive.
bool MayBeShownForDeletion(const EntryClass& entry);
// The entry a directory's listing held under a name.
struct ListedEntry {
  // The inode number it was listed by; 0 when the listing's numbers are
  // not the file system's own.
  uint64_t inode = 0;
  Timestamp listedAt;  // when the listing was read
};
// Whether facts, taken after the listing was read, are of the entry it
// held: listed by the same number, and born no later than the listing
// where the file system records births. A file written under a listed
// name afterwards (the directory moved elsewhere meanwhile, or not) was
// never in the listing, and nothing is shown or deleted through it.
bool HeldByListing(const HostFacts& facts, const ListedEntry& listed);
// Whether the directory at hostPath (below the root) lies in the trash,
// the host's absolute path of its own directory ("" for none): its files
// are the trash's, never moved within it, and a walk that reaches the
// trash passes it over.
bool InTrash(const std::string& hostPath, const std::string& trash,
             const HostTree& tree);
// A file a search for files matches that never goes by design: hidden,
// read-only, no plain file, or on another file system.
bool NeverGoes(const EntryClass& entry);

// A file a deletion asks for, as it stands right before the unlink.
struct DeletionCandidate {
  // What the searches showed in the directory at the path; null for none.
  const ShownDirectory* shown;
  const std::string& hostPath;  // of its directory, below the root
  const std::string& hostName;
  // The directory the deletion goes through: the one its path leads to
  // now, or the one the search that showed the file holds open.
  const EntryIdentity& directory;
  const HostFacts& file;  // the entry the name stands for now
  // The trash the file would go to (the host's absolute path of its own
  // directory), "" when it is not going to a trash.
  const std::string& trash;
};

// Why a deletion is refused, and the reason in words for the error line.
struct Refusal {
  enum class Kind {
    kNone,      // the file may go
    kAsAbsent,  // refused as if there were no such file
    kDenied,    // refused as a file the user may not delete
  };
  Kind kind;
  const char* reason;
};

// The refusal of a deletion of candidate; kind kNone when the file may go.
Refusal MayGo(const DeletionCandidate& candidate, const HostTree& tree);

// For a dry run, which must fail where the unlink would: the error the
// host would refuse to remove file from the directory dirFd with
// (directory: its facts), as the kernel decides it; 0 when it would not.
int UnlinkWouldFail(int dirFd, const HostFacts& directory,
                    const HostFacts& file, const HostUser& user);
}  // namespace posix
