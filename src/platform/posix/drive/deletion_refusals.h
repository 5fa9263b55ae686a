// When a deletion is refused: every reason in one list, each once.
#pragma once

#include <stdint.h>

#include <string>

#include "platform/posix/drive/shown_files.h"
#include "platform/posix/host/host_tree.h"

namespace posix {
// A file a deletion asks for, as it stands right before the unlink.
struct DeletionCandidate {
  // What the searches showed in the directory at the path; null for none.
  const ShownDirectory* shown;
  const std::string& hostName;
  const HostFacts& directory;  // the directory the path leads to now
  const HostFacts& file;       // the entry the name stands for now
};

// The DOS error a deletion of candidate is refused with; kDosOk when none
// of the reasons applies and the file may go.
uint16_t DeletionRefusal(const DeletionCandidate& candidate,
                         const HostTree& tree);
}  // namespace posix
