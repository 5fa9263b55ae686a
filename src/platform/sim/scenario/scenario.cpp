/*
 * Reads a scenario from lines of text and sets up a virtual PC from it. ParseScenario gives each
 * line to a LineReader, and ReadLine stores the values under the line's keyword in a Scenario;
 * SetUpMachine later applies the whole of it to a machine. A repeated keyword replaces a single
 * value or adds to a list. Wrong input raises ScenarioError, to which ParseScenario adds the line
 * number. Rows and columns count from 1 in a scenario and from 0 in Screen.
 */
#include "platform/sim/scenario/scenario.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/backend.h"
#include "platform/shared/ascii_case.h"
#include "platform/shared/code_page_437.h"
#include "platform/shared/short_name.h"
#include "platform/sim/scenario/key_names.h"

namespace sim {

namespace {

std::string Trim(const std::string& text) {
  // Including "\r" lets files with CR LF line ends be read like others.
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

std::string Upper(std::string text) {
  for (char& c : text) c = UpperAscii(c);
  return text;
}

// UTF-8 to code page 437 bytes; characters it lacks are refused.
std::string ToCodePage437(const std::string& utf8) {
  std::string bytes;
  for (size_t i = 0; i < utf8.size();) {
    uint32_t unicode = 0;
    const size_t length = DecodeUtf8(utf8, i, unicode);
    uint8_t code = 0;
    // A length of 0 means that nothing could be decoded; it has to stop the loop, since i would no
    // longer advance. A character may shrink on the way: é is two bytes in UTF-8 and the single
    // byte 0x82 here.
    if (length == 0 || !UnicodeToCodePage437(unicode, &code))
      throw ScenarioError("character not in code page 437: " + utf8);
    bytes += static_cast<char>(code);
    i += length;
  }
  return bytes;
}

// The words of a line and, for keywords that take free text, the rest.
class LineReader {
 public:
  // The stream keeps the reading position, so callers must ask for values in the order in which
  // the line has them.
  explicit LineReader(const std::string& line) : stream_(line) {}

  std::string Word() {
    std::string word;
    if (!(stream_ >> word)) throw ScenarioError("value missing");
    return word;
  }
  std::optional<std::string> OptionalWord() {
    std::string word;
    if (stream_ >> word) return word;
    return std::nullopt;
  }
  int Number() {
    const std::string word = Word();
    try {
      // Base 0 goes by the prefix: "16" and "0x10" are both 16, and a leading zero means octal, so
      // "010" is 8.
      return std::stoi(word, nullptr, 0);
    } catch (const std::exception&) {
      throw ScenarioError("not a number: " + word);
    }
  }
  uint8_t Attribute() {
    const std::string word = Word();
    try {
      // Always hexadecimal, unlike Number: "10" is 16 here.
      const unsigned long value = std::stoul(word, nullptr, 16);
      if (value > 0xFF) throw ScenarioError("attribute above FF: " + word);
      return static_cast<uint8_t>(value);
    } catch (const std::logic_error&) {
      throw ScenarioError("not a hexadecimal attribute: " + word);
    }
  }
  // Everything after the words read so far, less the one blank before it.
  std::string Rest() {
    std::string rest;
    std::getline(stream_, rest);
    // Further blanks belong to the text, so three blanks before it leave an indent of two. Blanks
    // at the end do not get this far, because ParseScenario trims the line.
    if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
    if (!rest.empty() && rest.back() == '\r') rest.pop_back();
    return rest;
  }

 private:
  std::istringstream stream_;
};

uint8_t EntryAttributes(const std::optional<std::string>& letters) {
  uint8_t attribute = 0;
  // No letters at all give attribute 0. Case does not matter, and the letters add up in any order.
  for (const char letter : Upper(letters.value_or(""))) {
    switch (letter) {
      case 'R':
        attribute |= kAttrReadOnly;
        break;
      case 'H':
        attribute |= kAttrHidden;
        break;
      case 'S':
        attribute |= kAttrSystem;
        break;
      case 'V':
        attribute |= kAttrVolumeLabel;
        break;
      case 'A':
        attribute |= kAttrArchive;
        break;
      default:
        throw ScenarioError(std::string("unknown attribute ") + letter);
    }
  }
  return attribute;
}

// Takes "c", "C" or "C:" and returns 'C'.
char DriveLetter(const std::string& word) {
  const std::string drive = Upper(word);
  if (drive.empty() || drive[0] < 'A' || drive[0] > 'Z' ||
      (drive.size() > 1 && drive != std::string(1, drive[0]) + ":"))
    throw ScenarioError("not a drive: " + word);
  return drive[0];
}

std::string FullPath(const std::string& word) {
  const std::string path = Upper(word);
  if (path.size() < 3 || path[1] != ':' || path[2] != '\\')
    throw ScenarioError("not a full path like C:\\DIR: " + word);
  return path;
}

// A full path whose every name is a DOS short name.
std::string EntryPath(const std::string& word) {
  // Checking the names while parsing lets a bad one be reported with its line number. The first
  // three characters are the drive and the root's backslash.
  const std::string path = FullPath(word);
  std::istringstream names(path.substr(3));
  std::string name;
  while (std::getline(names, name, '\\')) {
    if (!IsShortName(name)) throw ScenarioError("not a DOS 8.3 name: " + name);
  }
  return path;
}

void ReadKeys(LineReader& reader, std::vector<uint16_t>& keys) {
  while (auto word = reader.OptionalWord()) {
    // A quoted word is typed character by character: 'abc' adds three keystrokes. Words end at
    // blanks, so a blank has to be given as Space. A quote mark alone is too short for this and is
    // looked up as a key of its own.
    if (word->size() >= 2 && ((*word)[0] == '\'' || (*word)[0] == '"') &&
        word->back() == (*word)[0]) {
      for (const char c : ToCodePage437(word->substr(1, word->size() - 2)))
        keys.push_back(KeystrokeOfChar(static_cast<uint8_t>(c)));
      continue;
    }
    const auto keystroke = KeystrokeNamed(*word);
    if (!keystroke) throw ScenarioError("unknown key: " + *word);
    keys.push_back(*keystroke);
  }
}

DosCall CallNamed(const std::string& name) {
  if (name == "find-first") return DosCall::kFindFirst;
  if (name == "find-next") return DosCall::kFindNext;
  if (name == "delete") return DosCall::kDelete;
  throw ScenarioError("unknown DOS call: " + name);
}

void ReadFault(LineReader& reader, Scenario& scenario) {
  const std::string kind = reader.Word();
  if (kind == "delete") {
    const std::string path = FullPath(reader.Word());
    scenario.deletionFaults.push_back(
        {path, static_cast<uint16_t>(reader.Number())});
  } else if (kind == "search") {
    std::string directory = FullPath(reader.Word());
    // Directory paths are kept without a trailing backslash, the root of C as "C:", so the fault's
    // path is brought to that form.
    if (directory.back() == '\\') directory.pop_back();
    scenario.searchFaults.push_back(
        {directory, static_cast<uint16_t>(reader.Number())});
  } else if (kind == "nth") {
    // The three values are read in the order call, count, error code.
    const DosCall call = CallNamed(reader.Word());
    const int nth = reader.Number();
    scenario.callFaults.push_back(
        {call, nth, static_cast<uint16_t>(reader.Number())});
  } else {
    throw ScenarioError("unknown fault: " + kind);
  }
}

void ReadLine(const std::string& keyword, LineReader& reader,
              Scenario& scenario) {
  if (keyword == "video") {
    scenario.videoMode = static_cast<uint8_t>(reader.Number());
  } else if (keyword == "adapter") {
    const std::string adapter = reader.Word();
    if (adapter != "colour" && adapter != "mono")
      throw ScenarioError("adapter is colour or mono");
    scenario.monochrome = adapter == "mono";
  } else if (keyword == "rows") {
    // Only the three row counts tested below are accepted.
    scenario.rows = reader.Number();
    if (scenario.rows != 25 && scenario.rows != 43 && scenario.rows != 50)
      throw ScenarioError("rows is 25, 43 or 50");
  } else if (keyword == "fill") {
    scenario.fillAttr = reader.Attribute();
  } else if (keyword == "text") {
    ScreenText text;
    text.row = reader.Number();
    text.column = reader.Number();
    text.attr = reader.Attribute();
    text.text = ToCodePage437(reader.Rest());
    scenario.texts.push_back(text);
  } else if (keyword == "prompt") {
    // Having a prompt row is what makes SetUpMachine paint the prompt and the command. A command
    // without it still supplies the command tail.
    scenario.promptRow = reader.Number();
    scenario.promptAttr = reader.Attribute();
    scenario.prompt = ToCodePage437(reader.Rest());
  } else if (keyword == "command") {
    scenario.command = ToCodePage437(reader.Rest());
  } else if (keyword == "cursor") {
    // Read in a statement of its own because C++ does not fix the order in which function
    // arguments are evaluated; two reads inside make_pair could swap row and column.
    const int row = reader.Number();
    scenario.cursor = std::make_pair(row, reader.Number());
  } else if (keyword == "keys") {
    ReadKeys(reader, scenario.keys);
  } else if (keyword == "break") {
    scenario.breakBeforeConsoleCall = reader.Number();
  } else if (keyword == "divide-fault") {
    scenario.divideFaultBeforeConsoleCall = reader.Number();
  } else if (keyword == "dos-break") {
    scenario.dosBreakBeforeDosCall = reader.Number();
  } else if (keyword == "drive") {
    scenario.currentDrive = DriveLetter(reader.Word());
  } else if (keyword == "cd") {
    const std::string path = FullPath(reader.Word());
    std::string rest = path.substr(3);
    if (!rest.empty() && rest.back() == '\\') rest.pop_back();
    scenario.currentDirectories[path[0]] = rest;
  } else if (keyword == "dir" || keyword == "file") {
    const std::string path = EntryPath(reader.Word());
    // The members of a braced list are evaluated from left to right, and the path has been read
    // before, so the optional word is the one after the path.
    scenario.entries.push_back(
        {keyword == "dir", path, EntryAttributes(reader.OptionalWord())});
  } else if (keyword == "not-ready") {
    scenario.notReadyDrives.push_back(DriveLetter(reader.Word()));
  } else if (keyword == "fail") {
    ReadFault(reader, scenario);
  } else {
    throw ScenarioError("unknown keyword: " + keyword);
  }
}

// The rows above the cursor as the user left them: the prompt and the
// command on one row, and Enter moving the cursor below, scrolling the
// screen at the bottom.
void PaintPromptAndCommand(const Scenario& scenario, Screen& screen) {
  int row = *scenario.promptRow - 1;
  int column = 0;
  // Rows that scroll in while the prompt is painted are blanked in textAttr, so it is set before
  // the first character.
  screen.textAttr = scenario.promptAttr;
  screen.cursorRow = row;
  screen.cursorColumn = column;
  for (const char c : scenario.prompt + scenario.command) {
    // Put draws codes such as 7 or 8 as glyphs, where Teletype would ring the bell or step back.
    screen.Put(screen.cursorRow, screen.cursorColumn, static_cast<uint8_t>(c),
               scenario.promptAttr);
    // The wrap goes through Teletype so that it scrolls on the last row. With 80 columns, the 80th
    // character leaves the cursor at the start of the next row.
    if (++screen.cursorColumn == screen.Columns()) {
      screen.Teletype('\r');
      screen.Teletype('\n');
    }
  }
  // Stands for Enter. If the command ended on the last row, the screen scrolls and the prompt
  // moves up by one row.
  screen.Teletype('\r');
  screen.Teletype('\n');
}
}  // namespace

// Returns the index just after the program's name: 4 for "PROG/S" and 11 for "C:\BIN\PROG /S",
// since colon and backslash do not end a name. Blanks before the name are skipped.
size_t ProgramNameEnd(const std::string& command) {
  const size_t start = command.find_first_not_of(" \t");
  if (start == std::string::npos) return command.size();
  // Without a separator the search returns npos, the largest size_t, and min turns that into the
  // end of the command.
  return std::min(command.find_first_of(" \t/;,=", start), command.size());
}

std::string Scenario::CommandTail() const {
  const std::string command = Trim(this->command);
  // The separator stays in the tail: "PROG /S" gives " /S". Blanks around the command are gone by
  // then.
  std::string tail = command.substr(ProgramNameEnd(command));
  // A longer tail is cut to the capacity that ReadCommandTail also applies.
  if (tail.size() > kCommandTailCapacity) tail.resize(kCommandTailCapacity);
  return tail;
}

Scenario ParseScenario(const std::string& text) {
  Scenario scenario;
  std::istringstream lines(text);
  std::string line;
  // Empty lines and comments are counted too, so the number in an error is that of the line in the
  // text.
  for (int number = 1; std::getline(lines, line); ++number) {
    const std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] == '#') continue;
    try {
      LineReader reader(trimmed);
      const std::string keyword = reader.Word();
      ReadLine(keyword, reader, scenario);
    } catch (const ScenarioError& error) {
      // The first bad line ends the parsing; no partly filled Scenario is returned.
      throw ScenarioError("line " + std::to_string(number) + ": " +
                          error.what());
    }
  }
  return scenario;
}

