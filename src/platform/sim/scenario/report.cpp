/*
 * Writes the state of a machine and the outcome of its run as text, without changing either.
 * FormatReport starts with FormatScreen, which goes over the rows twice, first for characters and
 * then for attributes, under the same row labels so that the two can be matched. The exit, the
 * keys and the files follow. Positions count from 1 in the text and from 0 in Screen.
 */
#include "platform/sim/scenario/report.h"

#include <stdio.h>

#include "platform/shared/code_page_437.h"
#include "platform/sim/scenario/key_names.h"

namespace sim {

namespace {
std::string Hex(uint8_t value) {
  char text[4];
  snprintf(text, sizeof text, "%02X", value);
  return text;
}

std::string YesNo(bool value) { return value ? "yes" : "no"; }

// "12 |": the row number, right-aligned, before each row's line.
std::string RowLabel(int row) {
  // Row 0 becomes " 1 |" and row 11 becomes "12 |", so the lines stay aligned up to row 99.
  std::string label = std::to_string(row + 1);
  if (label.size() < 2) label.insert(0, 1, ' ');
  return label + " |";
}
}  // namespace

std::string RowText(const Screen& screen, int row) {
  std::string text;
  // Length of the text up to the last cell that is not blank, in bytes because one character may
  // take several in UTF-8. Code 0 counts as blank at the end of a row; a row of blanks gives an
  // empty string.
  size_t keep = 0;
  for (int column = 0; column < screen.Columns(); ++column) {
    char utf8[4];
    const uint8_t code = screen.CharAt(row, column);
    text.append(utf8, CodePage437ToUtf8(code, utf8));
    if (code != ' ' && code != 0) keep = text.size();
  }
  text.resize(keep);
  return text;
}

std::string FormatAttributes(const Screen& screen, int row) {
  std::string runs;
  int column = 0;
  while (column < screen.Columns()) {
    const uint8_t attr = screen.AttrAt(row, column);
    int length = 0;
    // Takes at least the cell just read, so the outer loop moves on. The run lengths of a row add
    // up to its columns: 40 cells in 07 give "07x40".
    while (column < screen.Columns() && screen.AttrAt(row, column) == attr) {
      ++column;
      ++length;
    }
    if (!runs.empty()) runs += ' ';
    runs += Hex(attr) + "x" + std::to_string(length);
  }
  return runs;
}

std::string FormatScreen(const Screen& screen) {
  char heading[120];
  snprintf(heading, sizeof heading,
           "screen: mode %d, %dx%d, %s adapter, cursor at row %d column %d\n",
           screen.videoMode, screen.Columns(), screen.rows,
           screen.monochromeAdapter ? "monochrome" : "colour",
           screen.cursorRow + 1, screen.cursorColumn + 1);
  std::string text = heading;
  for (int row = 0; row < screen.rows; ++row) {
    text += RowLabel(row) + RowText(screen, row) + "\n";
  }
  text += "attributes:\n";
  for (int row = 0; row < screen.rows; ++row) {
    text += RowLabel(row) + FormatAttributes(screen, row) + "\n";
  }
  return text;
}

std::string FormatReport(const VirtualPc& pc, const Outcome& outcome) {
  std::string text = FormatScreen(pc.screen);
  text += "bells: " + std::to_string(pc.screen.bells) + "\n";
  text += "ended: " + YesNo(outcome.ended) + ", exit status " +
          std::to_string(outcome.status) + "\n";
  text +=
      "exit handler runs: " + std::to_string(outcome.exitHandlerRuns) + "\n";
  text += "fault report shown: " + YesNo(outcome.faultReportShown) + "\n";
  if (outcome.waitedOnEmptyKeyboard)
    text += "waited for a key with none left to read\n";
  text += "keys left:";
  // A value of -1 means that no scan code is owed; cast to a byte it would print as FF.
  if (pc.keyboard.pendingScanCode >= 0)
    text += " (scan code " +
            Hex(static_cast<uint8_t>(pc.keyboard.pendingScanCode)) + ")";
  // The blank goes before each name, so an empty buffer leaves just the heading.
  for (const uint16_t keystroke : pc.keyboard.buffer) {
    text += ' ';
    text += NameOfKeystroke(keystroke);
  }
  text += "\nfiles left:\n";
  for (const std::string& line : ListFiles(pc)) text += "  " + line + "\n";
  text += "deleted:\n";
  for (const std::string& path : pc.dos.deletedPaths)
    text += "  " + path + "\n";
  return text;
}

}  // namespace sim
