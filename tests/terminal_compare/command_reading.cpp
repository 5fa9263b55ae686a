// Prints how the terminal build reads its command line in the current
// directory (drive C:), so the harness can hand the virtual PC the same
// request:
//   action run|version|refuse
//   help yes|no
//   drive keep|move
//   at HOST-PATH            (for move)
//   tail TEXT               (code page 437)
//   refusal TEXT
//   refusal-status N        (3, or 2 for a start that cannot be searched)
//   shown-start TEXT        (how paths are shown: UTF-8)
//   start-levels N
#include <stdio.h>

#include "platform/posix/command_line/command_arguments.h"
#include "platform/posix/dos_view/dos_drive.h"

int main(int argc, char** argv) {
  posix::DosDrive dosDrive;
  posix::InstallDosDrive(&dosDrive);
  dosDrive.Mount(".");
  const posix::CommandRequest request = posix::TranslateCommandLine(
      argc, argv, posix::CurrentDriveLocation(), dosDrive);
  using Action = posix::CommandRequest::Action;
  using Drive = posix::CommandRequest::Drive;
  const char* action = request.action == Action::kRun       ? "run"
                       : request.action == Action::kVersion ? "version"
                                                            : "refuse";
  const char* drive = request.drive == Drive::kKeep ? "keep" : "move";
  printf(
      "action %s\nhelp %s\ndrive %s\nat %s\ntail %s\nrefusal %s\n"
      "refusal-status %d\nshown-start %s\nstart-levels %zu\n",
      action, request.help ? "yes" : "no", drive, request.driveHostPath.c_str(),
      request.tail.c_str(), request.refusal.c_str(), request.refusalStatus,
      request.shownStart.c_str(), request.startLevels);
  return 0;
}
