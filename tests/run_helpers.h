// Running the program on the virtual PC from a scenario written inline,
// and reading what the run left.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/sim/machine/virtual_pc.h"
#include "platform/sim/scenario/scenario.h"

struct FinishedRun {
  std::unique_ptr<sim::VirtualPc> pc;
  sim::Outcome outcome;

  // Row (from 1) as text, trailing blanks dropped.
  std::string Row(int row) const;
  // The attribute runs of a row, as "07x12 1Fx68".
  std::string Attributes(int row) const;
  uint8_t AttrAt(int row, int column) const;
  // All rows, for failure messages.
  std::string Screen() const;
  // Every entry left on the drives, "C:\DOCS\A.BAK A", in directory order.
  std::vector<std::string> Files() const;
  int CursorRow() const { return pc->screen.cursorRow + 1; }
  int CursorColumn() const { return pc->screen.cursorColumn + 1; }
  // The row holding text, or 0.
  int RowWith(const std::string& text) const;
};

// Runs the scenario; a key read finding no key is a test failure unless
// allowEmptyKeyboard.
FinishedRun RunScenario(const std::string& scenario,
                        bool allowEmptyKeyboard = false);

// Checks the endings every run shares: the exit path ran ExitHandler once,
// with the status given, no fault report, and the user's colour is current.
void ExpectCleanEnding(const FinishedRun& run, uint8_t userColour,
                       uint8_t status = 0);
