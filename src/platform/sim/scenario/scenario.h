// A scenario: one run of the program described the way a PC user would
// see it, so the same file can run on the virtual PC, in DOSBox and in a
// terminal. The format is line based; see the README for every keyword.
#pragma once

#include <stdint.h>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/sim/machine/virtual_pc.h"

namespace sim {

struct ScreenText {
  int row;     // from 1
  int column;  // from 1
  uint8_t attr;
  std::string text;  // code page 437 bytes
};

struct ScenarioEntry {
  bool directory;
  std::string path;  // full DOS path, upper case
  uint8_t attribute;
};

struct DeletionFault {
  std::string path;
  uint16_t code;
};

struct SearchFault {
  std::string directory;
  uint16_t code;
};

struct Scenario {
  // The screen when the user pressed Enter.
  uint8_t videoMode = 3;
  bool monochrome = false;
  int rows = 25;
  uint8_t fillAttr = 0x07;
  std::vector<ScreenText> texts;
  std::optional<int> promptRow;
  uint8_t promptAttr = 0x07;
  std::string prompt;   // code page 437 bytes, e.g. C:\DOCS>
  std::string command;  // what the user typed, e.g. vume .TMP
  std::optional<std::pair<int, int>> cursor;  // row, column from 1

  std::vector<uint16_t> keys;  // typed ahead, in order
  int breakBeforeConsoleCall = 0;
  int divideFaultBeforeConsoleCall = 0;
  int dosBreakBeforeDosCall = 0;

  char currentDrive = 'C';
  std::map<char, std::string> currentDirectories;  // without "X:\"
  std::vector<ScenarioEntry> entries;              // in directory order
  std::vector<char> notReadyDrives;
  std::vector<DeletionFault> deletionFaults;
  std::vector<SearchFault> searchFaults;
  std::vector<CallFault> callFaults;

  // What DOS hands the program: the command without its first word.
  std::string CommandTail() const;
};

struct ScenarioError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

Scenario ParseScenario(const std::string& text);

// Where the shell ends the program's name in a command: the first blank or
// switch character after leading blanks ("vume/b" runs vume with the tail
// "/b"); the command's size when there is none.
size_t ProgramNameEnd(const std::string& command);
Scenario LoadScenario(const std::string& path);

// A machine set up as the scenario says, ready for RunProgram.
void SetUpMachine(const Scenario& scenario, VirtualPc& pc);

}  // namespace sim
