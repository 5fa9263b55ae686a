#include "platform/posix/terminal/key_decoder.h"

#include <stdlib.h>

#include "platform/backend.h"
#include "platform/shared/code_page_437.h"

namespace posix {
namespace {
constexpr uint8_t kEscape = 27;
constexpr uint8_t kDeleteByte = 127;
constexpr uint8_t kTab = 9;
constexpr uint16_t kCtrlAt = 0x0300;  // the PC's keystroke for a NUL byte
// Parameters of the longest sequence a key sends (ESC [ 1 5 ; 1 3 ~) with
// room to spare; a longer one is still swallowed to its final byte.
constexpr size_t kLongestParameters = 12;

// PC scan codes of the keys without a character code.
constexpr uint8_t kF1 = 59;
constexpr uint8_t kHome = 71;
constexpr uint8_t kUp = 72;
constexpr uint8_t kPageUp = 73;
constexpr uint8_t kLeft = 75;
constexpr uint8_t kRight = 77;
constexpr uint8_t kEnd = 79;
constexpr uint8_t kDown = 80;
constexpr uint8_t kPageDown = 81;
constexpr uint8_t kInsert = 82;
constexpr uint8_t kDelete = 83;
constexpr uint8_t kShiftTab = 15;

// Final letters shared by CSI and SS3 sequences: ESC [ A, ESC O A, ...
uint8_t ScanCodeForLetter(uint8_t letter) {
  switch (letter) {
    case 'A':
      return kUp;
    case 'B':
      return kDown;
    case 'C':
      return kRight;
    case 'D':
      return kLeft;
    case 'H':
      return kHome;
    case 'F':
      return kEnd;
    case 'P':
      return kF1;
    case 'Q':
      return kF1 + 1;
    case 'R':
      return kF1 + 2;
    case 'S':
      return kF1 + 3;
    case 'Z':
      return kShiftTab;
    default:
      return 0;
  }
}

// ESC [ n ~ (the VT220 keypad and function keys).
uint8_t ScanCodeForNumber(long number) {
  switch (number) {
    case 1:
    case 7:
      return kHome;
    case 2:
      return kInsert;
    case 3:
      return kDelete;
    case 4:
    case 8:
      return kEnd;
    case 5:
      return kPageUp;
    case 6:
      return kPageDown;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return static_cast<uint8_t>(kF1 + (number - 11));  // F1-F5
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return static_cast<uint8_t>(kF1 + 5 + (number - 17));  // F6-F10
    default:
      return 0;
  }
}

// A key without a character code; 0 (no key) for scan code 0.
uint16_t Extended(uint8_t scanCode) {
  return static_cast<uint16_t>(scanCode << 8);
}

bool IsControl(uint8_t byte) { return byte < 0x20 || byte == kDeleteByte; }
bool IsCsiFinal(uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }

// The keys of a US keyboard's rows whose scan codes run in order, as typed
// and with Shift.
struct KeyRow {
  const char* keys;
  const char* shifted;
  uint8_t firstScanCode;
};
constexpr KeyRow kLetterRows[] = {
    {"qwertyuiop[]", "QWERTYUIOP{}", 0x10},
    {"asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E},
    {"\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2B},
};
// Alt with the digit row gives codes of its own: Alt-1 is 7800h.
constexpr KeyRow kDigitRow = {"1234567890-=", "!@#$%^&*()_+", 0x78};

int IndexIn(const char* keys, uint8_t byte) {
  for (int i = 0; keys[i] != '\0'; ++i) {
    if (static_cast<uint8_t>(keys[i]) == byte) return i;
  }
  return -1;
}

uint16_t ScanCodeIn(const KeyRow& row, uint8_t byte) {
  int at = IndexIn(row.keys, byte);
  if (at < 0) at = IndexIn(row.shifted, byte);
  return at < 0 ? 0 : static_cast<uint16_t>((row.firstScanCode + at) << 8);
}

// Alt with a key that has a character: the keystroke a PC gives, character
// code 0 and the key's Alt scan code (Alt-Space keeps its blank). 0 when
// the PC has no Alt form of the key.
uint16_t AltKeystroke(uint8_t byte) {
  switch (byte) {
    case ' ':
      return 0x3920;
    case kCarriageReturn:
      return 0x1C00;
    case kTab:
      return 0xA500;
    case kDeleteByte:
    case kBackspace:
      return 0x0E00;
    case kEscape:
      return 0x0100;
  }
  uint16_t keystroke = ScanCodeIn(kDigitRow, byte);
  for (const KeyRow& row : kLetterRows) {
    if (keystroke == 0) keystroke = ScanCodeIn(row, byte);
  }
  return keystroke;
}
}  // namespace

void KeyDecoder::Reset() {
  state_ = State::kGround;
  altPrefix_ = false;
  parameters_.clear();
  overlong_ = false;
  utf8Length_ = 0;
}

void KeyDecoder::StartSequence() {
  Reset();
  state_ = State::kEscape;
}

bool KeyDecoder::IsAnswerCsi() const {
  return state_ == State::kCsi && !parameters_.empty() && parameters_[0] == '?';
}

bool KeyDecoder::HasPartialKey() const {
  if (state_ == State::kAnswerString || state_ == State::kAnswerStringEscape ||
      IsAnswerCsi()) {
    return false;
  }
  return state_ != State::kGround;
}

void KeyDecoder::Emit(uint16_t keystroke, KeyQueue& keys) {
  if (keystroke != 0) keys.push_back(keystroke);
}

void KeyDecoder::Feed(uint8_t byte, KeyQueue& keys) {
  switch (state_) {
    case State::kGround:
      FeedGround(byte, keys);
      return;
    case State::kUtf8:
      FeedUtf8(byte, keys);
      return;
    case State::kAnswerString:
    case State::kAnswerStringEscape:
      FeedAnswerString(byte, keys);
      return;
    default:
      FeedSequence(byte, keys);
  }
}

void KeyDecoder::FeedGround(uint8_t byte, KeyQueue& keys) {
  if (byte == kEscape) {
    StartSequence();
  } else if (byte < 0x80) {
    if (byte == 0) {
      keys.push_back(kCtrlAt);
    } else if (byte == kDeleteByte) {
      keys.push_back(kBackspace);
    } else {
      keys.push_back(byte);
    }
  } else if (Utf8Length(byte) > 1) {
    state_ = State::kUtf8;
    utf8Length_ = 1;
    utf8_[0] = static_cast<char>(byte);
  }
  // Stray continuation bytes and invalid lead bytes are dropped.
}

void KeyDecoder::FeedUtf8(uint8_t byte, KeyQueue& keys) {
  if ((byte & 0xC0) != 0x80) {
    Reset();
    FeedGround(byte, keys);
    return;
  }
  utf8_[utf8Length_++] = static_cast<char>(byte);
  const std::string_view character(utf8_, utf8Length_);
  if (utf8Length_ < Utf8Length(static_cast<uint8_t>(utf8_[0]))) return;
  Reset();
  uint32_t codePoint = 0;
  uint8_t code = 0;
  if (DecodeUtf8(character, 0, codePoint) != 0 &&
      HostCharacterToCodePage437(codePoint, &code)) {
    keys.push_back(code);
  }
}

void KeyDecoder::FeedSequence(uint8_t byte, KeyQueue& keys) {
  if (byte == kEscape) {
    if (state_ == State::kEscape && !altPrefix_) {
      altPrefix_ = true;  // what a terminal sends for Alt-Esc or Alt-F1
    } else {
      StartSequence();  // the sequence so far was cut short: dropped
    }
    return;
  }
  if (state_ == State::kEscape) {
    FeedAfterEscape(byte, keys);
    return;
  }
  if (IsControl(byte)) {
    // A control key typed into a cut-short sequence still counts (Ctrl-C).
    Reset();
    FeedGround(byte, keys);
    return;
  }
  switch (state_) {
    case State::kCsi:
      FeedCsi(byte, keys);
      return;
    case State::kSs3:
      if ((byte >= '0' && byte <= '9') || byte == ';') return;  // modifiers
      Emit(Extended(ScanCodeForLetter(byte)), keys);
      Reset();
      return;
    case State::kLinuxFunction:
      if (byte >= 'A' && byte <= 'E')
        Emit(Extended(static_cast<uint8_t>(kF1 + (byte - 'A'))), keys);
      Reset();
      return;
    default:
      return;
  }
}

void KeyDecoder::FeedAfterEscape(uint8_t byte, KeyQueue& keys) {
  if (byte == '[') {
    state_ = State::kCsi;
    return;
  }
  if (byte == ']') {
    // An OSC string: the terminal answering a query. Alt-] sends the same
    // two bytes, but an answer must never be taken for keys.
    KeepEscapeBeforeAnswer(keys);
    state_ = State::kAnswerString;
    return;
  }
  if (byte == 'O') {
    state_ = State::kSs3;
    return;
  }
  const uint16_t alt = AltKeystroke(byte);
  Reset();
  if (alt != 0) {
    keys.push_back(alt);
  } else {
    // A PC has no Alt form of a Ctrl key or a foreign character: the key
    // counts without it.
    FeedGround(byte, keys);
  }
}

// An Esc just before an answer was no Alt prefix but an Esc typed while
// the answer was on its way: a terminal never sends Alt with an answer.
void KeyDecoder::KeepEscapeBeforeAnswer(KeyQueue& keys) {
  if (!altPrefix_) return;
  altPrefix_ = false;
  keys.push_back(kEscape);
}

void KeyDecoder::FeedCsi(uint8_t byte, KeyQueue& keys) {
  if (byte == '?' && parameters_.empty()) KeepEscapeBeforeAnswer(keys);
  if (byte == '[' && parameters_.empty() && !overlong_) {
    state_ = State::kLinuxFunction;  // the Linux console's F1-F5: ESC [ [ A
  } else if (IsCsiFinal(byte)) {
    if (!overlong_) FinishCsi(byte, keys);
    Reset();
  } else if (parameters_.size() < kLongestParameters) {
    parameters_.push_back(static_cast<char>(byte));
  } else {
    overlong_ = true;  // no key sends it; swallowed to its final byte
  }
}

void KeyDecoder::FeedAnswerString(uint8_t byte, KeyQueue& keys) {
  constexpr uint8_t kStringTerminator = '\\';
  if (state_ == State::kAnswerStringEscape) {
    Reset();
    if (byte != kStringTerminator) {
      // Not the string's end: an Esc that starts something new.
      StartSequence();
      Feed(byte, keys);
    }
    return;
  }
  if (byte == kEscape) {
    state_ = State::kAnswerStringEscape;
  } else if (byte == kBell) {
    Reset();
  } else if (byte < 0x20) {
    // Any other control byte ends it and counts: Ctrl-C always gets through.
    Reset();
    FeedGround(byte, keys);
  }
}

void KeyDecoder::FinishCsi(uint8_t final, KeyQueue& keys) {
  for (const char byte : parameters_) {
    // Keys send digits and semicolons; anything else (a mouse report, a
    // private mode) is no key.
    if (byte != ';' && (byte < '0' || byte > '9')) return;
  }
  if (final == '~') {
    // ESC [ number [; modifiers] ~
    Emit(Extended(ScanCodeForNumber(strtol(parameters_.c_str(), nullptr, 10))),
         keys);
  } else {
    Emit(Extended(ScanCodeForLetter(final)), keys);
  }
}

void KeyDecoder::Expire(KeyQueue& keys) {
  if (!HasPartialKey()) return;  // an answer waits for its end
  const bool bare = parameters_.empty() && !overlong_;
  const State state = state_;
  const bool alt = altPrefix_;
  Reset();
  if (state == State::kEscape) {
    keys.push_back(alt ? AltKeystroke(kEscape) : kEscape);
  } else if (state == State::kCsi && bare) {
    keys.push_back(AltKeystroke('['));  // Esc and [ at once: Alt-[
  } else if (state == State::kSs3 && bare) {
    keys.push_back(AltKeystroke('O'));
  }
}
}  // namespace posix
