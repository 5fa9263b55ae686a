/*
 * Turns console input events into PC keystrokes and keeps them in a queue. Peek and Read first
 * move what the console has waiting into that queue, in order; Read then takes the front
 * keystroke, or sleeps until input arrives or the wake event is set. Open must supply both handles
 * first.
 */
#include "platform/windows/console/key_queue.h"

#include "platform/shared/code_page_437.h"

namespace windows {
namespace {
constexpr uint16_t kCtrlC = 3;
// BIOS scan codes of F1 to F10 alone, with Shift, with Ctrl, with Alt.
constexpr uint8_t kFunctionKeys = 0x3B;
constexpr uint8_t kShiftFunctionKeys = 0x54;
constexpr uint8_t kCtrlFunctionKeys = 0x5E;
constexpr uint8_t kAltFunctionKeys = 0x68;

bool IsModifierAlone(WORD key) {
  switch (key) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LSHIFT:
    case VK_RSHIFT:
    case VK_LCONTROL:
    case VK_RCONTROL:
    case VK_LMENU:
    case VK_RMENU:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
    case VK_LWIN:
    case VK_RWIN:
    case VK_CANCEL:  // Ctrl-Break: a console event of its own
      return true;
    default:
      return false;
  }
}
}  // namespace

std::optional<uint16_t> KeystrokeOf(const KEY_EVENT_RECORD& key) {
  if (!key.bKeyDown || IsModifierAlone(key.wVirtualKeyCode)) return {};
  const DWORD state = key.dwControlKeyState;
  // Windows reports AltGr as right Alt with left Ctrl; taken for Alt, it would lose the character
  // it types.
  const bool altGr =
      (state & RIGHT_ALT_PRESSED) != 0 && (state & LEFT_CTRL_PRESSED) != 0;
  const bool alt =
      (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0 && !altGr;
  const bool ctrl = (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
  const bool shift = (state & SHIFT_PRESSED) != 0;
  const uint16_t scan =
      static_cast<uint16_t>((key.wVirtualScanCode & 0xFF) << 8);
  const WORD virtualKey = key.wVirtualKeyCode;
  if (virtualKey >= VK_F1 && virtualKey <= VK_F10) {
    const uint8_t base = alt     ? kAltFunctionKeys
                         : ctrl  ? kCtrlFunctionKeys
                         : shift ? kShiftFunctionKeys
                                 : kFunctionKeys;
    // Shift-F3 gives 0x54 + 2 = 0x56, so 0x5600.
    return static_cast<uint16_t>((base + virtualKey - VK_F1) << 8);
  }
  const wchar_t c = key.uChar.UnicodeChar;
  if (alt || c == 0) return scan;
  uint8_t code = '?';
  // Half a surrogate pair is no character by itself and stays '?'.
  if (c < 0xD800 || c > 0xDFFF) UnicodeToCodePage437(c, &code);
  return static_cast<uint16_t>(scan | code);
}

void KeyQueue::TakeWaitingEvents() {
  for (;;) {
    DWORD waiting = 0;
    // ReadConsoleInputW blocks on an empty buffer, so leaving here is what keeps Peek from
    // waiting.
    if (!GetNumberOfConsoleInputEvents(input_, &waiting) || waiting == 0)
      return;
    INPUT_RECORD events[64];
    DWORD read = 0;
    if (!ReadConsoleInputW(input_, events, waiting < 64 ? waiting : 64, &read))
      return;
    for (DWORD i = 0; i < read; ++i) {
      if (events[i].EventType != KEY_EVENT) continue;
      const KEY_EVENT_RECORD& key = events[i].Event.KeyEvent;
      const std::optional<uint16_t> keystroke = KeystrokeOf(key);
      if (!keystroke) continue;
      // A repeat count of 0 still counts as one keystroke.
      for (WORD n = 0; n < (key.wRepeatCount > 0 ? key.wRepeatCount : 1); ++n)
        keystrokes_.push_back(*keystroke);
    }
  }
}

uint16_t KeyQueue::Peek() {
  TakeWaitingEvents();
  return keystrokes_.empty() ? 0 : keystrokes_.front();
}

std::optional<uint16_t> KeyQueue::Read() {
  for (;;) {
    TakeWaitingEvents();
    if (!keystrokes_.empty()) {
      const uint16_t keystroke = keystrokes_.front();
      keystrokes_.pop_front();
      return keystroke;
    }
    const HANDLE handles[2] = {input_, wake_};
    // Any input event ends this wait, even a key release or a mouse move, so the loop goes round
    // until a keystroke is queued. With both handles signalled the lower index wins: waiting input
    // is taken before the wake is seen.
    const DWORD woken = WaitForMultipleObjects(2, handles, FALSE, INFINITE);
    if (woken == WAIT_OBJECT_0 + 1) {
      // Left set, the event would end the next wait at once.
      ResetEvent(wake_);
      return {};
    }
    // The console's input is gone: as at the end of any input, the next
    // question ends the run.
    if (woken != WAIT_OBJECT_0) return kCtrlC;
  }
}

void KeyQueue::Discard() {
  // Events already taken out of the console are beyond the flush, so both places are emptied.
  keystrokes_.clear();
  FlushConsoleInputBuffer(input_);
}

}  // namespace windows
