// The process of the back-end contract on Linux: the command tail made of
// the command line, the run's totals as a last line, and the return to
// the shell.
#include <string>

#include "platform/backend.h"
#include "platform/posix/command_line/command_arguments.h"
#include "platform/posix/command_line/linux_help.h"
#include "platform/posix/dos_view/dos_drive.h"
#include "platform/posix/process/run_summary.h"
#include "platform/posix/process/stack_room.h"
#include "platform/posix/process/terminal_session.h"
#include "platform/posix/process/way_out.h"
#include "platform/program.h"

namespace {
// Below the usage screen, in the colour the user's own lines stand in.
void ShowLinuxHelp() {
  for (size_t line = 0; line < posix::kLinuxHelpLines; ++line) {
    const std::string_view text = posix::kLinuxHelp[line];
    ConsoleWriteText(reinterpret_cast<const uint8_t*>(text.data()),
                     static_cast<TextSize>(text.size()));
    ConsoleWriteText(reinterpret_cast<const uint8_t*>("\r\n"), 2);
    ConsoleClearToEndOfLine();
  }
}

// What the drive tells of the run beside the core's totals.
posix::SummaryDetails SummaryDetails() {
  posix::SummaryDetails details;
  if (const posix::DosDrive* drive = posix::InstalledDrive()) {
    details.rehearsed = drive->RehearsesDeletions();
    details.toTrash = drive->UsesTrash();
    details.protectedFiles = drive->leftBehind().protectedFiles;
    details.directoriesWithExtension =
        drive->leftBehind().directoriesWithExtension;
    details.mountPoints = drive->leftBehind().mountPoints;
  }
  return details;
}

// The summary is shown once: a break while it is written ends the run
// again, through the way out that would show it.
bool summaryShown = false;

void ShowSummary(const RunTotals& totals, const std::string& extension,
                 const posix::SummaryDetails& details) {
  summaryShown = true;
  const std::string line = posix::SummaryLine(totals, extension, details);
  // The last directory's line, if it had nothing to show, makes way.
  posix::InstalledSession()->console.output.DropHeldRow();
  ShowRunSummary(reinterpret_cast<const uint8_t*>(line.data()),
                 static_cast<uint8_t>(line.size()),
                 totals.failed != 0 || totals.directoriesPassedOver != 0);
}

// A walk stopped on its way tells what it did so far, on a line of its
// own.
void ShowStoppedSummary() {
  if (summaryShown || !RunHasSearched()) return;
  if (!posix::InstalledSession()->atLineStart) {
    ConsoleWriteText(reinterpret_cast<const uint8_t*>("\r\n"), 2);
  }
  posix::SummaryDetails details = SummaryDetails();
  details.stopped = true;
  ShowSummary(RunTotalsSoFar(), "", details);
}

// One level of the walk and everything it calls, with room to spare: the
// deepest call below a level reads a directory into a 32 KiB buffer, and a
// sanitizer's build makes every frame larger.
constexpr size_t kStackForLevel = 128 * 1024;
}  // namespace

uint8_t ReadCommandTail(const uint8_t** text) {
  const std::string& tail = posix::KeptCommandTail();
  *text = reinterpret_cast<const uint8_t*>(tail.data());
  return static_cast<uint8_t>(tail.size());
}

void ReportRunTotals(const RunTotals& totals, const uint8_t* extension,
                     uint8_t length) {
  ShowSummary(totals,
              std::string(reinterpret_cast<const char*>(extension), length),
              SummaryDetails());
}

bool ProcessHasRoomForLevel() { return posix::StackHasRoom(kStackForLevel); }

void ReturnToSystem(uint8_t status, bool showFaultReport) {
  if (StoppedByUser() && !showFaultReport) ShowStoppedSummary();
  if (posix::KeptHelpRequest() && status == kStatusNothingFailed &&
      !showFaultReport) {
    ShowLinuxHelp();
  }
  posix::RestoreAndExit(status, showFaultReport);
}
