#include "event_timing.h"

namespace dosbox {

namespace {
// BIOS calls that EVENT.COM counts as console starts, for one use.
int StartsOf(const sim::ConsoleUse& use) {
  switch (use.kind) {
    case sim::ConsoleUse::kWrite:
      return use.characters;
    case sim::ConsoleUse::kReadKey:
      return use.tookScanCodeOwed ? 0 : 1;
    default:
      return 1;
  }
}

bool IsConsoleCall(const sim::ConsoleUse& use) {
  return use.kind != sim::ConsoleUse::kCursorRow;
}

// The console start at which the nth console call begins; 0 when that
// call makes no BIOS call. A call the run never reached maps past the
// last start, where EVENT.COM never fires either.
int ConsoleStartOfCall(int nth, const std::vector<sim::ConsoleUse>& uses) {
  int call = 0;
  int starts = 0;
  for (const sim::ConsoleUse& use : uses) {
    if (IsConsoleCall(use) && ++call == nth)
      return StartsOf(use) == 0 ? 0 : starts + 1;
    starts += StartsOf(use);
  }
  return starts + 1 + (nth - call);
}

// Adds "LETTER COUNT" for an event armed at console call nth.
std::string TimeConsoleEvent(char letter, int nth,
                             const std::vector<sim::ConsoleUse>& uses,
                             EventTiming& timing) {
  if (nth == 0) return "";
  const int start = ConsoleStartOfCall(nth, uses);
  if (start == 0) {
    timing.whyNot = "console call " + std::to_string(nth) +
                    " makes no BIOS call that an event could precede";
    return "";
  }
  return std::string(" ") + letter + " " + std::to_string(start);
}
}  // namespace

EventTiming TimeEvents(const sim::Scenario& scenario,
                       const std::vector<sim::ConsoleUse>& uses) {
  EventTiming timing;
  if (scenario.breakBeforeConsoleCall != 0 &&
      scenario.divideFaultBeforeConsoleCall > scenario.breakBeforeConsoleCall) {
    timing.whyNot = "a divide fault after a Ctrl-Break is not timed";
    return timing;
  }
  std::string arguments =
      TimeConsoleEvent('B', scenario.breakBeforeConsoleCall, uses, timing) +
      TimeConsoleEvent('F', scenario.divideFaultBeforeConsoleCall, uses,
                       timing);
  if (scenario.dosBreakBeforeDosCall != 0)
    arguments += " D " + std::to_string(scenario.dosBreakBeforeDosCall);
  if (!arguments.empty()) timing.arguments = arguments.substr(1);
  return timing;
}

int ConsoleCallCount(const std::vector<sim::ConsoleUse>& uses) {
  int calls = 0;
  for (const sim::ConsoleUse& use : uses) calls += IsConsoleCall(use);
  return calls;
}

}  // namespace dosbox
