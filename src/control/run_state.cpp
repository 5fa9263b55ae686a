/*
 * Defines the settings a run shares; InitialiseRunState clears them, so it must come before
 * StartRun fills them.
 */
#include "control/run_state.h"

PathText CurrentPath;
CountedString<4> TargetExtension;
CountedString<3> DirPattern;
bool BatchMode;
bool StartPathTooLong;
ExitHandlerProc SavedExitHandler;

void InitialiseRunState() {
  ClearText(CurrentPath);
  ClearText(TargetExtension);
  ClearText(DirPattern);
  BatchMode = false;
  StartPathTooLong = false;
  SavedExitHandler = nullptr;
}
