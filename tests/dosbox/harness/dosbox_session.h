// One run of a typed command in DOSBox 0.74, headless: the floppy images
// mounted as the drives, the current directories set, the start screen
// painted, the keys put into the BIOS buffer, the command typed, and the
// screen saved the moment the program is back at the prompt.
#pragma once

#include <stdint.h>

#include <map>
#include <string>
#include <vector>

namespace dosbox {

struct Session {
  std::string dosboxProgram = "dosbox";
  // Holds VUME.COM, KEYS.COM, EVENT.COM, PAINT.COM, SCRDUMP.COM and
  // START.DAT; the run leaves END.DAT, LEVEL.TXT (the errorlevel the
  // command left) and dosbox.log there.
  std::string workDirectory;
  bool monochromeAdapter = false;
  std::map<char, std::string> floppyImages;  // drive letter -> image file
  char currentDrive = 'C';
  std::map<char, std::string> currentDirectories;  // without "X:\"
  std::vector<uint16_t> keys;                      // at most 15
  // EVENT.COM's arguments; empty: no event is armed, EVENT.COM not loaded.
  std::string events;
  // As the user typed it. Typed as "vume ..." it runs as it stands, found
  // on PATH; with any other program name (C:\VUME.COM, say) that name is
  // replaced by the path of the copy in the work directory. Either way the
  // shell builds the command tail from what follows the name.
  std::string command;
};

// The drive letter under which the work directory is mounted.
char ToolDrive(const Session& session);

// The command line the batch file types.
std::string CommandToRun(const Session& session);

// The DOSBox configuration, [autoexec] included.
std::string DosboxConfiguration(const Session& session);

// The batch file that writes the errorlevel, 0 to 255, into LEVEL.TXT on
// the tool drive: IF lines that jump to the one line writing the level.
std::string ErrorlevelBatch(const Session& session);

// Runs DOSBox; throws std::runtime_error when it fails or hangs.
void RunDosbox(const Session& session);

// The errorlevel the command left; throws std::runtime_error when the run
// wrote none.
int ReadErrorlevel(const Session& session);

}  // namespace dosbox
