/*
 * Turns PC keystrokes into terminal input and groups it into bursts. A keystroke whose character
 * byte is 0 or 0xE0 is looked up by scan code, first in the table and then among the Alt keys;
 * others go by their character. KeyBursts joins the results and splits them wherever earlier input
 * must be read first.
 */
#include "terminal_keystrokes.h"

#include <stdexcept>

#include "platform/shared/code_page_437.h"
#include "platform/sim/scenario/key_names.h"

namespace terminal {
namespace {
constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kCtrlZ = 0x1A;
constexpr uint8_t kCtrlBackslash = 0x1C;
constexpr uint8_t kBackspaceScan = 0x0E;
constexpr uint8_t kDelete = 0x7F;

struct ScanKey {
  uint8_t scan;
  const char* bytes;
};

// Extended keys by scan code, as xterm sends them.
constexpr ScanKey kScanKeys[] = {
    {0x3B, "\x1bOP"},     {0x3C, "\x1bOQ"},     {0x3D, "\x1bOR"},
    {0x3E, "\x1bOS"},     {0x3F, "\x1b[15~"},   {0x40, "\x1b[17~"},
    {0x41, "\x1b[18~"},   {0x42, "\x1b[19~"},   {0x43, "\x1b[20~"},
    {0x44, "\x1b[21~"},   {0x54, "\x1b[1;2P"},  {0x55, "\x1b[1;2Q"},
    {0x56, "\x1b[1;2R"},  {0x57, "\x1b[1;2S"},  {0x58, "\x1b[15;2~"},
    {0x59, "\x1b[17;2~"}, {0x5A, "\x1b[18;2~"}, {0x5B, "\x1b[19;2~"},
    {0x5C, "\x1b[20;2~"}, {0x5D, "\x1b[21;2~"}, {0x47, "\x1b[H"},
    {0x48, "\x1b[A"},     {0x49, "\x1b[5~"},    {0x4B, "\x1b[D"},
    {0x4D, "\x1b[C"},     {0x4F, "\x1b[F"},     {0x50, "\x1b[B"},
    {0x51, "\x1b[6~"},    {0x52, "\x1b[2~"},    {0x53, "\x1b[3~"},
};

// Alt with a letter or digit: the terminal sends Esc and the key.
std::optional<std::string> AltKey(uint8_t scan) {
  // One character for each scan code from 0x78 to 0x83, in order: 0x79 picks index 1, so Alt-2
  // gives Esc and "2".
  constexpr char kAltDigits[] = "1234567890-=";
  if (scan >= 0x78 && scan <= 0x83) {
    return std::string{static_cast<char>(kEsc), kAltDigits[scan - 0x78]};
  }
  // The letter keys' scan codes are their place on the keyboard.
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    // Compares with the scan code of the plain letter: 0x15 matches "y", so 0x1500 gives Esc and
    // "y".
    if (sim::KeystrokeOfChar(static_cast<uint8_t>(letter)) >> 8 == scan) {
      return std::string{static_cast<char>(kEsc), letter};
    }
  }
  return std::nullopt;
}

std::optional<std::string> ExtendedKey(uint8_t scan) {
  for (const ScanKey& key : kScanKeys) {
    if (key.scan == scan) return std::string(key.bytes);
  }
  return AltKey(scan);
}
}  // namespace

std::optional<std::string> TerminalBytes(uint16_t keystroke) {
  const uint8_t scan = keystroke >> 8;
  const uint8_t character = keystroke & 0xFF;
  // As 0xE0 marks an extended key here, it never reaches the code page conversion: 0x48E0 gives
  // the same bytes as 0x4800, Up.
  if (character == 0 || character == 0xE0) return ExtendedKey(scan);
  if (character == kCtrlZ || character == kCtrlBackslash) return std::nullopt;
  // Goes by scan code, so a 0x08 typed with another key is still sent as 0x08.
  if (scan == kBackspaceScan) return std::string(1, static_cast<char>(kDelete));
  // Control codes go as they are; the rest as the terminal's UTF-8.
  if (character < 0x80) return std::string(1, static_cast<char>(character));
  char utf8[4];
  // utf8 has no closing NUL; the returned length bounds the string. 0x82 gives two bytes, C3 A9.
  return std::string(utf8, CodePage437ToUtf8(character, utf8));
}

std::vector<std::string> KeyBursts(const std::vector<uint16_t>& keys,
                                   const std::vector<bool>& answers) {
  const std::string esc(1, static_cast<char>(kEsc));
  std::vector<std::string> bursts(1);
  for (size_t i = 0; i < keys.size(); ++i) {
    const uint16_t key = keys[i];
    const std::optional<std::string> bytes = TerminalBytes(key);
    if (!bytes) {
      throw std::invalid_argument("no terminal key for " +
                                  sim::NameOfKeystroke(key));
    }
    if (*bytes != esc) {
      const bool answer = i < answers.size() && answers[i];
      // An answer may reuse the empty burst left after an Esc, but not the first burst, even when
      // empty: "y" and "n", both answers, give "", "y", "n".
      if (answer && (bursts.size() == 1 || !bursts.back().empty())) {
        bursts.emplace_back();
      }
      bursts.back() += *bytes;
      continue;
    }
    // The first burst is typed ahead: an Esc never goes with it.
    if (bursts.size() == 1 || !bursts.back().empty()) bursts.emplace_back();
    bursts.back() = esc;
    // Opens a burst for whatever follows, so nothing joins the Esc: y, Esc, F1, n give "y", Esc,
    // then F1's bytes with "n".
    bursts.emplace_back();
  }
  // Drops the burst a final Esc left open. A lone first burst stays, so no keys give one empty
  // burst.
  if (bursts.size() > 1 && bursts.back().empty()) bursts.pop_back();
  return bursts;
}

}  // namespace terminal
