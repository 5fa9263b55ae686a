#include "run/run_state.h"

PathText CurrentPath;
CountedString<4> TargetExtension;
CountedString<3> DirPattern;
bool BatchMode;
bool StartPathTooLong;
ExitHandlerProc SavedExitHandler;
RunTotals Totals;
uint8_t EndingStatus;

void InitialiseRunState() {
  ClearText(CurrentPath);
  ClearText(TargetExtension);
  ClearText(DirPattern);
  BatchMode = false;
  StartPathTooLong = false;
  SavedExitHandler = nullptr;
  Totals = RunTotals{};
  EndingStatus = kStatusNothingFailed;
}

uint8_t RunExitStatus() {
  if (EndingStatus != kStatusNothingFailed) return EndingStatus;
  const bool anythingFailed =
      Totals.failed != 0 || Totals.directoriesPassedOver != 0;
  return anythingFailed ? kStatusSomethingFailed : kStatusNothingFailed;
}
