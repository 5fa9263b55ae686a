/*
 * Decides whether a scenario can be replayed in DOSBox by trying one obstacle after another. The
 * first that applies is returned as a sentence, so a scenario with several shows only one, and an
 * empty string means none was found.
 */
#include "dosbox_limits.h"

#include "platform/backend.h"
#include "platform/shared/short_name.h"

namespace dosbox {

namespace {
constexpr size_t kBiosKeyBufferSize = 15;

bool HasOnlyPlainAscii(const std::string& text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < ' ' ||
        static_cast<unsigned char>(c) > '~')
      return false;
  }
  return true;
}
// Checks the path one component at a time. For C:\DOCS\A.BAK, start 3 and end 7 give DOCS, then
// start 8 and end 13 give A.BAK. A doubled backslash yields an empty component, which IsShortName
// refuses.
bool HasOnlyShortNames(const std::string& path) {
  size_t start = 3;  // after "C:\"
  while (start < path.size()) {
    size_t end = path.find('\\', start);
    if (end == std::string::npos) end = path.size();
    if (!IsShortName(path.substr(start, end - start))) return false;
    start = end + 1;
  }
  return true;
}
}  // namespace

std::string WhyNotReproducible(const sim::Scenario& scenario) {
  if (!scenario.notReadyDrives.empty() || !scenario.deletionFaults.empty() ||
      !scenario.searchFaults.empty() || !scenario.callFaults.empty())
    return "DOS faults cannot be injected into DOSBox";
  if (scenario.keys.size() > kBiosKeyBufferSize)
    return "the BIOS keyboard buffer holds 15 keystrokes";
  // Passes only a monochrome adapter in mode 7 or a colour one in another mode.
  if (scenario.monochrome != (scenario.videoMode == 7))
    return "a monochrome adapter shows only mode 7, and DOSBox's colour "
           "machine shows mode 7 elsewhere than the virtual PC";
  if (scenario.command.find_first_of("%<>|") != std::string::npos)
    return "the shell would expand or redirect part of the command";
  if (!HasOnlyPlainAscii(scenario.command))
    return "the command holds characters a batch line cannot carry";
  for (const sim::ScenarioEntry& entry : scenario.entries) {
    if (entry.attribute & kAttrVolumeLabel)
      return "mtools makes volume labels only in the root, as labels";
    if (!HasOnlyPlainAscii(entry.path))
      return "mtools would translate names outside ASCII";
    if (!HasOnlyShortNames(entry.path))
      return "a FAT directory holds only 8.3 names: " + entry.path;
  }
  return "";
}

}  // namespace dosbox
