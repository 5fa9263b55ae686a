// Runs one scenario on the virtual PC and VUME.COM in DOSBox, and compares
// what the two runs left: every screen cell with its attribute, the way the
// process ended with its errorlevel, the keys left and the files left.
//   vume-dosbox-compare [--keep] SCENARIO VUME.COM HELPER-DIRECTORY
//   vume-dosbox-compare --sweep EVENT K/M SCENARIO VUME.COM HELPER-DIRECTORY
// HELPER-DIRECTORY holds KEYS.COM, EVENT.COM, PAINT.COM and SCRDUMP.COM.
// A sweep compares one run per call of the scenario's own run, the event
// (break, divide-fault or dos-break, as in a scenario) raised at that call
// (console calls for the first two, DOS calls for the last); K/M takes
// every Mth call from the Kth, so that a sweep can be split over tests.
// Exit status: 0 same, 1 different, 2 harness error, 77 skipped (a scenario
// DOSBox cannot reproduce, or dosbox, mkfs.fat or mtools missing). Each
// run's work directory is removed however the run went; --keep leaves it
// for a look.
#include <stdio.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "comparable_report.h"
#include "dosbox_limits.h"
#include "dosbox_session.h"
#include "event_timing.h"
#include "floppy_image.h"
#include "host_tools.h"
#include "known_differences.h"
#include "platform/sim/scenario/scenario.h"
#include "screen_file.h"
#include "side_by_side.h"

namespace {
constexpr int kSkipped = 77;
// KEYS.COM's empty-keyboard trap ends a program that would wait with this.
constexpr uint8_t kWaitedStatus = 0xEE;
const char* const kHelpers[] = {"KEYS.COM", "EVENT.COM", "PAINT.COM",
                                "SCRDUMP.COM"};

struct DosPrograms {
  std::string vume;
  std::string helperDirectory;
  dosbox::HostTools host;
};

// A fresh vume-dosbox-* folder in the temporary folder, removed when the
// comparison ends, also by an exception, unless kept.
class WorkDirectory {
 public:
  explicit WorkDirectory(bool keep) : keep_(keep) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vume-dosbox-XXXXXX")
            .string();
    if (mkdtemp(pattern.data()) == nullptr)
      throw std::runtime_error("cannot make a folder like " + pattern);
    path_ = pattern;
  }
  WorkDirectory(const WorkDirectory&) = delete;
  WorkDirectory& operator=(const WorkDirectory&) = delete;
  ~WorkDirectory() {
    if (keep_) {
      printf("work directory kept: %s\n", path_.c_str());
    } else {
      std::error_code ignored;
      std::filesystem::remove_all(path_, ignored);
    }
  }
  const std::string& path() const { return path_; }

 private:
  bool keep_;
  std::string path_;
};

void CopyAs(const std::string& file, const std::string& directory,
            const std::string& name) {
  std::filesystem::copy_file(file, std::filesystem::path(directory) / name);
}

struct CallCounts {
  std::vector<sim::ConsoleUse> consoleUses;
  int dosCalls = 0;
};

dosbox::RunResult RunOnVirtualPc(const sim::Scenario& scenario,
                                 CallCounts& calls) {
  auto pc = std::make_unique<sim::VirtualPc>();
  sim::SetUpMachine(scenario, *pc);
  const sim::Outcome outcome = sim::RunProgram(*pc);
  calls.consoleUses = pc->consoleUses;
  calls.dosCalls = pc->dos.totalCalls;
  dosbox::RunResult result;
  result.screen = pc->screen;
  result.ended = outcome.ended;
  result.exitStatus = outcome.status;
  result.waitedOnEmptyKeyboard = outcome.waitedOnEmptyKeyboard;
  result.keysLeft.assign(pc->keyboard.buffer.begin(),
                         pc->keyboard.buffer.end());
  result.filesLeft = sim::ListFiles(*pc);
  return result;
}

