/*
 * Decides whether a scenario of the virtual PC can be repeated on a Windows console, and adapts
 * the PC's side where the two differ. Three checks each give a reason or an empty string, and the
 * first reason found is the answer. Separately, a scenario's tree can be cut down to one start
 * directory, in a copy made before the run, and the Windows help lines can be added to the PC's
 * screen after it.
 */
#include "console_differences.h"

#include "platform/backend.h"
#include "platform/windows/process/windows_help.h"
#include "text/console_text.h"

namespace wintest {
namespace {
// Counted with the drive: "C:\" and 61 more characters make 64 and still pass, one more does not.
constexpr uint8_t kPcPathLimit = 64;

std::string WhyFault(const sim::Scenario& scenario) {
  if (!scenario.notReadyDrives.empty() || !scenario.deletionFaults.empty() ||
      !scenario.searchFaults.empty() || !scenario.callFaults.empty())
    return "it injects a DOS fault, which only the virtual PC can";
  // Zero in these counters means that no event is set.
  if (scenario.breakBeforeConsoleCall != 0 ||
      scenario.divideFaultBeforeConsoleCall != 0 ||
      scenario.dosBreakBeforeDosCall != 0)
    return "it raises an event at a set console or DOS call, which a "
           "console cannot time";
  return "";
}

std::string WhyScreen(const sim::Scenario& scenario) {
  if (scenario.monochrome)
    return "it has a monochrome adapter, and a Windows console has colours";
  const uint8_t mode = scenario.videoMode;
  // Modes 0 to 3 and 7 are the BIOS text modes, so 4 to 6 and everything above 7 are refused.
  if (mode > 3 && mode != 7)
    return "it starts in a graphics mode, which a Windows console has not";
  return "";
}

std::string WhyDrive(const sim::Scenario& scenario) {
  if (scenario.currentDrive != 'C')
    return std::string("it runs on drive ") + scenario.currentDrive +
           ":, and the harness stages drive C: alone";
  for (const sim::ScenarioEntry& entry : scenario.entries) {
    // StageDrive cuts the first three characters off a path without looking at them, so an entry
    // of D: would land in the tree of C:.
    if (entry.path.compare(0, 2, "C:") != 0)
      return "it has entries on a drive other than C:";
    if (entry.attribute & kAttrVolumeLabel)
      return "it has a volume label (" + entry.path +
             "), which Windows keeps in no directory";
    // vume.exe walks paths of any length; the PC passes over a directory
    // whose path would not fit its 64 characters.
    if (entry.directory && entry.path.size() > kPcPathLimit)
      return "its tree reaches past the PC's 64-character paths (" +
             entry.path.substr(0, 20) + "...), which vume.exe walks";
  }
  return "";
}
}  // namespace

std::string WhyNotComparable(const sim::Scenario& scenario) {
  for (auto why : {WhyFault, WhyScreen, WhyDrive}) {
    const std::string reason = why(scenario);
    if (!reason.empty()) return reason;
  }
  return "";
}

sim::Scenario MovedDrive(const sim::Scenario& scenario,
                         const std::string& start) {
  sim::Scenario moved = scenario;
  moved.entries.clear();
  moved.currentDirectories.clear();
  // The closing backslash keeps "C:\DOCS2\A.BAK" out when start is "C:\DOCS", so start must come
  // without one. "C:\DOCS\OLD\A.BAK" becomes "C:\OLD\A.BAK", and the entry for "C:\DOCS" itself is
  // dropped.
  const std::string prefix = start + "\\";
  for (const sim::ScenarioEntry& entry : scenario.entries) {
    if (entry.path.size() > prefix.size() &&
        entry.path.compare(0, prefix.size(), prefix) == 0) {
      sim::ScenarioEntry below = entry;
      below.path = "C:\\" + entry.path.substr(prefix.size());
      moved.entries.push_back(below);
    }
  }
  return moved;
}

bool AddWindowsHelp(sim::VirtualPc& pc, const sim::Outcome& outcome) {
  // Only a run that ended normally gets the lines. Whether it was a help request is not tested
  // here, so the caller has to know.
  if (!outcome.ended || outcome.status != 0 || outcome.faultReportShown)
    return false;
  sim::MachineScope scope(pc);
  for (size_t line = 0; line < windows::kWindowsHelpLines; ++line) {
    const std::string_view text = windows::kWindowsHelp[line];
    // The length is passed in one byte, so a help line must stay within 255 bytes.
    ConsoleWriteText(reinterpret_cast<const uint8_t*>(text.data()),
                     static_cast<uint8_t>(text.size()));
    EndLineAndClear();
  }
  return true;
}

}  // namespace wintest
