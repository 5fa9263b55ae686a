// Starting the program on the virtual PC and taking control back when the
// process ends.
#include <stdexcept>
#include <string_view>

#include "platform/backend.h"
#include "platform/program.h"
#include "platform/sim/machine/active_machine.h"

namespace sim {

namespace {
VirtualPc* activeMachine = nullptr;

bool IsTextMode(uint8_t mode) { return mode <= 3 || mode == 7; }

// What the console does before the program's own code runs: a text mode,
// the whole screen, and the colour under the cursor without blink.
void StartConsole(Screen& screen) {
  if (!IsTextMode(screen.videoMode)) {
    screen.videoMode = 3;
    screen.rows = 25;
    screen.Fill(0x07);
    screen.cursorRow = 0;
    screen.cursorColumn = 0;
  }
  screen.textAttr = screen.AttrAt(screen.cursorRow, screen.cursorColumn) & 0x7F;
}

// The keyboard's break sequence, as the BIOS runs it: the waiting keys
// are dropped and an empty keystroke (0000h) is stored in their place;
// the program's break handler only records the press.
void PressBreak(VirtualPc& pc) {
  pc.keyboard.buffer.assign(1, 0x0000);
  pc.breakPressed = true;
}

[[noreturn]] void ActOnBreak(VirtualPc& pc) {
  pc.breakPressed = false;
  ActOnRecordedBreak(
      [] {
        Machine().keyboard.buffer.clear();
        Machine().keyboard.pendingScanCode = -1;
      },
      [](const uint8_t* codes, uint8_t count) {
        for (uint8_t i = 0; i < count; ++i) Machine().screen.Teletype(codes[i]);
      });
}
}  // namespace

VirtualPc& Machine() {
  if (activeMachine == nullptr) throw std::logic_error("no machine running");
  return *activeMachine;
}

void BeforeConsoleCall() {
  VirtualPc& pc = Machine();
  ++pc.consoleCalls;
  if (pc.consoleCalls == pc.events.divideFaultBeforeConsoleCall)
    EndProcessOnFault();
  if (pc.consoleCalls == pc.events.breakBeforeConsoleCall) PressBreak(pc);
}

void AfterConsoleCall() {
  VirtualPc& pc = Machine();
  if (pc.breakPressed && pc.screen.breakChecking) ActOnBreak(pc);
}

MachineScope::MachineScope(VirtualPc& pc) { activeMachine = &pc; }

MachineScope::~MachineScope() { activeMachine = nullptr; }

Outcome RunProgram(VirtualPc& pc) {
  Outcome outcome;
  activeMachine = &pc;
  ResetExitPath();
  StartConsole(pc.screen);
  try {
    ProgramEntry();
  } catch (const ProcessEnded& ended) {
    outcome.ended = true;
    outcome.status = ended.status;
    outcome.faultReportShown = ended.faultReportShown;
  } catch (const KeyboardEmpty&) {
    outcome.waitedOnEmptyKeyboard = true;
  }
  outcome.exitHandlerRuns = ExitHandlersCalled();
  outcome.consoleCalls = pc.consoleCalls;
  activeMachine = nullptr;
  return outcome;
}

}  // namespace sim

uint8_t ReadCommandTail(const uint8_t** text) {
  const std::string& tail = sim::Machine().dos.commandTail;
  *text = reinterpret_cast<const uint8_t*>(tail.data());
  return static_cast<uint8_t>(
      tail.size() < kCommandTailCapacity ? tail.size() : kCommandTailCapacity);
}

void ReportRunTotals(const RunTotals& totals, const uint8_t* extension,
                     uint8_t length) {
  sim::ReportedTotals& report = sim::Machine().report;
  report.reported = true;
  report.totals = totals;
  report.extension.assign(reinterpret_cast<const char*>(extension), length);
}

// DOS paths of 64 characters allow at most 32 levels: the PC's stack
// holds them all.
bool ProcessHasRoomForLevel() { return true; }

void ReturnToSystem(uint8_t status, bool showFaultReport) {
  // The report DOS prints for a divide fault that nobody handles, written
  // at the cursor in the current colour as the DOS back-end writes it.
  if (showFaultReport) {
    for (const char c : std::string_view("Divide overflow\r\n"))
      sim::Machine().screen.Teletype(static_cast<uint8_t>(c));
  }
  throw sim::ProcessEnded{status, showFaultReport};
}