Scenario LoadScenario(const std::string& path) {
  std::ifstream file(path);
  if (!file) throw ScenarioError("cannot read " + path);
  std::stringstream text;
  text << file.rdbuf();
  return ParseScenario(text.str());
}

// Expects a newly made pc, because files and directories are added to what its drives already
// hold. The screen is built up in layers: fill, texts, prompt, cursor.
void SetUpMachine(const Scenario& scenario, VirtualPc& pc) {
  Screen& screen = pc.screen;
  // Mode and row count must be set before Fill, which takes the width, the memory and the number
  // of rows from them.
  screen.videoMode = scenario.videoMode;
  screen.monochromeAdapter = scenario.monochrome;
  screen.rows = scenario.rows;
  screen.Fill(scenario.fillAttr);
  for (const ScreenText& text : scenario.texts) {
    for (size_t i = 0; i < text.text.size(); ++i) {
      const int column = text.column - 1 + static_cast<int>(i);
      // Text is cut at the right edge and does not wrap: "ABC" at column 79 of 80 shows A and B.
      if (column >= screen.Columns()) break;
      screen.Put(text.row - 1, column, static_cast<uint8_t>(text.text[i]),
                 text.attr);
    }
  }
  // Comes after the texts, as they may have to scroll with the prompt, and before the cursor line,
  // which overrides the position that the painting leaves.
  if (scenario.promptRow) PaintPromptAndCommand(scenario, screen);
  if (scenario.cursor) {
    screen.cursorRow = scenario.cursor->first - 1;
    screen.cursorColumn = scenario.cursor->second - 1;
  }
  pc.keyboard.buffer.assign(scenario.keys.begin(), scenario.keys.end());
  pc.events.breakBeforeConsoleCall = scenario.breakBeforeConsoleCall;
  pc.events.divideFaultBeforeConsoleCall =
      scenario.divideFaultBeforeConsoleCall;
  pc.events.dosBreakBeforeDosCall = scenario.dosBreakBeforeDosCall;

  // Drive C is there in any case; adding the same letter again changes nothing.
  AddDrive(pc, 'C');
  AddDrive(pc, scenario.currentDrive);
  pc.dos.currentDrive = scenario.currentDrive;
  // The order of the lines becomes the order in the directories. A file line makes missing parents
  // with attribute 0, and a later dir line leaves them so; a directory with attributes therefore
  // has to be named before its contents.
  for (const ScenarioEntry& entry : scenario.entries) {
    if (entry.directory) {
      AddDirectory(pc, entry.path, entry.attribute);
    } else {
      AddFile(pc, entry.path, entry.attribute);
    }
  }
  for (const auto& [letter, directory] : scenario.currentDirectories) {
    // Gives the drive a root even if no entry named it. The current directory itself is only
    // recorded, not made.
    AddDrive(pc, letter);
    pc.dos.drives[letter].currentDirectory = directory;
  }
  for (const char letter : scenario.notReadyDrives) {
    AddDrive(pc, letter);
    pc.dos.drives[letter].notReady = true;
  }
  // Path faults are kept in maps, so a later line for the same path replaces the earlier one. Call
  // faults are a list and may name the same kind of call several times.
  for (const DeletionFault& fault : scenario.deletionFaults)
    pc.dos.deletionFaults[fault.path] = fault.code;
  for (const SearchFault& fault : scenario.searchFaults)
    pc.dos.searchFaults[fault.directory] = fault.code;
  pc.dos.callFaults = scenario.callFaults;
  pc.dos.commandTail = scenario.CommandTail();
}

}  // namespace sim
