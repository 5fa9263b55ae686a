// The words of a Linux command line, sorted the way a Linux tool reads
// them: switches may stand anywhere, "--" ends them, and every other word
// is an operand.
#pragma once

#include <string>
#include <vector>

namespace posix {
struct CommandWords {
  bool help = false;     // -h, --help, /?, ?, /h
  bool version = false;  // --version
  bool dryRun = false;   // -n, --dry-run: a batch run that deletes nothing
  bool trash = false;    // --trash: files go to the trash, not away
  // --jobs N or --jobs=N: how many threads a batch run's file-system work
  // takes, 1 to kMostJobs; 0 when not given (the run's own choice).
  unsigned jobs = 0;
  std::string badJobs;  // the first --jobs word without a count, if any
  // /b, -b, /e, -e in any letter case, as typed, each spelling once; a
  // dry run adds /b.
  std::vector<std::string> switches;
  std::vector<std::string> operands;  // in the order given
  std::string unknownOption;          // the first word like -x, if any
};

constexpr unsigned kMostJobs = 64;

CommandWords ReadCommandWords(int argc, const char* const* argv);
// Whether the run deletes without asking: /b or -b in any letter case
// (a dry run included).
bool AsksForBatchMode(const CommandWords& words);
}  // namespace posix
