// Runs one scenario on the virtual PC and vume.exe on a Windows console
// (under Wine) over a drive made from the scenario's drive C:, and
// compares what the two runs left: every cell of the screen, characters
// and attributes, the exit status and the files left. The console is
// painted as the PC's screen stood when the command was typed, and the
// scenario's keys are typed ahead into it before vume.exe starts.
//   vume-console-compare VUME.EXE SCENARIO [--ctrl-event] [--show]
// Exit status: 0 same, 1 different, 2 harness error, 77 a scenario the
// console cannot run. --ctrl-event raises a Ctrl-C console event once the
// run waits for a key (the PC's Ctrl-Break during that read); --show
// prints both screens also when they agree.
#include <stdio.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "console_differences.h"
#include "console_driver.h"
#include "platform/shared/code_page_437.h"
#include "platform/sim/scenario/report.h"
#include "platform/sim/scenario/scenario.h"
#include "platform/windows/command_line/command_request.h"
#include "run/exit_path.h"
#include "staged_drive.h"
#include "test_drive.h"

namespace {
constexpr int kSame = 0;
constexpr int kDifferent = 1;
constexpr int kHarnessError = 2;
constexpr int kSkipped = 77;
constexpr DWORD kStoppedByCtrlC = 0xC000013A;
const char kWaitsForKey[] = "(waits for a key)";

// What a run left, in the form both runs can show.
struct RunResult {
  std::vector<CHAR_INFO> cells;
  std::vector<std::string> rows;        // characters, UTF-8
  std::vector<std::string> attributes;  // attribute runs, "1Fx7 17x73"
  std::string status;
  std::vector<std::string> files;
  int consoleCalls = 0;
};

std::string Hex(unsigned value, int digits) {
  char text[12];
  snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

std::string StatusText(bool ended, DWORD status) {
  if (!ended) return kWaitsForKey;
  return status > 255 ? "0x" + Hex(status, 8) : std::to_string(status);
}

std::string Utf8(uint32_t c) {
  std::string text;
  if (c < 0x80) {
    text += static_cast<char>(c);
  } else if (c < 0x800) {
    text += static_cast<char>(0xC0 | (c >> 6));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    text += static_cast<char>(0xE0 | (c >> 12));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
  return text;
}

wchar_t Glyph(uint8_t code) {
  char utf8[4];
  const int length = CodePage437ToUtf8(code, utf8);
  uint32_t codePoint = code;
  DecodeUtf8(std::string_view(utf8, length), 0, codePoint);
  return static_cast<wchar_t>(codePoint);
}

std::wstring Wide(const std::string& cp437) {
  std::wstring wide;
  for (const char c : cp437) wide += Glyph(static_cast<uint8_t>(c));
  return wide;
}

std::string Cp437(const std::wstring& wide) {
  std::string text;
  for (const wchar_t c : wide) {
    uint8_t code = '?';
    UnicodeToCodePage437(c, &code);
    text += static_cast<char>(code);
  }
  return text;
}

std::string Upper(std::string text) {
  for (char& c : text) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
  return text;
}

// The cells of a PC screen as a console holds them.
std::vector<CHAR_INFO> CellsOf(const sim::Screen& screen) {
  std::vector<CHAR_INFO> cells;
  for (int row = 0; row < screen.rows; ++row) {
    for (int column = 0; column < screen.Columns(); ++column) {
      CHAR_INFO cell;
      cell.Char.UnicodeChar = Glyph(screen.CharAt(row, column));
      cell.Attributes = screen.AttrAt(row, column);
      cells.push_back(cell);
    }
  }
  return cells;
}

RunResult FromCells(const std::vector<CHAR_INFO>& cells, int columns) {
  RunResult result;
  result.cells = cells;
  for (size_t start = 0; start < cells.size(); start += columns) {
    std::string text, runs;
    size_t keep = 0;
    for (int column = 0; column < columns; ++column) {
      const CHAR_INFO& cell = cells[start + column];
      const wchar_t c = cell.Char.UnicodeChar;
      text += Utf8(c == 0 ? L' ' : c);
      if (c != L' ' && c != 0) keep = text.size();
    }
    text.resize(keep);
    for (int column = 0; column < columns;) {
      const WORD attr = cells[start + column].Attributes & 0xFF;
      int length = 0;
      while (column < columns &&
             (cells[start + column].Attributes & 0xFF) == attr) {
        ++column;
        ++length;
      }
      if (!runs.empty()) runs += ' ';
      runs += Hex(attr, 2) + "x" + std::to_string(length);
    }
    result.rows.push_back(text);
    result.attributes.push_back(runs);
  }
  return result;
}

RunResult FromScreen(const sim::Screen& screen) {
  return FromCells(CellsOf(screen), screen.Columns());
}

std::vector<std::string> SplitWords(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream stream(text);
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

// The words as typed, the scenario's drive C: on the test's drive.
std::vector<std::wstring> Words(const sim::Scenario& scenario, wchar_t letter) {
  std::vector<std::wstring> words;
  std::istringstream tail(scenario.CommandTail());
  for (std::string word; tail >> word;) {
    std::wstring wide = Wide(word);
    if (wide.size() >= 2 && (wide[0] == L'C' || wide[0] == L'c') &&
        wide[1] == L':')
      wide[0] = letter;
    words.push_back(wide);
  }
  return words;
}

bool IsDirectory(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::wstring FullPath(const std::wstring& typed) {
  wchar_t full[4096];
  const DWORD length = GetFullPathNameW(typed.empty() ? L"." : typed.c_str(),
                                        4096, full, nullptr);
  return length > 0 && length < 4096 ? std::wstring(full, length) : typed;
}

// Files left: those staged, less those the run deleted (named under the
// drive C: the run had, whose root is driveRoot on the staged drive).
std::vector<std::string> FilesLeft(const std::vector<std::string>& staged,
                                   const std::vector<std::string>& deleted,
                                   const std::string& driveRoot) {
  std::vector<std::string> left;
  for (const std::string& line : staged) {
    const std::string path = line.substr(0, line.find(' '));
    bool gone = false;
    for (const std::string& dosPath : deleted)
      gone = gone || driveRoot + dosPath.substr(2) == path;
    if (!gone) left.push_back(line);
  }
  return left;
}

// The screen a run starts from: the PC's, as its console start leaves
// it, with the colour under the cursor current.
std::unique_ptr<sim::VirtualPc> StartPc(const sim::Scenario& scenario) {
  auto pc = std::make_unique<sim::VirtualPc>();
  sim::SetUpMachine(scenario, *pc);
  sim::Screen& screen = pc->screen;
  screen.textAttr = screen.AttrAt(screen.cursorRow, screen.cursorColumn) & 0x7F;
  return pc;
}

RunResult Refused(const sim::Screen& startScreen, const std::wstring& refusal,
                  const std::vector<std::string>& staged) {
  sim::Screen screen = startScreen;
  for (const char c : "vume: " + Cp437(refusal) + "\r\n")
    if (c != '\0') screen.Teletype(static_cast<uint8_t>(c));
  printf("known difference applied: a command line refused before the start\n");
  RunResult result = FromScreen(screen);
  result.status = "3";
  result.files = staged;
  return result;
}

// The virtual PC's run of the request vume.exe's core gets.
RunResult RunOnVirtualPc(const sim::Scenario& scenario,
                         const windows::CommandRequest& request,
                         const std::wstring& root,
                         const std::vector<std::string>& staged,
                         int breakBeforeConsoleCall = 0) {
  const std::wstring full = FullPath(request.startDirectory);
  std::wstring shown = full;
  while (shown.size() > 1 && shown.back() == L'\\') shown.pop_back();
  // The start as a DOS path of the staged drive C:.
  const std::string start =
      "C:" + Upper(Cp437(shown.substr(std::min<size_t>(2, shown.size()))));
  const bool exists = IsDirectory(full) && (full.size() >= root.size() - 1) &&
                      towupper(full[0]) == towupper(root[0]);
  auto pc = StartPc(wintest::MovedDrive(scenario, start));
  pc->dos.commandTail = request.tail;
  if (!exists) pc->dos.drives['C'].notReady = true;
  const std::string shownStart = Cp437(shown);
  pc->showPath = [shownStart](const std::string& dosPath) {
    return shownStart + dosPath.substr(2);
  };
  pc->holdPathRows = false;
  pc->events.breakBeforeConsoleCall = breakBeforeConsoleCall;
  printf("known difference applied: drive C: is the start directory, %s\n",
         shownStart.c_str());
  if (SplitWords(scenario.CommandTail()) != SplitWords(request.tail)) {
    printf(
        "known difference applied: the command line read the Windows way, "
        "as \"%s\"\n",
        request.tail.c_str());
  }
  const sim::Outcome outcome = sim::RunProgram(*pc);
  if (request.action == windows::CommandRequest::Action::kHelp &&
      wintest::AddWindowsHelp(*pc, outcome))
    printf("known difference applied: the Windows help below the usage\n");
  const bool stopped = outcome.ended && StoppedByUser();
  if (stopped) printf("known difference applied: stopped by Ctrl-C\n");
  RunResult result = FromScreen(pc->screen);
  result.status =
      StatusText(outcome.ended, stopped ? kStoppedByCtrlC : outcome.status);
  result.files = FilesLeft(staged, pc->dos.deletedPaths, start);
  result.consoleCalls = outcome.consoleCalls;
  return result;
}

void PrintLines(const char* title, const std::vector<std::string>& expected,
                const std::vector<std::string>& actual) {
  printf("%s (lines marked * differ; first the virtual PC, then vume.exe):\n",
         title);
  for (size_t i = 0; i < expected.size() || i < actual.size(); ++i) {
    const std::string a = i < expected.size() ? expected[i] : "(none)";
    const std::string b = i < actual.size() ? actual[i] : "(none)";
    if (a == b) {
      printf("  |%s\n", a.c_str());
    } else {
      printf("* |%s\n* |%s\n", a.c_str(), b.c_str());
    }
  }
}

int Compare(const std::wstring& program, const std::string& path, bool show,
            bool ctrlEvent) {
  const sim::Scenario scenario = sim::LoadScenario(path);
  const std::string why = wintest::WhyNotComparable(scenario);
  if (!why.empty()) {
    printf("%s: not run on the console: %s\n", path.c_str(), why.c_str());
    return kSkipped;
  }
  const wintest::TestDrive drive =
      wintest::DriveFromEnvironment("VUME_TEST_DRIVE");
  const std::wstring root = drive.Root();
  wintest::StageDrive(scenario, root);
  const sim::Scenario ordered = wintest::InHostOrder(scenario, root);
  const std::vector<std::string> staged = wintest::HostFilesLeft(root);

  // vume.exe runs where the PC's command was typed: the current directory
  // of drive C:.
  const auto current = scenario.currentDirectories.find('C');
  std::wstring directory = root;
  if (current != scenario.currentDirectories.end())
    directory += Wide(current->second);
  SetCurrentDirectoryW(directory.c_str());
  const std::vector<std::wstring> words = Words(scenario, drive.letter);
  const windows::CommandRequest request =
      windows::ReadCommandWords(words, IsDirectory);

  const auto startPc = StartPc(ordered);
  const sim::Screen& startScreen = startPc->screen;
  RunResult expected =
      request.action == windows::CommandRequest::Action::kRefuse
          ? Refused(startScreen, request.refusal, staged)
          : RunOnVirtualPc(ordered, request, root, staged);
  // A Ctrl-C event while the run waits for a key: on the PC, a Ctrl-Break
  // pressed during that key read.
  std::vector<CHAR_INFO> waiting;
  if (ctrlEvent) {
    if (expected.status != kWaitsForKey) {
      printf("%s: the run never waits for a key\n", path.c_str());
      return kHarnessError;
    }
    waiting = expected.cells;
    expected =
        RunOnVirtualPc(ordered, request, root, staged, expected.consoleCalls);
  }

  wintest::ConsoleJob job;
  job.columns = startScreen.Columns();
  job.rows = startScreen.rows;
  job.cells = CellsOf(startScreen);
  job.cursorRow = startScreen.cursorRow;
  job.cursorColumn = startScreen.cursorColumn;
  job.attribute = startScreen.textAttr;
  job.keys = ordered.keys;
  job.program = program;
  job.commandLine = L"vume";
  for (const std::wstring& word : words) job.commandLine += L" " + word;
  job.directory = directory;
  job.waitsForKey = ctrlEvent || expected.status == kWaitsForKey;
  job.expected = ctrlEvent ? waiting : expected.cells;
  job.ctrlEventWhenWaiting = ctrlEvent;
  SetCurrentDirectoryW(L"C:\\");
  const wintest::ConsoleResult console = wintest::RunInConsole(job);
  RunResult actual = FromCells(console.cells, job.columns);
  actual.status = StatusText(console.ended, console.status);
  actual.files = wintest::HostFilesLeft(root);

  const bool same = expected.rows == actual.rows &&
                    expected.attributes == actual.attributes &&
                    expected.status == actual.status &&
                    expected.files == actual.files;
  printf("%s: vume.exe on the console and the virtual PC %s\n", path.c_str(),
         same ? "agree" : "differ");
  if (!same || show) {
    PrintLines("screen rows", expected.rows, actual.rows);
    PrintLines("attributes", expected.attributes, actual.attributes);
    PrintLines("exit status", {expected.status}, {actual.status});
    PrintLines("files left", expected.files, actual.files);
  }
  return same ? kSame : kDifferent;
}
}  // namespace

int main(int argc, char** argv) {
  if (wintest::DriveConsoleIfAsked(argc, argv)) return 0;
  std::vector<std::string> arguments(argv + 1, argv + argc);
  const bool show = !arguments.empty() && arguments.back() == "--show";
  if (show) arguments.pop_back();
  const bool ctrlEvent =
      !arguments.empty() && arguments.back() == "--ctrl-event";
  if (ctrlEvent) arguments.pop_back();
  if (arguments.size() != 2) {
    fprintf(stderr, "usage: %s VUME.EXE SCENARIO [--ctrl-event] [--show]\n",
            argv[0]);
    return kHarnessError;
  }
  try {
    std::wstring program(arguments[0].begin(), arguments[0].end());
    std::replace(program.begin(), program.end(), L'/', L'\\');
    return Compare(program, arguments[1], show, ctrlEvent);
  } catch (const std::exception& error) {
    fprintf(stderr, "%s: %s\n", arguments[1].c_str(), error.what());
    return kHarnessError;
  }
}
