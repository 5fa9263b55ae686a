/*
 * Builds a virtual PC from scenario text, runs the program on it and keeps the machine, so tests
 * can read its screen and drives afterwards. The readers count rows and columns from 1 and
 * subtract 1 to reach the screen's own indexes.
 */
#include "run_helpers.h"

#include <gtest/gtest.h>

#include "platform/sim/scenario/report.h"

std::string FinishedRun::Row(int row) const {
  return sim::RowText(pc->screen, row - 1);
}

std::string FinishedRun::Attributes(int row) const {
  return sim::FormatAttributes(pc->screen, row - 1);
}

uint8_t FinishedRun::AttrAt(int row, int column) const {
  return pc->screen.AttrAt(row - 1, column - 1);
}

std::string FinishedRun::Screen() const {
  return sim::FormatScreen(pc->screen);
}

std::vector<std::string> FinishedRun::Files() const {
  return sim::ListFiles(*pc);
}

int FinishedRun::RowWith(const std::string& text) const {
  for (int row = 1; row <= pc->screen.rows; ++row) {
    if (Row(row).find(text) != std::string::npos) return row;
  }
  // No row has this number, since rows count from 1.
  return 0;
}

FinishedRun RunScenario(const std::string& scenario, bool allowEmptyKeyboard) {
  FinishedRun run;
  run.pc = std::make_unique<sim::VirtualPc>();
  sim::SetUpMachine(sim::ParseScenario(scenario), *run.pc);
  run.outcome = sim::RunProgram(*run.pc);
  // The expectation is not fatal, so the run is still returned and the caller's own checks add to
  // the report.
  if (!allowEmptyKeyboard) {
    EXPECT_FALSE(run.outcome.waitedOnEmptyKeyboard)
        << "the program waited for a key none was typed for\n"
        << run.Screen();
  }
  return run;
}

void ExpectCleanEnding(const FinishedRun& run, uint8_t userColour,
                       uint8_t status) {
  EXPECT_TRUE(run.outcome.ended);
  EXPECT_EQ(run.outcome.status, status);
  EXPECT_EQ(run.outcome.exitHandlerRuns, 1);
  EXPECT_FALSE(run.outcome.faultReportShown);
  EXPECT_EQ(run.pc->screen.textAttr, userColour);
}
