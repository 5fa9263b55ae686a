// Keys from the console's input, one keystroke each as the PC's keyboard
// firmware gives them (scan code << 8 | character): key-down events only,
// a repeat count as that many keystrokes, modifier keys alone and every
// other event dropped. Alt with a key (not AltGr) and keys without a
// character give character 0, as on the PC: Alt-Y is no Y.
#pragma once

#include <stdint.h>
#include <windows.h>

#include <deque>
#include <optional>

namespace windows {

// The keystroke a key event stands for; none for a key release, a
// modifier alone, or nothing a PC keyboard sends.
std::optional<uint16_t> KeystrokeOf(const KEY_EVENT_RECORD& key);

class KeyQueue {
 public:
  // input: the console's input handle; wake: an event that ends a wait.
  void Open(HANDLE input, HANDLE wake) {
    input_ = input;
    wake_ = wake;
  }
  // The first keystroke waiting, left waiting; 0 when none. Never waits.
  uint16_t Peek();
  // The next keystroke; waits for one. None when wake was set first (it is
  // then reset) or the input failed.
  std::optional<uint16_t> Read();
  // Every keystroke waiting, in the queue and in the console, dropped.
  void Discard();

 private:
  void TakeWaitingEvents();
  HANDLE input_ = nullptr;
  HANDLE wake_ = nullptr;
  std::deque<uint16_t> keystrokes_;
};

}  // namespace windows
