// Turns the bytes a terminal sends for keys into PC keystrokes (scan code
// << 8 | character code). Cursor and function keys arrive as escape
// sequences and become character 0 with their PC scan code; UTF-8 becomes
// the code page 437 byte where one exists, and other characters are
// dropped. Sequences this table does not know are dropped whole, and so
// are the terminal's answers to the program's own queries (an OSC string,
// or a CSI with "?" first), however long and however late they come.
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
  // True while an escape sequence or a UTF-8 character is incomplete and
  // may yet turn out to be keys. A terminal's answer is not: it is dropped
  // up to its end, however long that takes.
  bool HasPartialKey() const;
  // Nothing more came: an incomplete escape sequence was a lone Esc
  // followed by ordinary keys; an incomplete UTF-8 character is dropped.
  void Expire(KeyQueue& keys);
  void Reset();

 private:
  enum class State {
    kGround,
    kEscape,
    kCsi,
    kSs3,
    kLinuxFunction,
    kUtf8,
    kAnswerString,  // ESC ] ... up to BEL or ESC backslash
    kAnswerStringEscape,
  };

  void FeedGround(uint8_t byte, KeyQueue& keys);
  void FeedUtf8(uint8_t byte, KeyQueue& keys);
  void FeedAnswerString(uint8_t byte, KeyQueue& keys);
  bool IsAnswerCsi() const;
  void FinishCsi(uint8_t final, KeyQueue& keys);
  void EmitScanCode(uint8_t scanCode, KeyQueue& keys);

  bool lineFeedIsEnter_;
  State state_ = State::kGround;
  std::string sequence_;   // bytes of the escape sequence so far
  bool overlong_ = false;  // a CSI longer than any key's: not a key
  uint32_t codePoint_ = 0;
  int continuationBytes_ = 0;
};
}  // namespace posix
