// A Linux command line turned into the request the program's DOS side
// understands: a DOS command tail with the start directory and extension
// in argument 1 and the switches after it, and where drive C: must stand.
// The translation never widens what is asked for: a path names exactly
// the directory typed or none, an extension is never cut, and words that
// disagree (a pattern the shell expanded into names of several kinds) are
// refused rather than guessed at.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "platform/posix/command_line/start_directory.h"

namespace posix {
struct CommandRequest {
  enum class Action { kRun, kVersion, kRefuse };
  enum class Drive {
    kKeep,    // drive C: stays where it is mounted
    kMoveTo,  // drive C: becomes the start directory at driveHostPath
  };
  Action action = Action::kRun;
  bool help = false;    // the run shows the usage, and the Linux help below
  std::string refusal;  // for kRefuse: what to tell the user
  // For kRefuse: 3, the command line refused; 2, a start directory that
  // cannot be searched.
  uint8_t refusalStatus = 3;
  std::string tail;  // code page 437
  // The extension asked for (UTF-8, without its dot) when the DOS side
  // cannot hold it whole: the tail holds kExtensionStandIn in its place.
  std::string hostExtension;
  Drive drive = Drive::kKeep;
  std::string driveHostPath;
  // When the tail names the start directory: its names as the DOS side
  // will hold them (in upper case), and where they lead.
  std::vector<std::string> startNames;
  std::string startHostPath;
  // How paths are shown: the start directory as the user knows it (".",
  // "docs", "/home/me/docs"), and how many names its DOS path has below
  // C:\ (see DosDrive::ShowPathsFrom).
  std::string shownStart = ".";
  size_t startLevels = 0;
};

// Reads argv against the drive mounted at location.
CommandRequest TranslateCommandLine(int argc, const char* const* argv,
                                    const DriveLocation& location,
                                    DosDrive& drive);

// argv[1..] joined with single blanks, as code page 437: UTF-8 characters
// become their code page 437 byte, and anything without one (or a byte
// that is not UTF-8) becomes the inverted question mark, which no DOS name
// holds and no pattern treats as a wildcard. At most 127 bytes.
std::string CommandTailFrom(int argc, const char* const* argv);
// Keeps what the run needs of the request: the tail for ReadCommandTail,
// and whether help was asked for.
void KeepRequest(const CommandRequest& request);
const std::string& KeptCommandTail();
bool KeptHelpRequest();
// The request's hostExtension.
const std::string& KeptHostExtension();
}  // namespace posix
