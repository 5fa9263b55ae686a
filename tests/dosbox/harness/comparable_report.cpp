/*
 * Turns a RunResult into one text, the screen first and the files last, so that two runs can be
 * compared as strings.
 */
#include "comparable_report.h"

#include "platform/sim/scenario/key_names.h"
#include "platform/sim/scenario/report.h"

namespace dosbox {

std::string FormatComparableReport(const RunResult& result) {
  std::string text = sim::FormatScreen(result.screen);
  // The status is printed only for a run that ended, since exitStatus is 0 by default and would
  // read as success.
  if (result.ended) {
    text +=
        "ended: yes, exit status " + std::to_string(result.exitStatus) + "\n";
  } else {
    text += "ended: no\n";
  }
  if (result.waitedOnEmptyKeyboard)
    text += "waited for a key with none left to read\n";
  text += "keys left:";
  for (const uint16_t keystroke : result.keysLeft) {
    text += ' ';
    text += sim::NameOfKeystroke(keystroke);
  }
  text += "\nfiles left:\n";
  for (const std::string& line : result.filesLeft) text += "  " + line + "\n";
  return text;
}

}  // namespace dosbox
