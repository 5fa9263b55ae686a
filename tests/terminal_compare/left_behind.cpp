/*
 * Records the pattern and attributes of each wrapped DosFindFirst call, then repeats those
 * searches on the virtual PC to count what they skipped. The record is shared by the whole process
 * and only grows, so a count covers the searches made up to then.
 */
#include "left_behind.h"

#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/sim/machine/active_machine.h"

namespace {
struct SearchMade {
  std::string pattern;
  uint16_t attributes;
};
std::vector<SearchMade> searchesMade;

bool IsDotEntry(const std::string& name) { return name == "." || name == ".."; }
}  // namespace

extern "C" {
uint16_t __real__Z12DosFindFirstPKct(const char* pattern, uint16_t attributes);

// The names are the mangled DosFindFirst(const char*, uint16_t) behind the linker's prefixes;
// extern "C" keeps them from being mangled again.
uint16_t __wrap__Z12DosFindFirstPKct(const char* pattern, uint16_t attributes) {
  searchesMade.push_back(SearchMade{pattern, attributes});
  return __real__Z12DosFindFirstPKct(pattern, attributes);
}
}

namespace terminal {
namespace {
// Every entry in directory matching pattern, whatever its attributes.
std::vector<FindRecord> EveryEntry(const std::string& directory,
                                   const std::string& pattern) {
  std::vector<FindRecord> entries;
  FindRecord record = {};
  DosSetTransferAddress(&record);
  const std::string full = directory + "\\" + pattern;
  // Calling the real function keeps these repeats out of searchesMade, which CountLeftBehind is
  // iterating: a push_back there would invalidate its loop.
  for (uint16_t code = __real__Z12DosFindFirstPKct(
           full.c_str(), kAttrHidden | kAttrSystem | kAttrDirectory);
       code == kDosOk; code = DosFindNext()) {
    entries.push_back(record);
  }
  return entries;
}
}  // namespace

LeftBehind CountLeftBehind(sim::VirtualPc& pc) {
  sim::MachineScope scope(pc);
  LeftBehind left;
  for (const SearchMade& search : searchesMade) {
    // "C:\SUB\*.BAK" splits into "C:\SUB" and "*.BAK"; EveryEntry puts the backslash back.
    const size_t separator = search.pattern.rfind('\\');
    const std::string directory = search.pattern.substr(0, separator);
    const std::string last = search.pattern.substr(separator + 1);
    if ((search.attributes & kAttrDirectory) == 0) {
      for (const FindRecord& entry : EveryEntry(directory, last)) {
        const uint8_t a = entry.attribute;
        if ((a & kAttrDirectory) == 0 &&
            (a & (kAttrReadOnly | kAttrHidden | kAttrSystem)) != 0) {
          ++left.protectedFiles;
        }
      }
    } else if (last == "*.") {
      // "*." finds names without an extension, so "*.*" is needed to see one such as "OLD.DIR".
      for (const FindRecord& entry : EveryEntry(directory, "*.*")) {
        const std::string name = entry.name;
        if ((entry.attribute & kAttrDirectory) != 0 &&
            (entry.attribute & (kAttrHidden | kAttrSystem)) == 0 &&
            !IsDotEntry(name) && name.find('.') != std::string::npos) {
          ++left.directoriesWithExtension;
        }
      }
    }
  }
  return left;
}
}  // namespace terminal
