// Answers from standard input when there is no terminal: one answer a line.
// A line's first key (read as a terminal's bytes would be) is its answer;
// a line without one, an empty line above all, answers as Enter. A script's
// "y\nn\ny\n" answers three questions, and its line feeds answer none.
// Input whose line runs on past LINE_MAX bytes (a source such as
// /dev/zero that never ends a line) holds no answers: it counts as ended.
#pragma once

#include <stdint.h>

#include <string>

#include "platform/posix/terminal/key_decoder.h"

namespace posix {
class AnswerLines {
 public:
  void Feed(uint8_t byte, KeyQueue& keys);
  // The input ended: a last line without its line feed still answers.
  void End(KeyQueue& keys);
  void Reset();
  // A line ran on too long: nothing more of the input is an answer.
  bool RanOn() const { return ranOn_; }

 private:
  void Answer(KeyQueue& keys);

  std::string start_;  // the first bytes of the line so far
  bool lineStarted_ = false;
  size_t lineLength_ = 0;
  bool ranOn_ = false;
};
}  // namespace posix
