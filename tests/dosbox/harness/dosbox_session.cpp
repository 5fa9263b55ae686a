/*
 * Runs one command in DOSBox by writing a configuration whose autoexec section does the whole
 * session, then starting the emulator on it. RunDosbox writes that file and LEVEL.BAT into the
 * work directory, which the session mounts as the tool drive. Results come back through files
 * there, so ReadErrorlevel makes sense only after RunDosbox has returned.
 */
#include "dosbox_session.h"

#include <stdio.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "platform/shared/ascii_case.h"
#include "platform/sim/scenario/scenario.h"
#include "shell_command.h"

namespace dosbox {

using test_support::Quoted;
using test_support::RunCommand;

namespace {
// A run takes about a second, a few on a machine busy with other work;
// five minutes means it hangs.
constexpr int kTimeoutSeconds = 300;

std::string Hex(uint16_t keystroke) {
  char text[8];
  snprintf(text, sizeof text, "%04X", keystroke);
  return text;
}

std::string Drive(char letter) { return std::string(1, letter) + ":"; }

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary);
  file << text;
  if (!file) throw std::runtime_error("cannot write " + path);
}
}  // namespace

// Starts at Y, since Z is DOSBox's own drive, and steps down past letters taken by floppy images:
// with images on Y and X it gives W.
char ToolDrive(const Session& session) {
  char letter = 'Y';
  while (session.floppyImages.count(letter) != 0) --letter;
  return letter;
}

// Only the bare name VUME, in any case, is kept. "C:\VUME.COM /b" becomes "Y:\VUME.COM /b" when Y
// is the tool drive, and a blank command is returned unchanged.
std::string CommandToRun(const Session& session) {
  const std::string& command = session.command;
  const size_t start = command.find_first_not_of(" \t");
  if (start == std::string::npos) return command;
  const size_t end = sim::ProgramNameEnd(command);
  std::string name = command.substr(start, end - start);
  for (char& c : name) c = UpperAscii(c);
  if (name == "VUME") return command;
  return Drive(ToolDrive(session)) + "\\VUME.COM" + command.substr(end);
}

std::string DosboxConfiguration(const Session& session) {
  const std::string tools = Drive(ToolDrive(session)) + "\\";
  std::string text =
      "[sdl]\noutput=surface\n"
      "[dosbox]\nmachine=" +
      std::string(session.monochromeAdapter ? "hercules" : "svga_s3") +
      "\n"
      "[mixer]\nnosound=true\n"
      "[speaker]\npcspeaker=false\n"
      "[cpu]\ncycles=max\n"
      "[autoexec]\n"
      // Echo off: the shell writes a line break after every batch line
      // while echo is on, which would move the painted screen.
      "@echo off\n"
      "mount " +
      Drive(ToolDrive(session)).substr(0, 1) + " " + "\"" +
      session.workDirectory + "\"\n";
  for (const auto& [letter, image] : session.floppyImages)
    text += "imgmount " + std::string(1, letter) + " \"" + image + "\"" +
            " -t floppy\n";
  text += "set PATH=Z:\\;" + tools + "\n";
  for (const auto& [letter, directory] : session.currentDirectories)
    text += Drive(letter) + "\ncd \\" + directory + "\n";
  text += Drive(session.currentDrive) + "\n";
  // Painting follows the mounts and directory changes, whose messages would otherwise be left on
  // the start screen.
  text += tools + "PAINT " + tools + "START.DAT\n";
  text += tools + "KEYS";
  for (const uint16_t keystroke : session.keys) {
    text += ' ';
    text += Hex(keystroke);
  }
  text += "\n";
  if (!session.events.empty()) text += tools + "EVENT " + session.events + "\n";
  text += CommandToRun(session) + "\n";
  // LEVEL.BAT comes straight after the command, before another program can replace the errorlevel.
  // Without "call" the shell would not come back to run SCRDUMP and exit.
  text += "call " + tools + "LEVEL.BAT\n";
  text += tools + "SCRDUMP " + tools + "END.DAT\n";
  text += "exit\n";
  return text;
}

std::string ErrorlevelBatch(const Session& session) {
  const std::string marker = Drive(ToolDrive(session)) + "\\LEVEL.TXT";
  // The shell opens a line's redirection before it tests the line's IF, so
  // only the one line that runs may redirect: the test jumps to it.
  std::string tests = "@echo off\r\n";
  std::string writes;
  // IF ERRORLEVEL n holds for n and above, so the tests must run downwards: a status of 3 fails
  // 255 to 4 and jumps at 3. Level 0 would always hold, so it gets no test and is reached by the
  // final goto.
  for (int level = 255; level >= 0; --level) {
    const std::string n = std::to_string(level);
    if (level > 0) tests += "if errorlevel " + n + " goto L" + n + "\r\n";
    writes += ":L" + n + "\r\necho " + n + " >" + marker + "\r\ngoto end\r\n";
  }
  return tests + "goto L0\r\n" + writes + ":end\r\n";
}

void RunDosbox(const Session& session) {
  const std::string directory = session.workDirectory;
  WriteFile(directory + "/dosbox.conf", DosboxConfiguration(session));
  WriteFile(directory + "/LEVEL.BAT", ErrorlevelBatch(session));
  // The cd lets the relative names dosbox.conf and dosbox.log refer to the work directory.
  RunCommand("cd " + Quoted(directory) + " && HOME=" + Quoted(directory) +
             " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout " +
             std::to_string(kTimeoutSeconds) + " " +
             Quoted(session.dosboxProgram) +
             " -conf dosbox.conf -exit >dosbox.log 2>&1");
}

int ReadErrorlevel(const Session& session) {
  std::ifstream file(session.workDirectory + "/LEVEL.TXT");
  int level = -1;
  if (!(file >> level) || level < 0 || level > 255)
    throw std::runtime_error("the run left no errorlevel in LEVEL.TXT");
  return level;
}

}  // namespace dosbox
