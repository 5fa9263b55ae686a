// Turns the bytes a terminal sends for keys into PC keystrokes (scan code
// << 8 | character code), one keystroke per key pressed. Cursor and
// function keys arrive as escape sequences and become character 0 with
// their PC scan code; Esc followed at once by a key is that key with Alt,
// as a PC gives it (Alt-Y is 1500h); UTF-8 becomes the code page 437 byte
// where one exists, and other characters are dropped. No byte of an escape
// sequence is ever a key of its own: sequences this table does not know,
// cut short or overlong ones are dropped whole, and so are the terminal's
// answers to the program's own queries (a CSI with "?" first), however
// long and however late they come. What a terminal reports in a control
// string (DCS, SOS, PM, APC and OSC, introduced by ESC P, X, ^, _ and ],
// or by their 8-bit codes, raw or as UTF-8) is consumed whole, whatever
// it holds, up to its string terminator (ESC backslash, or the 8-bit ST
// of the introducer's form; BEL too for OSC): none of it is a key.
#pragma once

#include <stdint.h>

#include <deque>
#include <string>

namespace posix {
using KeyQueue = std::deque<uint16_t>;

class KeyDecoder {
 public:
  void Feed(uint8_t byte, KeyQueue& keys);
  // True while an escape sequence or a UTF-8 character is incomplete and
  // may yet turn out to be keys. A terminal's answer is not: it is dropped
  // up to its end, however long that takes.
  bool HasPartialKey() const;
  // Nothing more came: a lone Esc is the Esc key, Esc [ and Esc O are Alt
  // with that key; a longer sequence cut short and an incomplete UTF-8
  // character are dropped.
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
    kControlString,        // DCS, SOS, PM, APC or OSC, up to its end
    kControlStringEscape,  // an ESC inside: a backslash ends the string
    kControlStringLead,    // a 0xC2 inside one introduced in UTF-8
  };
  // How a control string was introduced, which tells how it may end.
  enum class Introducer { kSevenBit, kEightBit, kUtf8 };

  void StartSequence();
  void FeedGround(uint8_t byte, KeyQueue& keys);
  void FeedUtf8(uint8_t byte, KeyQueue& keys);
  void FeedSequence(uint8_t byte, KeyQueue& keys);
  void FeedAfterEscape(uint8_t byte, KeyQueue& keys);
  void FeedCsi(uint8_t byte, KeyQueue& keys);
  void KeepEscapeBeforeAnswer(KeyQueue& keys);
  bool StartsControlString(uint8_t final, Introducer introducer,
                           KeyQueue& keys);
  bool StartsEightBitControl(uint32_t code, Introducer introducer,
                             KeyQueue& keys);
  void FeedControlString(uint8_t byte);
  bool IsAnswerCsi() const;
  void FinishCsi(uint8_t final, KeyQueue& keys);
  void Emit(uint16_t keystroke, KeyQueue& keys);

  State state_ = State::kGround;
  bool altPrefix_ = false;  // Esc Esc: Alt with the key that follows
  Introducer introducer_ = Introducer::kSevenBit;
  bool bellEnds_ = false;   // the control string is an OSC
  std::string parameters_;  // of the CSI sequence so far
  bool overlong_ = false;   // more parameters than any key sends
  char utf8_[4] = {};       // the bytes of a character read so far
  size_t utf8Length_ = 0;
};
}  // namespace posix
