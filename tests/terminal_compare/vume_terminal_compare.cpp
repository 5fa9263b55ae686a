// Runs one scenario on the virtual PC and the terminal build (vume) in a
// tmux pane over a temporary tree made from the scenario's drive C:, and
// compares what the two runs left: the characters of every screen row,
// the exit status and the files left. The pane is drawn as the PC's screen
// stood when the command was typed, and the scenario's keys are typed
// ahead into it before vume starts.
//   vume-terminal-compare [--keep] SCENARIO
// Exit status: 0 same, 1 different, 2 harness error, 77 a scenario the
// terminal cannot run (or no tmux). --keep leaves the temporary tree.
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "command_reading.h"
#include "patience.h"
#include "platform/shared/code_page_437.h"
#include "platform/sim/scenario/report.h"
#include "platform/sim/scenario/scenario.h"
#include "process_watch.h"
#include "side_by_side.h"
#include "staged_tree.h"
#include "terminal_differences.h"
#include "terminal_eligibility.h"
#include "terminal_keystrokes.h"
#include "tmux/tmux_session.h"

namespace {
using test_support::WaitUntil;

constexpr int kSame = 0;
constexpr int kDifferent = 1;
constexpr int kHarnessError = 2;
constexpr int kSkipped = 77;
const char kWaitsForKey[] = "(waits for a key)";

// What a run left, in the form both runs can show.
struct RunResult {
  std::vector<std::string> rows;
  std::string status;  // as the shell shows it, or kWaitsForKey
  std::vector<std::string> files;
};

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

std::vector<std::string> ScreenRows(const sim::Screen& screen) {
  std::vector<std::string> rows;
  for (int row = 0; row < screen.rows; ++row) {
    rows.push_back(sim::RowText(screen, row));
  }
  return rows;
}

// What draws the PC's screen on a blank terminal of its size, the cursor
// left where the PC has it.
std::string StartScreenBytes(const sim::Screen& screen) {
  std::string bytes = "\x1b[H\x1b[2J";
  const std::vector<std::string> rows = ScreenRows(screen);
  for (size_t row = 0; row < rows.size(); ++row) {
    if (!rows[row].empty()) {
      bytes += "\x1b[" + std::to_string(row + 1) + ";1H" + rows[row];
    }
  }
  return bytes + "\x1b[" + std::to_string(screen.cursorRow + 1) + ";" +
         std::to_string(screen.cursorColumn + 1) + "H";
}

// The words a shell hands vume for the command tail, taken as typed (no
// pattern expanded, as if quoted): the PC hands the program the tail as
// it is.
std::vector<std::string> Arguments(const sim::Scenario& scenario) {
  std::vector<std::string> words;
  std::istringstream tail(scenario.CommandTail());
  for (std::string word; tail >> word;) {
    std::string utf8;
    for (const char code : word) {
      char bytes[4];
      utf8.append(bytes, CodePage437ToUtf8(static_cast<uint8_t>(code), bytes));
    }
    words.push_back(utf8);
  }
  return words;
}

// ---- The virtual PC's side -------------------------------------------------

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream stream(text);
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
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
    for (const std::string& dosPath : deleted) {
      gone = gone || driveRoot + dosPath.substr(2) == path;
    }
    if (!gone) left.push_back(line);
  }
  return left;
}

// A command line the terminal build refuses before it starts: the reason
// on the terminal, its status, nothing touched.
RunResult Refused(const sim::Screen& startScreen,
                  const terminal::CommandReading& reading,
                  const std::vector<std::string>& staged) {
  sim::Screen screen = startScreen;
  for (const char c : "vume: " + reading.refusal + "\r\n") {
    screen.Teletype(static_cast<uint8_t>(c));
  }
  printf(
      "known difference applied: a command line refused before the "
      "start\n");
  return {ScreenRows(screen), reading.refusalStatus, staged};
}

