/*
 * Collects each input line's first bytes and, at its line feed or the end of input, turns them
 * into a single keystroke.
 */
#include "platform/posix/terminal/answer_lines.h"

#include <limits.h>

namespace posix {
namespace {
constexpr uint8_t kLineFeed = '\n';
constexpr uint16_t kEnter = '\r';
// Room for the longest first key: an escape sequence or a UTF-8 character.
constexpr size_t kKeptBytes = 32;
}  // namespace

void AnswerLines::Feed(uint8_t byte, KeyQueue& keys) {
  if (ranOn_) return;
  if (byte == kLineFeed) {
    Answer(keys);
    return;
  }
  if (++lineLength_ > LINE_MAX) {
    ranOn_ = true;
    return;
  }
  lineStarted_ = true;
  if (start_.size() < kKeptBytes) start_.push_back(static_cast<char>(byte));
}

void AnswerLines::End(KeyQueue& keys) {
  // After "y\n" no new line has begun, so the end adds no extra Enter.
  if (lineStarted_ && !ranOn_) Answer(keys);
}

void AnswerLines::Reset() {
  start_.clear();
  lineStarted_ = false;
  lineLength_ = 0;
}

void AnswerLines::Answer(KeyQueue& keys) {
  // A fresh decoder per line keeps an unfinished sequence from reaching into the next; Expire
  // settles a lone Esc.
  KeyDecoder decoder;
  KeyQueue lineKeys;
  for (const char byte : start_) {
    decoder.Feed(static_cast<uint8_t>(byte), lineKeys);
  }
  decoder.Expire(lineKeys);
  keys.push_back(lineKeys.empty() ? kEnter : lineKeys.front());
  Reset();
}
}  // namespace posix
