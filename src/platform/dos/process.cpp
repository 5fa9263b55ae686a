// The C++ side of VUME.COM's start and end.
#include "platform/backend.h"
#include "platform/dos/console_start.h"
#include "platform/dos/dos_registers.h"
#include "platform/program.h"

// The command tail in the program segment prefix, at offset 80h (the
// linker script places it): its length, then the characters and a CR.
struct CommandTailArea {
  uint8_t length;
  uint8_t text[kCommandTailCapacity];
};
extern "C" const volatile CommandTailArea PspCommandTail;

namespace {

// What DOS itself prints for a divide fault nobody handles.
constexpr uint8_t kFaultReport[] = "Divide overflow\r\n";
}  // namespace

// Reached from the start-up code once .bss is clear, the stack set and the
// interrupt vectors taken.
extern "C" [[noreturn]] void DosProgramStart() {
  ResetExitPath();
  StartConsole();
  ProgramEntry();
}

uint8_t ReadCommandTail(const uint8_t** text) {
  *text = const_cast<const uint8_t*>(PspCommandTail.text);
  return PspCommandTail.length;
}

void ReportRunTotals(const RunTotals&, const uint8_t*, uint8_t) {
  // The screens stay as on any PC: the totals only decide the errorlevel.
}

// DOS paths of 64 characters allow at most 32 levels of about 70 bytes.
bool ProcessHasRoomForLevel() { return true; }

void ReturnToSystem(uint8_t status, bool showFaultReport) {
  RestoreInterruptVectors();
  if (showFaultReport) {
    ConsoleSetBreakChecking(false);  // the report is the last word
    ConsoleWriteText(kFaultReport, sizeof(kFaultReport) - 1);
  }
  asm volatile("int $0x21" : : "a"(0x4C00 | status));
  __builtin_unreachable();
}