// The virtual PC's run of the request the terminal build's core gets,
// with the terminal build's own differences applied.
// answers: which of the keys (by position) a question read.
RunResult RunOnVirtualPc(const sim::Scenario& scenario,
                         const terminal::CommandReading& reading,
                         const std::vector<std::string>& staged,
                         std::vector<bool>& answers) {
  const sim::Scenario run =
      reading.movedTo.empty() ? scenario
                              : terminal::MovedDrive(scenario, reading.movedTo);
  auto pc = std::make_unique<sim::VirtualPc>();
  sim::SetUpMachine(run, *pc);
  if (Words(pc->dos.commandTail) != Words(reading.tail)) {
    printf(
        "known difference applied: the command line read the Linux way, "
        "as \"%s\"\n",
        reading.tail.c_str());
  }
  if (!reading.movedTo.empty()) {
    printf("known difference applied: drive C: moved to %s\n",
           reading.movedTo.c_str());
  }
  terminal::ActAsTerminalBuild(reading, *pc);
  if (terminal::CtrlCTypedAheadAsBreak(run, *pc)) {
    printf(
        "known difference applied: a Ctrl-C typed ahead ends the run at "
        "once, as Ctrl-Break\n");
  } else {
    terminal::NoteAnswerKeys(*pc, answers);
  }
  const sim::Outcome outcome = sim::RunProgram(*pc);
  if (terminal::AddRunSummary(*pc)) {
    printf("known difference applied: the summary line after the walk\n");
  }
  if (reading.help && terminal::AddLinuxHelp(*pc, outcome)) {
    printf("known difference applied: the Linux help below the usage\n");
  }
  terminal::EndAsTheTerminalBuild(*pc);
  const int status = terminal::TerminalStatus(scenario, *pc, outcome);
  if (status != outcome.status) {
    printf(
        "known difference applied: status %d for a run stopped by "
        "Ctrl-C\n",
        status);
  }
  const std::string root = reading.movedTo.empty() ? "C:" : reading.movedTo;
  return {ScreenRows(pc->screen),
          outcome.ended ? std::to_string(status) : kWaitsForKey,
          FilesLeft(staged, pc->dos.deletedPaths, root)};
}

// ---- The terminal's side ---------------------------------------------------

std::vector<std::string> PaneRows(const TmuxRun& run, int rows) {
  std::vector<std::string> result;
  std::istringstream screen(run.Screen());
  for (std::string row; std::getline(screen, row);) result.push_back(row);
  result.resize(rows);
  return result;
}

// Types the keys: the first burst ahead of vume's start, each later one
// once vume waits for a key with everything before it read (or has
// ended).
void TypeKeys(TmuxRun& run, const std::vector<std::string>& bursts,
              const std::string& state) {
  const std::string tty = run.PaneTty();
  const std::string first = bursts.empty() ? "" : bursts[0];
  if (!first.empty()) run.Send(first);
  if (!WaitUntil([&] {
        return test_support::BytesWaiting(tty) ==
               static_cast<int>(first.size());
      }))
    throw std::runtime_error("the keys typed ahead never reached the pane");
  std::ofstream(state + "/go");
  for (size_t i = 1; i < bursts.size(); ++i) {
    run.WaitForKeyWait();
    run.Send(bursts[i]);
  }
}

RunResult RunInTerminal(const std::vector<std::string>& arguments,
                        const std::vector<std::string>& bursts,
                        const sim::Screen& startScreen,
                        const RunResult& expected, const std::string& drive,
                        const std::string& state) {
  std::ofstream(state + "/start-screen") << StartScreenBytes(startScreen);
  // Keys typed ahead stay bytes until vume reads them: no echo, no signal
  // keys, no flow control. vume takes a Ctrl-C among them as its own
  // terminal mode would take it (KNOWN-DIFFERENCES, rule 11).
  TmuxRun::Options options;
  options.arguments = arguments;
  options.columns = startScreen.Columns();
  options.rows = startScreen.rows;
  const std::string s = test_support::Quoted(state);
  options.prelude =
      "stty -icanon -isig -iexten -echo -icrnl -ixon min 1\n"
      "cat " +
      s +
      "/start-screen\n"
      ": > " +
      s +
      "/ready\n"
      "while [ ! -e " +
      s + "/go ]; do sleep 0.01; done";
  TmuxRun run(drive, state, options);
  if (!WaitUntil([&] { return Exists(state + "/ready"); }))
    throw std::runtime_error("the pane never became ready:\n" + run.Screen());
  TypeKeys(run, bursts, state);
  if (expected.status == kWaitsForKey) {
    // Every key read, vume waits for the next (or has ended after all).
    run.WaitForKeyWait();
  } else {
    run.WaitForEnd();
  }
  RunResult result;
  result.rows = PaneRows(run, startScreen.rows);
  const bool ended = Exists(state + "/status");
  result.status = ended ? run.ExitStatus() : kWaitsForKey;
  if (ended && run.SettingsAfter() != run.SettingsBefore())
    result.status += " (terminal settings not restored)";
  result.files = terminal::HostFilesLeft(drive);
  return result;
}

