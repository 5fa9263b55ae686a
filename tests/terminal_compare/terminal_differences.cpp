/*
 * Brings the virtual PC's screen and exit status in line with the terminal build's. Some functions
 * arm the machine before a run, with an event or a key callback; the others work on what the run
 * left: its report, held row and unread keys. Text is written through the core's console routines
 * inside a MachineScope, which directs them at the given machine.
 */
#include "terminal_differences.h"

#include <algorithm>
#include <string>

#include "left_behind.h"
#include "platform/backend.h"
#include "platform/posix/command_line/linux_help.h"
#include "platform/posix/process/run_summary.h"
#include "run/run_state.h"
#include "text/console_text.h"

namespace terminal {
namespace {
constexpr uint8_t kCtrlC = 0x03;
constexpr uint8_t kEsc = 0x1B;
constexpr int kStoppedByCtrlC = 130;

// Compares the low byte alone, so the scan code in the high byte does not matter.
bool IsKey(uint16_t keystroke, uint8_t character) {
  return (keystroke & 0xFF) == character;
}

bool HasCtrlC(const std::vector<uint16_t>& keys) {
  return std::any_of(keys.begin(), keys.end(),
                     [](uint16_t key) { return IsKey(key, kCtrlC); });
}

// Whether the characters before the cursor, back across a wrapped row,
// end a question.
bool CursorAfterQuestion(const sim::Screen& screen) {
  static constexpr char kQuestionEnd[] = "? [Y/N] ";
  int row = screen.cursorRow;
  int column = screen.cursorColumn;
  // sizeof counts the closing NUL: the text has 8 characters, so i starts at 7, its last blank.
  // The walk runs backwards; with the cursor at column 3 it reads columns 2, 1 and 0, then goes on
  // from the end of the row above.
  for (int i = sizeof kQuestionEnd - 2; i >= 0; --i) {
    if (column == 0) {
      if (row == 0) return false;
      --row;
      column = screen.Columns();
    }
    --column;
    if (screen.CharAt(row, column) != static_cast<uint8_t>(kQuestionEnd[i])) {
      return false;
    }
  }
  return true;
}

// The keys typed ahead: those before the first Esc.
std::vector<uint16_t> TypedAhead(const std::vector<uint16_t>& keys) {
  const auto esc = std::find_if(keys.begin(), keys.end(),
                                [](uint16_t key) { return IsKey(key, kEsc); });
  // Without an Esc the search ends at keys.end(), and all keys count as typed ahead.
  return std::vector<uint16_t>(keys.begin(), esc);
}
}  // namespace

bool CtrlCTypedAheadAsBreak(const sim::Scenario& scenario, sim::VirtualPc& pc) {
  if (!HasCtrlC(TypedAhead(scenario.keys))) return false;
  pc.events.breakBeforeConsoleCall = 1;
  return true;
}

// The callback holds a reference, so answers must outlive the use of pc.keyTaken. One flag is
// added per key taken, which lets KeyBursts match flags to keys by index.
void NoteAnswerKeys(sim::VirtualPc& pc, std::vector<bool>& answers) {
  answers.clear();
  pc.keyTaken = [&answers](const sim::Screen& screen) {
    answers.push_back(CursorAfterQuestion(screen));
  };
}

// Keys of Ctrl-C, Esc, Ctrl-C give false: the first one is already typed ahead and falls under
// CtrlCTypedAheadAsBreak.
bool CtrlCAfterEsc(const std::vector<uint16_t>& keys) {
  return HasCtrlC(keys) && !HasCtrlC(TypedAhead(keys));
}

bool AddRunSummary(sim::VirtualPc& pc) {
  // The terminal build tells what a walk stopped on its way did so far.
  const bool stopped =
      !pc.report.reported && StoppedByUser() && pc.dos.totalCalls > 0;
  if (!pc.report.reported && !stopped) return false;
  // The last directory's line, held as it had nothing to show, makes way.
  if (pc.rowHeld) {
    pc.rowHeld = false;
    pc.heldClear = false;
    pc.screen.ClearToEndOfRow();
  }
  posix::SummaryDetails details;
  std::string line;
  // A stopped run has no report, so its figures come from the core's Totals, and the entries left
  // behind are not counted.
  if (stopped) {
    details.stopped = true;
    line = posix::SummaryLine(Totals, "", details);
  } else {
    const LeftBehind left = CountLeftBehind(pc);
    details.protectedFiles = left.protectedFiles;
    details.directoriesWithExtension = left.directoriesWithExtension;
    line = posix::SummaryLine(pc.report.totals, pc.report.extension, details);
  }
  // The core's own way to write a line, as the terminal build writes it,
  // on a line of its own.
  sim::MachineScope scope(pc);
  if (pc.screen.cursorColumn != 0) EndLine();
  // The length is passed as one byte, so the line must not exceed 255 bytes.
  ConsoleWriteText(reinterpret_cast<const uint8_t*>(line.data()),
                   static_cast<uint8_t>(line.size()));
  EndLineAndClear();
  return true;
}

bool AddLinuxHelp(sim::VirtualPc& pc, const sim::Outcome& outcome) {
  if (!outcome.ended || outcome.status != 0 || outcome.faultReportShown) {
    return false;
  }
  sim::MachineScope scope(pc);
  for (size_t line = 0; line < posix::kLinuxHelpLines; ++line) {
    const std::string_view text = posix::kLinuxHelp[line];
    ConsoleWriteText(reinterpret_cast<const uint8_t*>(text.data()),
                     static_cast<uint8_t>(text.size()));
    EndLineAndClear();
  }
  return true;
}

// AddRunSummary clears rowHeld when it writes its line, so a call after that changes nothing.
void EndAsTheTerminalBuild(sim::VirtualPc& pc) {
  if (!pc.rowHeld) return;
  pc.rowHeld = false;
  pc.screen.Teletype('\r');
  pc.screen.Teletype('\n');
}

int TerminalStatus(const sim::Scenario& scenario, const sim::VirtualPc& pc,
                   const sim::Outcome& outcome) {
  const std::vector<uint16_t> left(pc.keyboard.buffer.begin(),
                                   pc.keyboard.buffer.end());
  // Ctrl-C counts as taken when the scenario typed one and none is left in the buffer.
  const bool ctrlCTaken = HasCtrlC(scenario.keys) && !HasCtrlC(left);
  const bool stopped = outcome.status == 0 && !pc.report.reported;
  // A nonzero errorlevel passes through unchanged; 130 replaces only a 0 from a run that made no
  // report.
  return stopped && ctrlCTaken ? kStoppedByCtrlC : outcome.status;
}

}  // namespace terminal
