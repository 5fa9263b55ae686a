// Everything of the console a run holds, in one object main owns: the
// screen (the console's screen buffer, opened as CONOUT$ so redirected
// output never takes the dialogue away), the record (standard output when
// it is no console), the keys (CONIN$, or answer lines from standard input
// where there is no console), and the modes found, put back on the way
// out.
#pragma once

#include <stdint.h>
#include <windows.h>

#include <string>

#include "platform/windows/console/key_queue.h"
#include "platform/windows/console/plain_record.h"
#include "platform/windows/console/screen_output.h"

namespace windows {

class Console {
 public:
  // wake: the event that ends a wait for a key (set on Ctrl-Break).
  void Start(HANDLE wake);
  // Modes and attribute as found, the record's last line ended. False when
  // the record could not be written.
  bool Restore();

  void SetAttribute(uint8_t attribute);
  void DrawCodes(const uint8_t* codes, size_t count);
  void DrawHostText(const std::wstring& text);
  void ClearRestOfRow();
  // The next key code as the keyboard firmware's read gives it: a
  // keystroke without a character reads as 0, then as its scan code. None
  // when a wait was woken.
  std::optional<uint8_t> ReadKeyCode();
  uint16_t PeekKeystroke();
  void DiscardKeys();

  ScreenOutput screen;
  PlainRecord record;
  // The DOS path the core is writing in pieces, shown whole before any
  // other console call.
  std::string pathBeingWritten;
  bool breakChecking = false;

 private:
  std::optional<uint16_t> ReadAnswerLine();

  KeyQueue keys_;
  HANDLE input_ = nullptr;
  DWORD inputModeFound_ = 0;
  bool inputModeSet_ = false;
  int scanCodeOwed_ = -1;
  bool inputEnded_ = false;
};

}  // namespace windows
