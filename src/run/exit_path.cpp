/*
 * Turns each kind of ending into a pending status and a fault flag, then drains the exit-handler
 * slot before the back-end takes over. The values sit in file-level variables, so a handler that
 * ends the process itself replaces them for the ending under way. Without ResetExitPath, a second
 * run in the same process would keep the old user-stop flag and handler count.
 */
#include "run/exit_path.h"

#include "platform/backend.h"

namespace {
ExitHandlerProc exitHandlerSlot = nullptr;
uint8_t pendingStatus = 0;
bool faultReportPending = false;
bool stoppedByUser = false;
uint8_t handlersCalled = 0;

[[noreturn]] void RunExitPath() {
  // A handler that ends the process itself re-enters here through
  // EndProcess, so each handler runs once and the loop never unwinds.
  while (exitHandlerSlot != nullptr) {
    ExitHandlerProc handler = exitHandlerSlot;
    // Emptied before the call, so a handler may store another one here and have it run next;
    // clearing afterwards would lose it.
    exitHandlerSlot = nullptr;
    ++handlersCalled;
    handler();
  }
  ReturnToSystem(pendingStatus, faultReportPending);
}
}  // namespace

ExitHandlerProc ReadExitHandlerSlot() { return exitHandlerSlot; }

uint8_t ExitHandlersCalled() { return handlersCalled; }

void ResetExitPath() {
  exitHandlerSlot = nullptr;
  pendingStatus = 0;
  faultReportPending = false;
  stoppedByUser = false;
  handlersCalled = 0;
}

bool StoppedByUser() { return stoppedByUser; }

void SetExitHandlerSlot(ExitHandlerProc handler) { exitHandlerSlot = handler; }

void EndProcess(uint8_t status) {
  pendingStatus = status;
  faultReportPending = false;
  RunExitPath();
}

void EndProcessOnUserStop(uint8_t status) {
  // Set first, because EndProcess does not return.
  stoppedByUser = true;
  EndProcess(status);
}

void EndProcessOnBreak() {
  stoppedByUser = true;
  pendingStatus = kAbnormalEndStatus;
  faultReportPending = false;
  RunExitPath();
}

void ActOnRecordedBreak(void (*discardKeys)(),
                        void (*write)(const uint8_t* codes, uint8_t count)) {
  static const uint8_t kBreakEcho[] = {'^', 'C', '\r', '\n'};
  discardKeys();
  write(kBreakEcho, sizeof kBreakEcho);
  EndProcessOnBreak();
}

void EndProcessOnFault() {
  pendingStatus = kAbnormalEndStatus;
  faultReportPending = true;
  RunExitPath();
}