dosbox::RunResult RunInDosbox(const sim::Scenario& scenario,
                              const DosPrograms& programs,
                              const std::string& events,
                              const std::string& work) {
  // The machine as the virtual PC would start: its start screen and its
  // drives, built by the same code.
  auto pc = std::make_unique<sim::VirtualPc>();
  sim::SetUpMachine(scenario, *pc);
  dosbox::Session session;
  session.dosboxProgram = programs.host.dosbox;
  session.workDirectory = work;
  session.monochromeAdapter = scenario.monochrome;
  for (const auto& [letter, drive] : pc->dos.drives) {
    const std::string image = work + "/" + std::string(1, letter) + ".img";
    dosbox::MakeFloppyImage(drive, image, programs.host.mkfsFat);
    session.floppyImages[letter] = image;
    if (!drive.currentDirectory.empty())
      session.currentDirectories[letter] = drive.currentDirectory;
  }
  session.currentDrive = scenario.currentDrive;
  session.keys = scenario.keys;
  session.events = events;
  session.command = scenario.command;
  CopyAs(programs.vume, work, "VUME.COM");
  for (const char* helper : kHelpers)
    CopyAs(programs.helperDirectory + "/" + helper, work, helper);
  dosbox::WriteStartScreen(pc->screen, work + "/START.DAT");
  dosbox::RunDosbox(session);

  const dosbox::ScreenDump dump =
      dosbox::ReadScreenDump(work + "/END.DAT", scenario.monochrome);
  dosbox::RunResult result;
  result.screen = dump.screen;
  std::vector<std::string> paths;
  for (const sim::ScenarioEntry& entry : scenario.entries)
    paths.push_back(entry.path);
  if (dosbox::UndoTrailingDots(result.screen,
                               dosbox::NamesWithoutExtension(paths)) > 0)
    printf(
        "known difference undone: names without extension shown "
        "with a trailing dot\n");
  const int errorlevel = dosbox::ReadErrorlevel(session);
  result.waitedOnEmptyKeyboard = errorlevel == kWaitedStatus;
  result.ended = !result.waitedOnEmptyKeyboard;
  result.exitStatus = result.ended ? static_cast<uint8_t>(errorlevel) : 0;
  result.keysLeft = dump.keysLeft;
  for (const auto& [letter, image] : session.floppyImages) {
    for (const std::string& line : dosbox::ListFloppyImage(image, letter))
      result.filesLeft.push_back(line);
  }
  return result;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  std::string line;
  while (std::getline(stream, line)) lines.push_back(line);
  return lines;
}

// Both reports side by side, each line that differs marked.
void PrintDifferences(const std::string& virtualPc, const std::string& dosbox) {
  printf("Lines marked * differ (first: virtual PC, second: DOSBox).\n");
  test_support::PrintSideBySide(Lines(virtualPc), Lines(dosbox));
}

enum Verdict { kSame = 0, kDifferent = 1 };

// One scenario on both machines; the report goes to standard output.
// Returns kSkipped when an armed event cannot be timed in DOSBox.
int CompareRuns(const sim::Scenario& scenario, const std::string& label,
                const DosPrograms& programs, bool keep) {
  CallCounts calls;
  const std::string expected =
      dosbox::FormatComparableReport(RunOnVirtualPc(scenario, calls));
  const dosbox::EventTiming timing =
      dosbox::TimeEvents(scenario, calls.consoleUses);
  if (!timing.whyNot.empty()) {
    printf("%s: not run in DOSBox: %s\n", label.c_str(), timing.whyNot.c_str());
    return kSkipped;
  }
  const WorkDirectory work(keep);
  const std::string actual = dosbox::FormatComparableReport(
      RunInDosbox(scenario, programs, timing.arguments, work.path()));
  const bool same = expected == actual;
  if (same) {
    printf("%s: DOSBox and the virtual PC agree\n", label.c_str());
    if (keep) printf("%s", actual.c_str());
  } else {
    printf("%s: DOSBox and the virtual PC differ\n", label.c_str());
    PrintDifferences(expected, actual);
    if (!keep) printf("--keep leaves the work directory for a look\n");
  }
  return same ? kSame : kDifferent;
}

