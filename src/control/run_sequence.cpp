#include "control/run_sequence.h"

#include "colours/colour_scheme.h"
#include "control/command_line.h"
#include "control/screens.h"
#include "platform/backend.h"
#include "removal/deletion_pass.h"
#include "removal/directory_walk.h"
#include "run/exit_path.h"
#include "run/run_state.h"
#include "text/console_text.h"

namespace {
constexpr char kInvalidPath[] = "Invalid path specification!";

void ReportInvalidStartDirectory() {
  EndingStatus = kStatusStartNotSearchable;
  UseAttr(ColourScheme.ErrorAttr);
  WriteLiteral(kInvalidPath);
  EndLineAndClear();
}

// Ends the process with the run's status and nothing more.
[[noreturn]] void EndQuietly() { EndProcess(RunExitStatus()); }
}  // namespace

bool StartRun() {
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
  return !StartPathTooLong && DeleteMatchingFiles(TargetExtension);
}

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

uint8_t FailureAttr() { return ColourScheme.ErrorAttr; }

void ShowRunSummary(const uint8_t* text, uint8_t length, bool somethingFailed) {
  // The error colour when something failed, as the failure's own lines.
  UseAttr(somethingFailed ? ColourScheme.ErrorAttr : ColourScheme.BrightAttr);
  ConsoleWriteText(text, length);
  EndLineAndClear();
}

void ProgramEntry() {
  InitialiseRunState();
  ConsoleSetBreakChecking(true);
  const bool passBrokenOff = StartRun();
  const uint16_t walkResult =
      StartPathTooLong ? 1 : WalkSubdirectories(CurrentPath, passBrokenOff);
  if (walkResult == 1) {
    ReportInvalidStartDirectory();
  } else {
    ReportRunTotals(Totals, TargetExtension.chars, TargetExtension.length);
  }
  RestoreScreenColour();
  EndProcess(RunExitStatus());
}
