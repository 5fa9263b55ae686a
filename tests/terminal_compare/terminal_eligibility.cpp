/*
 * Decides whether a scenario can be compared by putting it through checks that each return a
 * reason, or an empty string when they find no obstacle. The first reason found is returned, so a
 * scenario with several obstacles names just one. The checks only read the scenario and never
 * start a machine.
 */
#include "terminal_eligibility.h"

#include <stdexcept>

#include "platform/backend.h"
#include "platform/sim/scenario/key_names.h"
#include "terminal_differences.h"
#include "terminal_keystrokes.h"

namespace terminal {
namespace {
std::string WhyFault(const sim::Scenario& scenario) {
  if (!scenario.notReadyDrives.empty() || !scenario.deletionFaults.empty() ||
      !scenario.searchFaults.empty() || !scenario.callFaults.empty()) {
    return "it injects a DOS fault, which only the virtual PC can";
  }
  // Zero means that no such event is set.
  if (scenario.breakBeforeConsoleCall != 0 ||
      scenario.divideFaultBeforeConsoleCall != 0 ||
      scenario.dosBreakBeforeDosCall != 0) {
    return "it raises an event at a set console or DOS call, which a "
           "terminal cannot time";
  }
  return "";
}

std::string WhyDrive(const sim::Scenario& scenario) {
  if (scenario.currentDrive != 'C') {
    return std::string("it runs on drive ") + scenario.currentDrive +
           ":, and the terminal build's only drive is C:";
  }
  for (const sim::ScenarioEntry& entry : scenario.entries) {
    if (entry.path.compare(0, 2, "C:") != 0) {
      return "it has entries on a drive other than C:, the terminal "
             "build's only one";
    }
  }
  // A drive with no entry and one with an empty path both count as standing at the root. The path
  // is kept without drive or leading backslash: "SUB" is reported as "C:\SUB".
  const auto current = scenario.currentDirectories.find('C');
  if (current != scenario.currentDirectories.end() &&
      !current->second.empty()) {
    return "its current directory is C:\\" + current->second +
           ", and the terminal build's C: is the directory it starts in, "
           "so a run there starts at C:\\";
  }
  return "";
}

std::string WhyEntries(const sim::Scenario& scenario) {
  for (const sim::ScenarioEntry& entry : scenario.entries) {
    if (entry.attribute & kAttrVolumeLabel) {
      return "it has a volume label (" + entry.path +
             "), which a Linux tree cannot hold";
    }
    // Only directories are refused here: a system file can be staged, as a FIFO.
    if (entry.directory && (entry.attribute & kAttrSystem)) {
      return "it has a system directory (" + entry.path +
             "): the terminal build calls only mount points so, and a test "
             "cannot make one";
    }
  }
  return "";
}

std::string WhyKeys(const sim::Scenario& scenario) {
  // Needs its own check, because TerminalBytes has a byte for Ctrl-C and the loop below would let
  // it pass.
  if (CtrlCAfterEsc(scenario.keys)) {
    return "it types Ctrl-C after an Esc: vume ends the run the moment it "
           "reads it, which no console call of the virtual PC marks";
  }
  for (const uint16_t key : scenario.keys) {
    // KeyBursts throws on the same condition, so keys accepted here can all be turned into bursts.
    if (!TerminalBytes(key)) {
      return "it types " + sim::NameOfKeystroke(key) +
             ", which a terminal has no key for or keeps for itself";
    }
  }
  return "";
}
}  // namespace

std::string WhyNotComparable(const sim::Scenario& scenario) {
  // The order decides which reason is given when several apply: a scenario with both a fault and
  // an untypable key reports the fault.
  for (auto why : {WhyFault, WhyDrive, WhyEntries, WhyKeys}) {
    const std::string reason = why(scenario);
    if (!reason.empty()) return reason;
  }
  return "";
}

}  // namespace terminal
