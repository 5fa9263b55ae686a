// When a deletion is refused: every reason in one list, each once.
#pragma once

#include <stdint.h>

#include <string>

#include "platform/posix/files/host_tree.h"
#include "platform/posix/files/shown_files.h"

namespace posix {
// A file a deletion asks for, as it stands right before the unlink.
struct DeletionCandidate {
  // What the searches showed in the directory at the path; null for none.
  const ShownDirectory* shown;
  const std::string& hostName;
  // The directory the deletion goes through: the one its path leads to
  // now, or the one the search that showed the file holds open.
  const EntryIdentity& directory;
  const HostFacts& file;  // the entry the name stands for now
};

// Why a deletion is refused: the DOS error, and the reason in words for
// the error line.
struct Refusal {
  uint16_t code;  // kDosOk when none of the reasons applies
  const char* reason;
};

// The refusal of a deletion of candidate; code kDosOk when the file may go.
Refusal DeletionRefusal(const DeletionCandidate& candidate,
                        const HostTree& tree);
}  // namespace posix
