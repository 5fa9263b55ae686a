#include "platform/posix/terminal/key_decoder.h"

#include <stdlib.h>

#include "platform/backend.h"
#include "platform/posix/terminal/escape_sequences.h"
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

// The scan code a sequence ended by letter stands for; 0 for none.
uint8_t ScanCodeForLetter(uint8_t letter) {
  for (const escape::KeyByFinal& key : escape::kKeysByLetter) {
    if (key.final == letter) return key.scanCode;
  }
  return 0;
}

// The scan code of ESC [ number ~; 0 for none.
uint8_t ScanCodeForNumber(long number) {
  for (const escape::KeyByNumber& key : escape::kKeysByNumber) {
    if (key.number == number) return key.scanCode;
  }
  return 0;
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
  if (state_ == State::kControlString ||
      state_ == State::kControlStringEscape ||
      state_ == State::kControlStringLead || IsAnswerCsi()) {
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
    case State::kControlString:
    case State::kControlStringEscape:
    case State::kControlStringLead:
      FeedControlString(byte);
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
  } else if (StartsEightBitControl(byte, Introducer::kEightBit, keys)) {
    // A raw 8-bit code: no UTF-8 character begins with one.
  } else if (Utf8Length(byte) > 1) {
    state_ = State::kUtf8;
    utf8Length_ = 1;
    utf8_[0] = static_cast<char>(byte);
  }
  // Stray continuation bytes and invalid lead bytes are dropped.
}

// 8-bit codes: CSI and SS3 start their sequences, a control string's
// introducer its string, and every other one is dropped. False for any
// other code.
bool KeyDecoder::StartsEightBitControl(uint32_t code, Introducer introducer,
                                       KeyQueue& keys) {
  if (code < escape::kFirstEightBitCode || code > escape::kLastEightBitCode) {
    return false;
  }
  Reset();
  if (code == escape::kEightBitCsi) {
    state_ = State::kCsi;
  } else if (code == escape::kEightBitSs3) {
    state_ = State::kSs3;
  } else {
    for (const escape::ControlString& string : escape::kControlStrings) {
      if (string.eightBit == code) {
        StartsControlString(string.final, introducer, keys);
      }
    }
  }
  return true;
}

// final: the byte after ESC, or the 8-bit code's own.
bool KeyDecoder::StartsControlString(uint8_t final, Introducer introducer,
                                     KeyQueue& keys) {
  for (const escape::ControlString& string : escape::kControlStrings) {
    if (string.final != final) continue;
    KeepEscapeBeforeAnswer(keys);
    Reset();
    state_ = State::kControlString;
    introducer_ = introducer;
    bellEnds_ = string.bellEnds;
    return true;
  }
  return false;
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
  if (DecodeUtf8(character, 0, codePoint) == 0 ||
      StartsEightBitControl(codePoint, Introducer::kUtf8, keys)) {
    return;
  }
  if (HostCharacterToCodePage437(codePoint, &code)) keys.push_back(code);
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
      if (byte >= escape::kLinuxFunctionFirst &&
          byte <= escape::kLinuxFunctionLast) {
        const int offset = byte - escape::kLinuxFunctionFirst;
        Emit(Extended(static_cast<uint8_t>(escape::kScanF1 + offset)), keys);
      }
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
  // A control string: what the terminal reports. Alt with P, X, ^, _ or ]
  // sends the same two bytes, but a report must never be taken for keys.
  if (StartsControlString(byte, Introducer::kSevenBit, keys)) return;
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

// Every byte up to the string terminator belongs to the string: an ESC
// that a backslash does not follow, control codes, any 8-bit byte but the
// terminator of the introducer's own form.
void KeyDecoder::FeedControlString(uint8_t byte) {
  if (state_ == State::kControlStringEscape) {
    if (byte == escape::kStringTerminatorFinal) {
      Reset();
      return;
    }
    state_ = State::kControlString;
  } else if (state_ == State::kControlStringLead) {
    if (byte == escape::kEightBitStringTerminator) {
      Reset();
      return;
    }
    state_ = State::kControlString;
  }
  if (byte == kEscape) {
    state_ = State::kControlStringEscape;
  } else if ((byte == kBell && bellEnds_) ||
             (byte == escape::kEightBitStringTerminator &&
              introducer_ == Introducer::kEightBit)) {
    Reset();
  } else if (byte == escape::kUtf8EightBitLead &&
             introducer_ == Introducer::kUtf8) {
    state_ = State::kControlStringLead;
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
