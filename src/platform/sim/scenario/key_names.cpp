/*
 * Translates between the names of keys and their 16-bit keystrokes, using the same tables in both
 * directions. NameOfKeystroke tries the named keys, then Ctrl names and single characters, and
 * accepts one of these only if the forward lookup gives the same keystroke again. What is left is
 * written in hexadecimal, which KeystrokeNamed also reads, so a name stands for one exact
 * keystroke.
 */
#include "platform/sim/scenario/key_names.h"

#include <stdio.h>
#include <strings.h>

namespace sim {

namespace {
struct NamedKey {
  const char* name;
  uint16_t keystroke;
};

// Keys without a printable character of their own.
constexpr NamedKey kNamedKeys[] = {
    {"Enter", 0x1C0D},
    {"Esc", 0x011B},
    {"Space", 0x3920},
    {"Tab", 0x0F09},
    {"Backspace", 0x0E08},
    // Function and cursor keys: character 0, the key told by scan code.
    {"F1", 0x3B00},
    {"F2", 0x3C00},
    {"F3", 0x3D00},
    {"F4", 0x3E00},
    {"F5", 0x3F00},
    {"F6", 0x4000},
    {"F7", 0x4100},
    {"F8", 0x4200},
    {"F9", 0x4300},
    {"F10", 0x4400},
    {"Home", 0x4700},
    {"Up", 0x4800},
    {"PgUp", 0x4900},
    {"Left", 0x4B00},
    {"Right", 0x4D00},
    {"End", 0x4F00},
    {"Down", 0x5000},
    {"PgDn", 0x5100},
    {"Ins", 0x5200},
    {"Del", 0x5300},
};

// Scan codes of the letter keys, a to z.
constexpr uint8_t kLetterScanCodes[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
    0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
    0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

// Scan codes of the other printable keys, unshifted and shifted.
struct CharKey {
  char plain;
  char shifted;
  uint8_t scanCode;
};
constexpr CharKey kCharKeys[] = {
    {'1', '!', 0x02}, {'2', '@', 0x03},  {'3', '#', 0x04}, {'4', '$', 0x05},
    {'5', '%', 0x06}, {'6', '^', 0x07},  {'7', '&', 0x08}, {'8', '*', 0x09},
    {'9', '(', 0x0A}, {'0', ')', 0x0B},  {'-', '_', 0x0C}, {'=', '+', 0x0D},
    {'[', '{', 0x1A}, {']', '}', 0x1B},  {';', ':', 0x27}, {'\'', '"', 0x28},
    {'`', '~', 0x29}, {'\\', '|', 0x2B}, {',', '<', 0x33}, {'.', '>', 0x34},
    {'/', '?', 0x35}, {' ', ' ', 0x39},
};

// Scan code 0x1E with 'a' (0x61) gives 0x1E61.
uint16_t Keystroke(uint8_t scanCode, uint8_t character) {
  return static_cast<uint16_t>(scanCode << 8 | character);
}
}  // namespace

uint16_t KeystrokeOfChar(uint8_t character) {
  // Both cases of a letter share a scan code and differ only in the low byte: 'a' is 0x1E61, 'A'
  // is 0x1E41.
  if (character >= 'a' && character <= 'z')
    return Keystroke(kLetterScanCodes[character - 'a'], character);
  if (character >= 'A' && character <= 'Z')
    return Keystroke(kLetterScanCodes[character - 'A'], character);
  for (const CharKey& key : kCharKeys) {
    if (key.plain == character || key.shifted == character)
      return Keystroke(key.scanCode, character);
  }
  return character;  // typed with Alt and the keypad: no scan code
}

std::optional<uint16_t> KeystrokeNamed(const std::string& name) {
  // Comes before the lookups that ignore case, because y and Y are different keystrokes.
  if (name.size() == 1) return KeystrokeOfChar(static_cast<uint8_t>(name[0]));
  for (const NamedKey& key : kNamedKeys) {
    if (strcasecmp(key.name, name.c_str()) == 0) return key.keystroke;
  }
  // Six characters are the five of "Ctrl-" and one letter.
  if (name.size() == 6 && strncasecmp(name.c_str(), "Ctrl-", 5) == 0) {
    // Setting bit 0x20 turns a capital into its small letter, so Ctrl-C and ctrl-c agree: index 2,
    // scan code 0x2E, character 3, keystroke 0x2E03.
    const char letter = static_cast<char>(name[5] | 0x20);
    if (letter >= 'a' && letter <= 'z')
      return Keystroke(kLetterScanCodes[letter - 'a'],
                       static_cast<uint8_t>(letter - 'a' + 1));
  }
  // The length is that of the form NameOfKeystroke writes, such as 0x0000.
  if (name.size() == 6 && strncasecmp(name.c_str(), "0x", 2) == 0) {
    unsigned value = 0;
    if (sscanf(name.c_str() + 2, "%4x", &value) == 1)
      return static_cast<uint16_t>(value);
  }
  return std::nullopt;
}

std::string NameOfKeystroke(uint16_t keystroke) {
  for (const NamedKey& key : kNamedKeys) {
    if (key.keystroke == keystroke) return key.name;
  }
  const uint8_t character = keystroke & 0xFF;
  // The whole keystroke is compared because the character alone is ambiguous: Tab is 0x0F09 and
  // Ctrl-I is 0x1709. The range test comes first, so the name built here is a valid one and the
  // optional holds a value.
  if (character >= 1 && character <= 26 &&
      keystroke == *KeystrokeNamed(std::string("Ctrl-") +
                                   static_cast<char>('A' + character - 1)))
    return std::string("Ctrl-") + static_cast<char>('A' + character - 1);
  // A keystroke whose scan code is not the usual one for its character, such as 0x0061, goes on to
  // the hexadecimal form.
  if (character > ' ' && character < 0x7F &&
      KeystrokeOfChar(character) == keystroke)
    return std::string(1, static_cast<char>(character));
  // Needs seven bytes: "0x", four digits and the terminator.
  char hex[8];
  snprintf(hex, sizeof hex, "0x%04X", keystroke);
  return hex;
}

}  // namespace sim
