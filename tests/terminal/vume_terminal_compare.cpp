// Runs one scenario on the virtual PC and the terminal build (vume) in a
// tmux pane over a temporary tree made from the scenario's drive C:, and
// compares what the two runs left: the characters of every screen row,
// the exit status and the files left. The pane is drawn as the PC's screen
// stood when the command was typed, and the scenario's keys are typed
// ahead into it before vume starts.
//   vume-terminal-compare [--keep] SCENARIO
// Exit status: 0 same, 1 different, 2 harness error, 77 a scenario the
// terminal cannot run (or no tmux). --keep leaves the temporary tree.
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/code_page_437.h"
#include "platform/sim/report.h"
#include "platform/sim/scenario.h"
#include "staged_tree.h"
#include "terminal_differences.h"
#include "terminal_eligibility.h"
#include "terminal_keystrokes.h"
#include "tmux_session.h"

namespace {
constexpr int kSame = 0;
constexpr int kDifferent = 1;
constexpr int kHarnessError = 2;
constexpr int kSkipped = 77;
constexpr auto kPatience = std::chrono::seconds(10);
// Longer than the terminal build waits to tell Esc from the start of a
// key's sequence.
constexpr auto kEscapeSettle = std::chrono::milliseconds(150);

struct RunResult {
  std::vector<std::string> rows;
  std::string status;
  std::vector<std::string> files;
};

template <typename Condition>
bool WaitUntil(Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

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

// The words a shell would hand vume for the command tail, taken as typed
// (no pattern expanded): the PC hands the program the tail as it is.
std::vector<std::string> Arguments(const sim::Scenario& scenario) {
  std::vector<std::string> words;
  std::istringstream tail(scenario.CommandTail());
  std::string word;
  while (tail >> word) {
    std::string utf8;
    for (const char code : word) {
      char bytes[4];
      utf8.append(bytes, CodePage437ToUtf8(static_cast<uint8_t>(code), bytes));
    }
    words.push_back(utf8);
  }
  return words;
}

// Bytes waiting to be read on the pane's terminal.
int BytesWaiting(const std::string& tty) {
  const int fd = open(tty.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return -1;
  int waiting = -1;
  if (ioctl(fd, FIONREAD, &waiting) != 0) waiting = -1;
  close(fd);
  return waiting;
}

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// Types the keys: the first burst ahead of vume's start, each later one
// once vume has read everything before it.
void TypeKeys(TmuxRun& run, const std::vector<std::string>& bursts,
              const std::string& state) {
  const std::string tty = run.PaneTty();
  const std::string first = bursts.empty() ? "" : bursts[0];
  if (!first.empty()) run.Send(first);
  if (!WaitUntil(
          [&] { return BytesWaiting(tty) == static_cast<int>(first.size()); }))
    throw std::runtime_error("the keys typed ahead never reached the pane");
  std::ofstream(state + "/go");
  for (size_t i = 1; i < bursts.size(); ++i) {
    WaitUntil(
        [&] { return BytesWaiting(tty) == 0 || Exists(state + "/status"); });
    std::this_thread::sleep_for(kEscapeSettle);
    run.Send(bursts[i]);
  }
}

RunResult RunInTerminal(const sim::Scenario& scenario,
                        const sim::Screen& startScreen,
                        const std::string& drive, const std::string& state) {
  std::ofstream(state + "/start-screen") << StartScreenBytes(startScreen);
  // Keys typed ahead stay bytes until vume reads them, as its own terminal
  // mode would leave them: no echo, no signal keys, no flow control.
  TmuxRun::Options options;
  options.arguments = Arguments(scenario);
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
  TypeKeys(run, terminal::KeyBursts(scenario.keys), state);
  if (!run.WaitForEnd())
    throw std::runtime_error("vume did not end:\n" + run.Screen());
  RunResult result;
  std::istringstream screen(run.Screen());
  for (std::string row; std::getline(screen, row);) result.rows.push_back(row);
  result.rows.resize(startScreen.rows);
  result.status = run.ExitStatus();
  if (run.SettingsAfter() != run.SettingsBefore())
    result.status += " (terminal settings not restored)";
  result.files = terminal::HostFilesLeft(drive);
  return result;
}

void PrintLines(const char* title, const std::vector<std::string>& expected,
                const std::vector<std::string>& actual) {
  printf("%s (lines marked * differ; first the virtual PC, then vume):\n",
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

int Compare(const std::string& path, bool keep) {
  const sim::Scenario scenario = sim::LoadScenario(path);
  const std::string why = terminal::WhyNotComparable(scenario);
  if (!why.empty()) {
    printf("%s: not run in a terminal: %s\n", path.c_str(), why.c_str());
    return kSkipped;
  }
  char pattern[] = "/tmp/vume-scenario-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
  const std::string work = pattern;
  struct Cleanup {
    std::string work;
    bool keep;
    ~Cleanup() {
      std::error_code ignored;
      if (!keep) std::filesystem::remove_all(work, ignored);
    }
  } cleanup{work, keep};
  const std::string drive = work + "/drive";
  const std::string state = work + "/state";
  std::filesystem::create_directory(drive);
  std::filesystem::create_directory(state);
  terminal::StageDrive(scenario, drive);
  const sim::Scenario ordered = terminal::InHostOrder(scenario, drive);

  auto pc = std::make_unique<sim::VirtualPc>();
  sim::SetUpMachine(ordered, *pc);
  const sim::Screen startScreen = pc->screen;
  const sim::Outcome outcome = sim::RunProgram(*pc);
  if (!outcome.ended) {
    printf(
        "%s: not run in a terminal: the run waits for a key the "
        "scenario does not type\n",
        path.c_str());
    return kSkipped;
  }
  if (terminal::AddRunSummary(*pc)) {
    printf(
        "known difference applied: the summary line after a complete "
        "walk\n");
  }
  const std::vector<std::string> rows = ScreenRows(pc->screen);
  const std::string status =
      std::to_string(terminal::TerminalStatus(ordered, *pc, outcome));
  if (status != std::to_string(outcome.status)) {
    printf(
        "known difference applied: status %s for a run stopped by "
        "Ctrl-C\n",
        status.c_str());
  }
  const std::vector<std::string> files =
      terminal::ComparableFiles(sim::ListFiles(*pc));

  const RunResult terminalRun =
      RunInTerminal(ordered, startScreen, drive, state);
  const bool same = rows == terminalRun.rows && status == terminalRun.status &&
                    files == terminalRun.files;
  printf("%s: vume in a terminal and the virtual PC %s\n", path.c_str(),
         same ? "agree" : "differ");
  if (!same || keep) {
    PrintLines("screen rows", rows, terminalRun.rows);
    PrintLines("exit status", {status}, {terminalRun.status});
    PrintLines("files left", files, terminalRun.files);
  }
  if (keep) printf("temporary tree kept: %s\n", work.c_str());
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
