// Vume in a terminal: the directory it is started in is drive C:.
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "platform/posix/command_line/command_arguments.h"
#include "platform/posix/command_line/command_words.h"
#include "platform/posix/dos_view/dos_drive.h"
#include "platform/posix/files/shown_text.h"
#include "platform/posix/files/trash_moves.h"
#include "platform/posix/process/stack_room.h"
#include "platform/posix/process/standard_streams.h"
#include "platform/posix/process/terminal_session.h"
#include "platform/posix/process/way_out.h"
#include "platform/posix/terminal/terminal.h"
#include "platform/posix/terminal/terminal_traits.h"
#include "platform/program.h"

namespace {
void PlaceDrive(const posix::CommandRequest& request, posix::DosDrive& drive) {
  using Drive = posix::CommandRequest::Drive;
  if (request.drive == Drive::kMoveTo) drive.MoveRootTo(request.driveHostPath);
  if (!request.startNames.empty()) {
    drive.names().KnowStartDirectory(request.startNames, request.startHostPath);
  }
  drive.ShowPathsFrom(
      request.shownStart, request.startLevels,
      request.drive == Drive::kKeep ? request.startHostPath : std::string());
}

// --version: one line, as other command-line tools print it.
int ShowVersion() {
  const bool written = printf("vume %s\n", VUME_VERSION) > 0;
  if (fflush(stdout) == 0 && written) return kStatusNothingFailed;
  fprintf(stderr, "vume: cannot write standard output: %s\n",
          strerrordesc_np(errno));
  return kStatusSomethingFailed;
}
}  // namespace

int main(int argc, char** argv) {
  posix::EndStartOnOutOfMemory();
  posix::HoldClosedStandardStreams();
  posix::MeasureStack();
  // Names and words shown escaped as the locale can show them.
  posix::ShowTextAsUtf8(posix::LocaleIsUtf8());
  ResetExitPath();
  // All the drive's state; the process ends without leaving main.
  posix::DosDrive drive;
  posix::InstallDosDrive(&drive);
  // Without a readable start directory there is no drive: every search
  // then fails and the run reports an invalid path.
  drive.Mount(".");
  const posix::CommandRequest request = posix::TranslateCommandLine(
      argc, argv, posix::CurrentDriveLocation(), drive);
  // The host short of descriptors or memory already: its reason, and the
  // status of a run that could not do its work.
  if (!drive.tree().ShortageReport().empty()) {
    fprintf(stderr, "vume: %s\n", drive.tree().ShortageReport().c_str());
    return kStatusSomethingFailed;
  }
  if (request.action == posix::CommandRequest::Action::kRefuse) {
    fprintf(stderr, "vume: %s\n", request.refusal.c_str());
    return request.refusalStatus;
  }
  if (request.action == posix::CommandRequest::Action::kVersion) {
    return ShowVersion();
  }
  PlaceDrive(request, drive);
  if (!request.hostExtension.empty()) {
    drive.LookForExtension(request.hostExtension);
  }
  const posix::CommandWords words = posix::ReadCommandWords(argc, argv);
  drive.RehearseDeletions(words.dryRun);
  drive.DeleteThroughSearches(posix::AsksForBatchMode(words));
  if (posix::AsksForBatchMode(words)) {
    // --jobs N: the walk's own thread and N - 1 reading ahead.
    drive.ReadAheadWith(words.jobs != 0 ? words.jobs - 1
                                        : drive.DefaultReadAheadWorkers());
  }
  if (words.trash) drive.UseTrash(posix::UsersTrashPlace());
  posix::KeepRequest(request);
  // All the console's and the process's state, as the drive's above.
  posix::TerminalSession session;
  posix::InstallTerminalSession(&session);
  session.closeUncutActs = posix::CloseTrashMoves;
  // Handlers first, so no signal finds the terminal raw and unguarded.
  posix::InstallSignalHandlers();
  posix::PrepareWayOut();
  if (posix::AsksForBatchMode(words) && !posix::StandardOutputIsTerminal()) {
    // Nothing to ask, and the record goes elsewhere (vume -n | less, vume
    // /b > log): the terminal is left alone, its keys to whoever reads
    // it, and the record on standard output is all the run writes. Its
    // own interrupt key still stops the run.
    session.console.Start(-1, false);
  } else {
    session.console.Start(posix::OpenControllingTerminal());
  }
  ProgramEntry();
}
