#include "control/run_sequence.h"

#include "colours/colour_scheme.h"
#include "control/command_line.h"
#include "control/exit_path.h"
#include "control/run_state.h"
#include "control/screens.h"
#include "platform/backend.h"
#include "removal/deletion_pass.h"
#include "removal/directory_walk.h"
#include "text/console_text.h"

namespace {
constexpr char kInvalidPath[] = "Invalid path specification!";

void ReportInvalidStartDirectory() {
  EndingStatus = kStatusStartNotSearchable;
  UseAttr(ColourScheme.ErrorAttr);
  WriteLiteral(kInvalidPath);
  EndLineAndClear();
}
}  // namespace

void StartRun() {
  // The screen is read before anything of ours is printed on it.
  DetectColourScheme(CommandName);
  SavedExitHandler = ReadExitHandlerSlot();
  SetExitHandlerSlot(ExitHandler);
  ShowBanner();
  UseBright();
  ShowUsageWhenDue();
  SettleRunSettings();
  RefuseIllegalBatchMode();
  ShowScanHeader();
  if (!StartPathTooLong) DeleteMatchingFiles(TargetExtension);
}

// Ends the process with the run's status and nothing more.
[[noreturn]] void EndQuietly() { EndProcess(RunExitStatus()); }

void ExitHandler() {
  // A Ctrl-Break during the way out would end the process a second time,
  // with the break's status instead of the run's: the way out is not
  // interrupted.
  ConsoleSetBreakChecking(false);
  // A fault while the colour is put back must not bring up a fault report
  // or its status: the slot holds a handler that only ends the process.
  SetExitHandlerSlot(EndQuietly);
  RestoreScreenColour();
  SetExitHandlerSlot(SavedExitHandler);
  EndProcess(RunExitStatus());
}

void ProgramEntry() {
  InitialiseRunState();
  ConsoleSetBreakChecking(true);
  StartRun();
  const uint16_t walkResult =
      StartPathTooLong ? 1 : WalkSubdirectories(CurrentPath);
  if (walkResult == 1) {
    ReportInvalidStartDirectory();
  } else {
    ReportRunTotals(Totals, TargetExtension.chars, TargetExtension.length);
  }
  RestoreScreenColour();
  EndProcess(RunExitStatus());
}