sim::Scenario LoadReproducible(const std::string& scenarioPath) {
  const sim::Scenario scenario = sim::LoadScenario(scenarioPath);
  const std::string why = dosbox::WhyNotReproducible(scenario);
  if (!why.empty()) {
    printf("%s: not run in DOSBox: %s\n", scenarioPath.c_str(), why.c_str());
    exit(kSkipped);
  }
  return scenario;
}

int Compare(const std::string& scenarioPath, const DosPrograms& programs,
            bool keep) {
  return CompareRuns(LoadReproducible(scenarioPath), scenarioPath, programs,
                     keep);
}

// The scenario's field that arms event, and what it counts.
int* EventField(const std::string& event, sim::Scenario& scenario,
                bool& countsDosCalls) {
  countsDosCalls = event == "dos-break";
  if (event == "break") return &scenario.breakBeforeConsoleCall;
  if (event == "divide-fault") return &scenario.divideFaultBeforeConsoleCall;
  if (countsDosCalls) return &scenario.dosBreakBeforeDosCall;
  throw std::runtime_error("--sweep wants break, divide-fault or dos-break");
}

// The event at every call of the run in turn, K/M of them.
int Sweep(const std::string& event, const std::string& share,
          const std::string& scenarioPath, const DosPrograms& programs) {
  int first = 0;
  int every = 0;
  if (sscanf(share.c_str(), "%d/%d", &first, &every) != 2 || first < 1 ||
      every < first)
    throw std::runtime_error("--sweep wants K/M, 1 <= K <= M");
  sim::Scenario scenario = LoadReproducible(scenarioPath);
  bool countsDosCalls = false;
  int* armedAt = EventField(event, scenario, countsDosCalls);
  CallCounts counts;
  RunOnVirtualPc(scenario, counts);
  const int calls = countsDosCalls
                        ? counts.dosCalls
                        : dosbox::ConsoleCallCount(counts.consoleUses);
  const auto start = std::chrono::steady_clock::now();
  int compared = 0, differed = 0, untimed = 0;
  for (int call = first; call <= calls; call += every) {
    *armedAt = call;
    const std::string label =
        scenarioPath + " with " + event + " " + std::to_string(call);
    const int verdict = CompareRuns(scenario, label, programs, false);
    if (verdict == kSkipped) {
      ++untimed;
    } else {
      ++compared;
      differed += verdict == kDifferent;
    }
  }
  const std::chrono::duration<double> took =
      std::chrono::steady_clock::now() - start;
  printf(
      "%s sweep %s of %d %s calls: %d compared, %d differ, %d not "
      "timeable, %.1f s\n",
      event.c_str(), share.c_str(), calls, countsDosCalls ? "DOS" : "console",
      compared, differed, untimed, took.count());
  return differed == 0 ? kSame : kDifferent;
}
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  bool keep = false;
  std::string sweepEvent;
  std::string sweepShare;
  if (!arguments.empty() && arguments[0] == "--keep") {
    keep = true;
    arguments.erase(arguments.begin());
  } else if (arguments.size() > 2 && arguments[0] == "--sweep") {
    sweepEvent = arguments[1];
    sweepShare = arguments[2];
    arguments.erase(arguments.begin(), arguments.begin() + 3);
  }
  if (arguments.size() != 3) {
    fprintf(stderr,
            "usage: %s [--keep | --sweep EVENT K/M] SCENARIO VUME.COM "
            "HELPER-DIRECTORY\n",
            argv[0]);
    return 2;
  }
  try {
    const DosPrograms programs = {arguments[1], arguments[2],
                                  dosbox::FindHostTools()};
    if (!programs.host.whyNot.empty()) {
      printf("%s: not run in DOSBox: %s\n", arguments[0].c_str(),
             programs.host.whyNot.c_str());
      return kSkipped;
    }
    if (!sweepEvent.empty())
      return Sweep(sweepEvent, sweepShare, arguments[0], programs);
    return Compare(arguments[0], programs, keep);
  } catch (const std::exception& error) {
    fprintf(stderr, "%s: %s\n", arguments[0].c_str(), error.what());
    return 2;
  }
}