// ---- The comparison --------------------------------------------------------

void PrintLines(const char* title, const std::vector<std::string>& expected,
                const std::vector<std::string>& actual) {
  printf("%s (lines marked * differ; first the virtual PC, then vume):\n",
         title);
  test_support::PrintSideBySide(expected, actual);
}

// A temporary folder, removed with everything in it unless kept.
struct WorkDirectory {
  std::string path;
  bool keep;
  ~WorkDirectory() {
    std::error_code ignored;
    if (!keep) std::filesystem::remove_all(path, ignored);
  }
};

int Compare(const std::string& path, bool keep) {
  const sim::Scenario scenario = sim::LoadScenario(path);
  const std::string why = terminal::WhyNotComparable(scenario);
  if (!why.empty()) {
    printf("%s: not run in a terminal: %s\n", path.c_str(), why.c_str());
    return kSkipped;
  }
  char pattern[] = "/tmp/vume-scenario-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
  const WorkDirectory work{pattern, keep};
  const std::string drive = work.path + "/drive";
  const std::string state = work.path + "/state";
  std::filesystem::create_directory(drive);
  std::filesystem::create_directory(state);
  terminal::StageDrive(scenario, drive);
  const sim::Scenario ordered = terminal::InHostOrder(scenario, drive);
  const std::vector<std::string> staged = terminal::HostFilesLeft(drive);

  auto startPc = std::make_unique<sim::VirtualPc>();
  sim::SetUpMachine(ordered, *startPc);
  const sim::Screen& startScreen = startPc->screen;
  const std::vector<std::string> arguments = Arguments(scenario);
  const terminal::CommandReading reading =
      terminal::ReadCommandLine(drive, arguments);
  std::vector<bool> answers;
  const RunResult expected =
      reading.refused ? Refused(startScreen, reading, staged)
                      : RunOnVirtualPc(ordered, reading, staged, answers);
  if (std::find(answers.begin(), answers.end(), true) != answers.end()) {
    printf(
        "known difference applied: each key a question reads is typed once "
        "vume waits at it\n");
  }
  const RunResult actual =
      RunInTerminal(arguments, terminal::KeyBursts(ordered.keys, answers),
                    startScreen, expected, drive, state);

  const bool same = expected.rows == actual.rows &&
                    expected.status == actual.status &&
                    expected.files == actual.files;
  printf("%s: vume in a terminal and the virtual PC %s\n", path.c_str(),
         same ? "agree" : "differ");
  if (!same || keep) {
    PrintLines("screen rows", expected.rows, actual.rows);
    PrintLines("exit status", {expected.status}, {actual.status});
    PrintLines("files left", expected.files, actual.files);
  }
  if (keep) printf("temporary tree kept: %s\n", work.path.c_str());
  return same ? kSame : kDifferent;
}
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  const bool keep = !arguments.empty() && arguments[0] == "--keep";
  if (keep) arguments.erase(arguments.begin());
  if (arguments.size() != 1) {
    fprintf(stderr, "usage: %s [--keep] SCENARIO\n", argv[0]);
    return kHarnessError;
  }
  if (std::string(TMUX_PROGRAM).empty()) {
    printf(
        "%s: not run in a terminal: tmux was not found when the build "
        "was configured\n",
        arguments[0].c_str());
    return kSkipped;
  }
  try {
    return Compare(arguments[0], keep);
  } catch (const std::exception& error) {
    fprintf(stderr, "%s: %s\n", arguments[0].c_str(), error.what());
    return kHarnessError;
  }
}
