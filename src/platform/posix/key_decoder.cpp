#include "platform/posix/key_decoder.h"

#include <stdlib.h>

#include "platform/code_page_437.h"

namespace posix {
namespace {
constexpr uint8_t kEscape = 27;
constexpr uint8_t kDeleteByte = 127;
constexpr uint8_t kBackspace = 8;
constexpr uint16_t kCtrlAt = 0x0300;  // the PC's keystroke for a NUL byte
constexpr size_t kLongestSequence = 16;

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

bool IsCsiParameter(uint8_t byte) { return byte >= 0x20 && byte <= 0x3F; }
bool IsCsiFinal(uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }
}  // namespace

void KeyDecoder::Reset() {
  state_ = State::kGround;
  sequence_.clear();
  overlong_ = false;
  continuationBytes_ = 0;
}

bool KeyDecoder::IsAnswerCsi() const {
  return state_ == State::kCsi && sequence_.size() > 2 && sequence_[2] == '?';
}

bool KeyDecoder::HasPartialKey() const {
  if (state_ == State::kAnswerString || state_ == State::kAnswerStringEscape ||
      IsAnswerCsi()) {
    return false;
  }
  return state_ != State::kGround;
}

void KeyDecoder::EmitScanCode(uint8_t scanCode, KeyQueue& keys) {
  if (scanCode != 0) keys.push_back(static_cast<uint16_t>(scanCode << 8));
}

void KeyDecoder::Feed(uint8_t byte, KeyQueue& keys) {
  switch (state_) {
    case State::kEscape:
    case State::kCsi:
    case State::kSs3:
    case State::kLinuxFunction:
      // Only a CSI can grow this long; it is then read to its end unkept.
      if (sequence_.size() < kLongestSequence) {
        sequence_.push_back(static_cast<char>(byte));
      } else {
        overlong_ = true;
      }
      break;
    default:
      break;
  }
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
    case State::kEscape:
      if (byte == '[') {
        state_ = State::kCsi;
      } else if (byte == 'O') {
        state_ = State::kSs3;
      } else if (byte == ']') {
        // An OSC string: the terminal answering a query. Alt+] sends the
        // same two bytes, but an answer must never be taken for keys.
        state_ = State::kAnswerString;
      } else {
        // Esc and then an ordinary key (what Alt+key sends).
        keys.push_back(kEscape);
        Reset();
        FeedGround(byte, keys);
      }
      return;
    case State::kCsi:
      if (sequence_ == "\x1b[[") {
        state_ = State::kLinuxFunction;  // the Linux console's F1-F5
      } else if (IsCsiFinal(byte)) {
        FinishCsi(byte, keys);
      } else if (!IsCsiParameter(byte)) {
        Reset();
      }
      return;
    case State::kSs3:
      if (byte >= '0' && byte <= '9') return;  // modifiers
      EmitScanCode(ScanCodeForLetter(byte), keys);
      Reset();
      return;
    case State::kLinuxFunction:
      if (byte >= 'A' && byte <= 'E') EmitScanCode(kF1 + (byte - 'A'), keys);
      Reset();
      return;
  }
}

void KeyDecoder::FeedGround(uint8_t byte, KeyQueue& keys) {
  if (byte == kEscape) {
    state_ = State::kEscape;
    sequence_.assign(1, static_cast<char>(byte));
  } else if (byte < 0x80) {
    if (byte == 0) {
      keys.push_back(kCtrlAt);
    } else if (byte == kDeleteByte) {
      keys.push_back(kBackspace);
    } else if (byte == '\n' && lineFeedIsEnter_) {
      keys.push_back('\r');
    } else {
      keys.push_back(byte);
    }
  } else if (byte >= 0xC2 && byte <= 0xEF) {
    state_ = State::kUtf8;
    continuationBytes_ = byte >= 0xE0 ? 2 : 1;
    codePoint_ = byte & (byte >= 0xE0 ? 0x0F : 0x1F);
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    state_ = State::kUtf8;
    continuationBytes_ = 3;
    codePoint_ = byte & 0x07;
  }
  // Stray continuation bytes and invalid lead bytes are dropped.
}

// An answer string ends at BEL or ESC backslash. Any other control byte
// cannot be part of it: the string is given up and the byte is a key, so
// Ctrl-C and Enter always get through.
void KeyDecoder::FeedAnswerString(uint8_t byte, KeyQueue& keys) {
  constexpr uint8_t kBell = 7;
  constexpr uint8_t kStringTerminator = '\\';
  if (state_ == State::kAnswerStringEscape) {
    Reset();
    if (byte != kStringTerminator) {
      FeedGround(kEscape, keys);
      Feed(byte, keys);
    }
    return;
  }
  if (byte == kEscape) {
    state_ = State::kAnswerStringEscape;
  } else if (byte == kBell) {
    Reset();
  } else if (byte < 0x20) {
    Reset();
    FeedGround(byte, keys);
  }
}

void KeyDecoder::FeedUtf8(uint8_t byte, KeyQueue& keys) {
  if ((byte & 0xC0) != 0x80) {
    Reset();
    FeedGround(byte, keys);
    return;
  }
  codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
  if (--continuationBytes_ > 0) return;
  Reset();
  uint8_t code = 0;
  // ASCII comes as single bytes; an overlong form of it is no key.
  if (UnicodeToCodePage437(codePoint_, &code) && code >= 0x80) {
    keys.push_back(code);
  }
}

void KeyDecoder::FinishCsi(uint8_t final, KeyQueue& keys) {
  if (overlong_ || IsAnswerCsi()) {
    // A terminal's answer (device attributes) or garbage, never a key.
  } else if (final == '~') {
    // ESC [ number [; modifiers] ~
    EmitScanCode(ScanCodeForNumber(strtol(sequence_.c_str() + 2, nullptr, 10)),
                 keys);
  } else {
    EmitScanCode(ScanCodeForLetter(final), keys);
  }
  Reset();
}

void KeyDecoder::Expire(KeyQueue& keys) {
  if (!HasPartialKey()) return;  // an answer waits for its end
  if (state_ == State::kUtf8 || overlong_) {
    Reset();
    return;
  }
  const std::string typed = sequence_;
  Reset();
  keys.push_back(kEscape);
  for (size_t i = 1; i < typed.size(); ++i) {
    Feed(static_cast<uint8_t>(typed[i]), keys);
  }
}
}  // namespace posix
