// Vume in a terminal: the directory it is started in is drive C:.
#include "control/run_sequence.h"
#include "platform/exit_path.h"
#include "platform/posix/command_arguments.h"
#include "platform/posix/console_start.h"
#include "platform/posix/host_drive.h"
#include "platform/posix/signals.h"
#include "platform/posix/terminal.h"

int main(int argc, char** argv) {
  ResetExitPath();
  posix::KeepCommandTail(argc, argv);
  // Without a readable start directory there is no drive: every search
  // then fails and the run reports an invalid path.
  posix::MountDrive(".");
  // Handlers first, so no signal finds the terminal raw and unguarded.
  posix::InstallSignalHandlers();
  posix::StartConsole(posix::OpenControllingTerminal());
  ProgramEntry();
}
