// The console driver: a console of its own, the PC's start screen painted
// on it cell by cell (characters and attributes), the keys typed ahead
// with WriteConsoleInputW (key-down events only, as a Ctrl-C written as a
// press and a release would raise two), vume.exe started on the same
// console, and every cell read back with ReadConsoleOutputW. Without a
// display Wine gives no console to AllocConsole; a program started with
// CREATE_NO_WINDOW gets a headless one that keeps attributes per cell, so
// the harness starts itself again that way to drive it.
#pragma once

#include <stdint.h>
#include <windows.h>

#include <string>
#include <vector>

namespace wintest {

struct ConsoleJob {
  int columns = 80;
  int rows = 25;
  std::vector<CHAR_INFO> cells;  // the start screen, row by row
  int cursorRow = 0;             // from 0
  int cursorColumn = 0;
  WORD attribute = 0x07;       // the console's current attribute at start
  std::vector<uint16_t> keys;  // BIOS keystrokes, typed ahead
  std::wstring program;
  std::wstring commandLine;
  std::wstring directory;
  // The run is expected to come to wait for a key with this screen: it
  // is waited for, then the run is ended.
  bool waitsForKey = false;
  std::vector<CHAR_INFO> expected;
  // Once it waits, the console raises a Ctrl-C event
  // (GenerateConsoleCtrlEvent) and the run is waited for to its end.
  bool ctrlEventWhenWaiting = false;
};

struct ConsoleResult {
  std::vector<CHAR_INFO> cells;
  bool ended = false;
  DWORD status = 0;
};

// Runs job in a console of its own (through this program started again
// with --drive-console); throws when that fails.
ConsoleResult RunInConsole(const ConsoleJob& job);

// The driver's side: true when arguments ask for it, and then it has run.
bool DriveConsoleIfAsked(int argc, char** argv);

// The key event a BIOS keystroke stands for: its character (code page
// 437 as Unicode) and its scan code; Ctrl held for a control character.
KEY_EVENT_RECORD KeyEventOf(uint16_t keystroke);

}  // namespace wintest
