#include "platform/windows/process/console_break.h"

namespace windows {
namespace {
volatile LONG recorded = 0;
HANDLE wake = nullptr;

BOOL WINAPI OnConsoleEvent(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  InterlockedExchange(&recorded, 1);
  SetEvent(wake);
  return TRUE;
}
}  // namespace

HANDLE InstallBreakHandler() {
  wake = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
  return wake;
}

bool BreakRecorded() {
  return InterlockedCompareExchange(&recorded, 0, 0) != 0;
}

void ForgetBreak() { InterlockedExchange(&recorded, 0); }

}  // namespace windows
