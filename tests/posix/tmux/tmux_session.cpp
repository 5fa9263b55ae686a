#include "tmux/tmux_session.h"

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "patience.h"
#include "process_watch.h"

namespace {
using test_support::WaitUntil;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  std::string content = text.str();
  while (!content.empty() && content.back() == '\n') content.pop_back();
  return content;
}

// The pane's script: settings before, the program under its own pid (so
// signals reach it), its status, settings after; then the pane stays. Job
// control puts the program in a process group of its own, as a shell at a
// prompt does, so that SIGTSTP stops it; a stopped run is brought back
// with fg once the test asks for it. A program that ends by SIGINT or
// SIGQUIT would make the script end itself as well; the trap keeps it (the
// program still starts with the default actions).
// line, a blank and word. (Not line += " " + word: g++ 12 at -O3 warns
// wrongly, -Wrestrict, about the insert that operator+ makes of it.)
void AddWord(std::string& line, const std::string& word) {
  line += ' ';
  line += word;
}

std::string Script(const std::string& drive, const std::string& state,
                   const TmuxRun::Options& options) {
  std::string program = "env -u NO_COLOR";
  for (const std::string& name : options.unset) AddWord(program, "-u " + name);
  program += " LC_ALL=C.UTF-8";
  for (const std::string& setting : options.environment)
    AddWord(program, Quoted(setting));
  if (!options.launcher.empty()) AddWord(program, options.launcher);
  AddWord(program, Quoted(options.program));
  for (const std::string& argument : options.arguments)
    AddWord(program, Quoted(argument));
  const std::string s = Quoted(state);
  return "set -m\n"
         "trap : INT QUIT\n"
         "cd " +
         Quoted(drive) + " || exit 1\n" + options.prelude + "\n" +
         "stty -g > " + s + "/before\n" +
         "sh -c 'echo $$ > \"$0\"/pid; exec \"$@\"' " + s + " " + program +
         " " + options.redirect + "\n" +
         "status=$?\n"
         "while [ $status -eq 148 ]; do\n"
         "  while [ ! -e " +
         s +
         "/resume ]; do sleep 0.05; done\n"
         "  rm " +
         s +
         "/resume\n"
         "  fg > /dev/null\n"
         "  status=$?\n"
         "done\n"
         "echo $status > " +
         s + "/status.new\n" + "stty -g > " + s + "/after\n" + "mv " + s +
         "/status.new " + s + "/status\n" + "exec sleep 600\n";
}

// A server of its own for every run: a server being shut down must never
// take the next run's commands.
std::string NewSocketName() {
  static int runs = 0;
  return "vume-test-" + std::to_string(getpid()) + "-" + std::to_string(++runs);
}
}  // namespace

TmuxRun::TmuxRun(const std::string& drive, const std::string& stateDirectory,
                 const Options& options)
    : socket_(NewSocketName()), state_(stateDirectory) {
  const std::string script = state_ + "/run.sh";
  std::ofstream(script) << Script(drive, state_, options);
  // The style is in place before the pane's program starts.
  const std::string style = options.paneStyle.empty()
                                ? ""
                                : "start-server \\; set -g window-style " +
                                      Quoted(options.paneStyle) + " \\; ";
  Tmux(style + "new-session -d -x " + std::to_string(options.columns) + " -y " +
       std::to_string(options.rows) + " " + Quoted("bash " + Quoted(script)));
}

TmuxRun::~TmuxRun() { Tmux("kill-server"); }

std::string TmuxRun::Tmux(const std::string& arguments) const {
  return RunAndRead(std::string(TMUX_PROGRAM) + " -L " + socket_ +
                    " -f /dev/null " + arguments + " 2>&1");
}

std::string TmuxRun::State(const std::string& name) const {
  return ReadFile(state_ + "/" + name);
}

void TmuxRun::Press(const std::vector<std::string>& keys) {
  std::string names;
  for (const std::string& key : keys) AddWord(names, Quoted(key));
  Tmux("send-keys -t 0" + names);
}

void TmuxRun::Send(const std::string& bytes) {
  std::string hex;
  for (const char byte : bytes) {
    char digits[4];
    snprintf(digits, sizeof digits, " %02x", static_cast<unsigned char>(byte));
    hex += digits;
  }
  Tmux("send-keys -t 0 -H" + hex);
}

std::string TmuxRun::Screen() const { return Tmux("capture-pane -p -t 0"); }

std::string TmuxRun::ColouredScreen() const {
  return Tmux("capture-pane -p -e -t 0");
}

bool TmuxRun::WaitForScreen(const std::string& text) const {
  return WaitUntil([&] { return Screen().find(text) != std::string::npos; });
}

bool TmuxRun::WaitForEnd() const {
  return WaitUntil(
      [&] { return access((state_ + "/status").c_str(), F_OK) == 0; });
}

bool TmuxRun::WaitForKeyWait() const {
  const pid_t pid = ProgramPid();
  // Asked of tmux after the keys it was handed: they have gone out to the
  // pane's terminal by now.
  const std::string tty = PaneTty();
  bool ended = false;
  const bool came = WaitUntil([&] {
    ended = access((state_ + "/status").c_str(), F_OK) == 0;
    // Nothing left to read, then the program blocked for more: in this
    // order, as bytes arriving in between would wake it.
    return ended || (test_support::BytesWaiting(tty) == 0 &&
                     test_support::WaitsForInput(pid));
  });
  return came && !ended;
}

pid_t TmuxRun::ProgramPid() const {
  WaitUntil([&] { return !State("pid").empty(); });
  return static_cast<pid_t>(atoi(State("pid").c_str()));
}

void TmuxRun::Resume() const { std::ofstream(state_ + "/resume") << "fg\n"; }

std::string TmuxRun::ExitStatus() const { return State("status"); }
std::string TmuxRun::SettingsBefore() const { return State("before"); }
std::string TmuxRun::SettingsAfter() const { return State("after"); }

std::string TmuxRun::PaneTty() const {
  const std::string tty = Tmux("display-message -p -t 0 '#{pane_tty}'");
  return tty.substr(0, tty.find('\n'));
}

std::string TmuxRun::SettingsNow() const {
  std::string settings = RunAndRead("stty -g -F " + PaneTty());
  while (!settings.empty() && settings.back() == '\n') settings.pop_back();
  return settings;
}

int TmuxRun::CursorColumn() const {
  return atoi(Tmux("display-message -p -t 0 '#{cursor_x}'").c_str());
}
