// The process of the back-end contract on Windows: the command tail made
// of the command line, the stack's room, and the return to the system.
#include "platform/backend.h"
#include "platform/program.h"
#include "platform/windows/installed.h"
#include "platform/windows/process/way_out.h"
#include "platform/windows/process/windows_help.h"

namespace {
// One level of the walk and everything it calls, with room to spare.
constexpr ULONG_PTR kStackForLevel = 64 * 1024;

// Below the usage screen, in the colour the user's own lines stand in.
void ShowWindowsHelp() {
  for (size_t line = 0; line < windows::kWindowsHelpLines; ++line) {
    const std::string_view text = windows::kWindowsHelp[line];
    ConsoleWriteText(reinterpret_cast<const uint8_t*>(text.data()),
                     static_cast<TextSize>(text.size()));
    ConsoleWriteText(reinterpret_cast<const uint8_t*>("\r\n"), 2);
    ConsoleClearToEndOfLine();
  }
}
}  // namespace

uint8_t ReadCommandTail(const uint8_t** text) {
  const std::string& tail = windows::KeptRequest().tail;
  *text = reinterpret_cast<const uint8_t*>(tail.data());
  return static_cast<uint8_t>(
      tail.size() < kCommandTailCapacity ? tail.size() : kCommandTailCapacity);
}

// The PC shows nothing of the totals, and neither does the console.
void ReportRunTotals(const RunTotals&, const uint8_t*, uint8_t) {}

bool ProcessHasRoomForLevel() {
  ULONG_PTR low = 0, high = 0;
  GetCurrentThreadStackLimits(&low, &high);
  const ULONG_PTR here = reinterpret_cast<ULONG_PTR>(&low);
  return here > low && here - low > kStackForLevel;
}

void ReturnToSystem(uint8_t status, bool showFaultReport) {
  if (windows::KeptRequest().action == windows::CommandRequest::Action::kHelp &&
      status == kStatusNothingFailed && !showFaultReport) {
    ShowWindowsHelp();
  }
  windows::RestoreAndExit(*windows::InstalledConsole(), status,
                          showFaultReport);
}
