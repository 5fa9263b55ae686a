#include "platform/windows/process/way_out.h"

#include <new>

#include "platform/program.h"

namespace windows {
namespace {
void WriteError(const char* text) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, lstrlenA(text), &written,
            nullptr);
}

LONG WINAPI OnFault(EXCEPTION_POINTERS*) { EndProcessOnFault(); }

void OnMemoryExhausted() {
  WriteError("vume: out of memory\r\n");
  EndProcess(kStatusSomethingFailed);
}
}  // namespace

void PrepareWayOut() {
  SetUnhandledExceptionFilter(OnFault);
  std::set_new_handler(OnMemoryExhausted);
}

void RestoreAndExit(Console& console, uint8_t status, bool showFaultReport) {
  const bool recorded = console.Restore();
  if (showFaultReport) WriteError("vume: the program failed\r\n");
  unsigned code = status;
  if (StoppedByUser() && !showFaultReport) code = kStoppedByCtrlC;
  if (!recorded && code == kStatusNothingFailed) code = kStatusSomethingFailed;
  ExitProcess(code);
}

}  // namespace windows
