// The host programs a DOSBox run needs, found before anything is made: a
// missing one skips the comparison with its name instead of failing it.
#pragma once

#include <string>

namespace dosbox {

struct HostTools {
  std::string dosbox;   // full path
  std::string mkfsFat;  // full path; often in an sbin folder off PATH
  std::string whyNot;   // which tool is missing; empty when all were found
};

// Looks on PATH, then in the sbin folders where mkfs.fat lives; mtools
// (mcopy, mmd, mattrib, mdir) must be on PATH, as they are run by name.
HostTools FindHostTools();

}  // namespace dosbox
