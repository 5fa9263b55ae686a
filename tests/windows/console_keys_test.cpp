// Console key events as the PC's keystrokes (scan code << 8 | character).
#include <gtest/gtest.h>

#include "platform/windows/console/key_queue.h"

namespace {
constexpr DWORD kNone = 0;

// Builds one event that KeystrokeOf can read, pressed once unless down is FALSE. Fields start
// zeroed, so no modifier is set unless state names it.
KEY_EVENT_RECORD Key(WORD virtualKey, WORD scan, wchar_t c, DWORD state = kNone,
                     BOOL down = TRUE) {
  KEY_EVENT_RECORD key = {};
  key.bKeyDown = down;
  key.wRepeatCount = 1;
  key.wVirtualKeyCode = virtualKey;
  key.wVirtualScanCode = scan;
  key.uChar.UnicodeChar = c;
  key.dwControlKeyState = state;
  return key;
}

// The scan code goes in the high byte and the code page 437 character in the low: y is 0x15 and
// 0x79, giving 0x1579. Function keys have no character, and Shift, Ctrl or Alt changes their scan
// code instead, as Ctrl-F1 turns 0x3B into 0x5E. A character the code page lacks still counts as a
// key and becomes a question mark, 0x3F.
TEST(ConsoleKeys, KeyEventsAsKeystrokes) {
  struct Case {
    const char* what;
    KEY_EVENT_RECORD key;
    uint16_t keystroke;
  } cases[] = {
      {"y", Key('Y', 0x15, L'y'), 0x1579},
      {"Y", Key('Y', 0x15, L'Y', SHIFT_PRESSED), 0x1559},
      {"Enter", Key(VK_RETURN, 0x1C, L'\r'), 0x1C0D},
      {"Ctrl-C stays a key", Key('C', 0x2E, 3, LEFT_CTRL_PRESSED), 0x2E03},
      {"Ctrl-S", Key('S', 0x1F, 0x13, LEFT_CTRL_PRESSED), 0x1F13},
      {"Ctrl-Q", Key('Q', 0x10, 0x11, RIGHT_CTRL_PRESSED), 0x1011},
      {"F1", Key(VK_F1, 0x3B, 0), 0x3B00},
      {"Shift-F6", Key(VK_F6, 0x40, 0, SHIFT_PRESSED), 0x5900},
      {"Ctrl-F1", Key(VK_F1, 0x3B, 0, LEFT_CTRL_PRESSED), 0x5E00},
      {"Alt-F10", Key(VK_F10, 0x44, 0, LEFT_ALT_PRESSED), 0x7100},
      {"Up", Key(VK_UP, 0x48, 0, ENHANCED_KEY), 0x4800},
      // Alt with a key gives no character: Alt-Y is no Y.
      {"Alt-Y", Key('Y', 0x15, L'y', LEFT_ALT_PRESSED), 0x1500},
      // AltGr (right Alt with left Ctrl) types characters.
      {"AltGr-Q @", Key('Q', 0x10, L'@', RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED),
       0x1040},
      {"e acute", Key(0, 0x12, L'\u00e9'), 0x1282},
      {"no code page 437 form", Key(0, 0, L'\u65e5'), 0x003F},
  };
  for (const Case& c : cases) {
    const auto keystroke = windows::KeystrokeOf(c.key);
    // This must stop the test on an empty result, because the next line dereferences it.
    ASSERT_TRUE(keystroke.has_value()) << c.what;
    EXPECT_EQ(*keystroke, c.keystroke) << c.what;
  }
}

// The first event is the y of the test above, but released. Ctrl-Break carries character 3 just as
// Ctrl-C does, so the virtual key has to tell them apart.
TEST(ConsoleKeys, ReleasesAndModifiersAloneAreNoKeystrokes) {
  const KEY_EVENT_RECORD none[] = {
      Key('Y', 0x15, L'y', kNone, FALSE),
      Key(VK_SHIFT, 0x2A, 0, SHIFT_PRESSED),
      Key(VK_CONTROL, 0x1D, 0, LEFT_CTRL_PRESSED),
      Key(VK_MENU, 0x38, 0, LEFT_ALT_PRESSED),
      Key(VK_CAPITAL, 0x3A, 0),
      Key(VK_CANCEL, 0x46, 3, LEFT_CTRL_PRESSED),  // Ctrl-Break: an event
  };
  for (const KEY_EVENT_RECORD& key : none) {
    EXPECT_FALSE(windows::KeystrokeOf(key).has_value()) << key.wVirtualKeyCode;
  }
}
}  // namespace
