/*
 * Runs the command reading program inside the staged drive and parses its "key value" lines into a
 * CommandReading. Host paths and UTF-8 text are converted here to DOS paths and code page 437. The
 * result then shapes the virtual PC: movedTo has the form MovedDrive takes, while the tail and the
 * shown start go into the machine through ActAsTerminalBuild.
 */
#include <sstream>

#include "command_reading.h"
#include "platform/shared/code_page_437.h"
#include "shell_command.h"

namespace terminal {
namespace {
// "DOCS.V2/.HIDDEN" -> "C:\DOCS.V2\HIDDEN": staged names are DOS names,
// hidden ones behind a dot.
std::string DosPathOf(const std::string& hostPath) {
  std::string dos = "C:";
  std::istringstream parts(hostPath);
  for (std::string part; std::getline(parts, part, '/');) {
    // Skips what names no directory, so "./DOCS" gives "C:\DOCS" and "." alone gives "C:".
    if (part.empty() || part == ".") continue;
    dos += '\\';
    dos += part[0] == '.' ? part.substr(1) : part;
  }
  return dos;
}

// Staged names are names code page 437 has.
std::string Cp437Of(const std::string& utf8) {
  std::string codes;
  for (size_t at = 0; at < utf8.size();) {
    const HostCharacter character = ReadHostCharacter(utf8, at);
    // A character without a shown code still yields one code, "?".
    codes.push_back(static_cast<char>(character.shown ? character.code : '?'));
    at += character.length;
  }
  return codes;
}

// dosPath as the terminal build shows it: the start as the user knows it,
// then the names below the start, "/" between them.
std::string ShownPath(const std::string& dosPath,
                      const CommandReading& reading) {
  std::vector<std::string> names;
  std::istringstream parts(dosPath.substr(dosPath.find(':') + 1));
  for (std::string part; std::getline(parts, part, '\\');) {
    if (!part.empty()) names.push_back(part);
  }
  std::string shown = reading.shownStart;
  // The first startLevels names are already covered by shownStart. With "~/docs" and 1 level,
  // "C:\DOCS\A\B.BAK" is shown as "~/docs/A/B.BAK".
  for (size_t level = reading.startLevels; level < names.size(); ++level) {
    // A start that already ends in "/", such as the root, gets no second one.
    if (shown.back() != '/') shown.push_back('/');
    shown += names[level];
  }
  return shown;
}

std::string Value(const std::string& output, const std::string& key) {
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    // The blank after the key keeps "refusal" from matching "refusal-status". An empty value still
    // has its line and comes back as empty text; only a missing line throws.
    if (line.compare(0, key.size() + 1, key + " ") == 0) {
      return line.substr(key.size() + 1);
    }
  }
  throw std::runtime_error("vume-command-reading said no " + key + ":\n" +
                           output);
}
}  // namespace

CommandReading ReadCommandLine(const std::string& drive,
                               const std::vector<std::string>& arguments) {
  std::string command =
      "cd " + test_support::Quoted(drive) + " && " VUME_COMMAND_READING;
  for (const std::string& argument : arguments) {
    command += ' ';
    command += test_support::Quoted(argument);
  }
  const std::string output = test_support::RunCommand(command);
  CommandReading reading;
  reading.refused = Value(output, "action") == "refuse";
  reading.refusal = Value(output, "refusal");
  reading.refusalStatus = Value(output, "refusal-status");
  reading.help = Value(output, "help") == "yes";
  const std::string placed = Value(output, "drive");
  // On "keep", movedTo stays empty.
  if (placed == "move") reading.movedTo = DosPathOf(Value(output, "at"));
  reading.tail = Value(output, "tail");
  reading.shownStart = Cp437Of(Value(output, "shown-start"));
  reading.startLevels = std::stoul(Value(output, "start-levels"));
  return reading;
}

sim::Scenario MovedDrive(const sim::Scenario& scenario,
                         const std::string& movedTo) {
  sim::Scenario moved = scenario;
  moved.entries.clear();
  // The closing backslash keeps "C:\V1" from taking entries of "C:\V1.2", and leaves out the entry
  // for movedTo itself. With "C:\V1.2", "C:\V1.2\A.BAK" becomes "C:\A.BAK".
  const std::string prefix = movedTo + "\\";
  for (sim::ScenarioEntry entry : scenario.entries) {
    if (entry.path.compare(0, prefix.size(), prefix) != 0) continue;
    entry.path = "C:\\" + entry.path.substr(prefix.size());
    moved.entries.push_back(entry);
  }
  return moved;
}

void ActAsTerminalBuild(const CommandReading& reading, sim::VirtualPc& pc) {
  // Captures a copy of the reading, since the machine may call this after the caller's reading is
  // gone.
  pc.showPath = [reading](const std::string& dosPath) {
    return ShownPath(dosPath, reading);
  };
  // The tail begins with the blank that separates it from the program's name.
  pc.dos.commandTail = " " + reading.tail;
  pc.dos.programsHaveNoExtension = true;
}

}  // namespace terminal
