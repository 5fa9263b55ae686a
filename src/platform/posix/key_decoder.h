// Turns the bytes a terminal sends for keys into PC keystrokes (scan code
// << 8 | character code). Cursor and function keys arrive as escape
// sequences and become character 0 with their PC scan code; UTF-8 becomes
// the code page 437 byte where one exists, and other characters are
// dropped. Sequences this table does not know are dropped whole.
#pragma once

#include <stdint.h>

#include <deque>
#include <string>

namespace posix {
using KeyQueue = std::deque<uint16_t>;

class KeyDecoder {
 public:
  // Standard input that is not a terminal ends its lines with a line feed
  // where a terminal sends the Enter key's carriage return.
  explicit KeyDecoder(bool lineFeedIsEnter)
      : lineFeedIsEnter_(lineFeedIsEnter) {}

  void Feed(uint8_t byte, KeyQueue& keys);
  // True while an escape sequence or a UTF-8 character is incomplete.
  bool HasPartialKey() const { return state_ != State::kGround; }
  // Nothing more came: an incomplete escape sequence was a lone Esc
  // followed by ordinary keys; an incomplete UTF-8 character is dropped.
  void Expire(KeyQueue& keys);
  void Reset();

 private:
  enum class State { kGround, kEscape, kCsi, kSs3, kLinuxFunction, kUtf8 };

  void FeedGround(uint8_t byte, KeyQueue& keys);
  void FeedUtf8(uint8_t byte, KeyQueue& keys);
  void FinishCsi(uint8_t final, KeyQueue& keys);
  void EmitScanCode(uint8_t scanCode, KeyQueue& keys);

  bool lineFeedIsEnter_;
  State state_ = State::kGround;
  std::string sequence_;  // bytes of the escape sequence so far
  uint32_t codePoint_ = 0;
  int continuationBytes_ = 0;
};
}  // namespace posix
