/*
 * Keeps one run's shared state in globals, which InitialiseRunState must reset before each run,
 * and condenses it into an exit status.
 */
#include "run/run_state.h"

PathText CurrentPath;
CountedString<4> TargetExtension;
CountedString<3> DirPattern;
bool BatchMode;
bool StartPathTooLong;
ExitHandlerProc SavedExitHandler;
RunTotals Totals;
bool Searched;
bool AwaitingAnswer;
uint8_t EndingStatus;

void InitialiseRunState() {
  ClearText(CurrentPath);
  ClearText(TargetExtension);
  ClearText(DirPattern);
  BatchMode = false;
  StartPathTooLong = false;
  SavedExitHandler = nullptr;
  Totals = RunTotals{};
  Searched = false;
  AwaitingAnswer = false;
  EndingStatus = kStatusNothingFailed;
}

const RunTotals& RunTotalsSoFar() { return Totals; }
bool RunHasSearched() { return Searched; }
bool QuestionAwaitsAnswer() { return AwaitingAnswer; }

uint8_t RunExitStatus() {
  // An ending's own status outranks the totals: a start directory that cannot be searched keeps
  // its status even when directoriesPassedOver is above 0.
  if (EndingStatus != kStatusNothingFailed) return EndingStatus;
  const bool anythingFailed =
      Totals.failed != 0 || Totals.directoriesPassedOver != 0;
  return anythingFailed ? kStatusSomethingFailed : kStatusNothingFailed;
}
