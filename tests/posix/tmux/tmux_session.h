// A real terminal for whole runs of the program: a tmux server of its own
// (its own socket, so tests run side by side), one pane running the
// program through a small script that records the terminal settings
// before and after, the process id and the exit status.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "shell_command.h"

class TmuxRun {
 public:
  struct Options {
    std::vector<std::string> arguments;
    std::string redirect;  // e.g. "> out": appended to the program's command
    std::string launcher;  // e.g. "nohup": the program runs under it
    std::string program = VUME_PROGRAM;
    int columns = 80;
    int rows = 25;
    // The program runs with a UTF-8 locale and NO_COLOR unset unless
    // these say otherwise: "NAME=value" settings, and names to unset.
    std::vector<std::string> environment;
    std::vector<std::string> unset;
    // The pane's own colours, which tmux gives as its answer to the
    // colour queries ("fg=#000000,bg=#ffffff"); none when empty.
    std::string paneStyle;
    // Shell commands the pane runs before it records the settings and
    // starts the program, e.g. to draw a start screen.
    std::string prelude;
  };

  // Starts the program in a fresh pane whose start directory is drive.
  TmuxRun(const std::string& drive, const std::string& stateDirectory,
          const Options& options);
  ~TmuxRun();
  TmuxRun(const TmuxRun&) = delete;
  TmuxRun& operator=(const TmuxRun&) = delete;

  // Keys by tmux name ("y", "Enter", "C-c", "C-s"), sent at once.
  void Press(const std::vector<std::string>& keys);
  // Bytes as the terminal would send them, at once.
  void Send(const std::string& bytes);
  std::string Screen() const;
  // The screen with its colours as escape sequences.
  std::string ColouredScreen() const;
  // Waits until the screen shows text; false when it never does.
  bool WaitForScreen(const std::string& text) const;
  // Waits for the program's end; false when it never ends.
  bool WaitForEnd() const;
  // Waits until the program has read every key sent and waits for the
  // next; false when it ends first or never comes to wait.
  bool WaitForKeyWait() const;
  pid_t ProgramPid() const;
  // Brings a stopped run back to the foreground, as fg at a prompt does.
  void Resume() const;
  std::string ExitStatus() const;
  std::string SettingsBefore() const;
  std::string SettingsAfter() const;
  // The pane's terminal settings now, as stty -g prints them.
  std::string SettingsNow() const;
  // The path of the pane's terminal device.
  std::string PaneTty() const;
  // The column the pane's cursor stands in, from 0.
  int CursorColumn() const;

 private:
  std::string Tmux(const std::string& arguments) const;
  std::string State(const std::string& name) const;

  std::string socket_;
  std::string state_;
};

using test_support::Quoted;
using test_support::RunAndRead;
