// The keyboard side of the console: keys from the terminal in raw mode,
// or from standard input when there is no terminal. Keystrokes wait in
// the order typed; a poll never waits for one.
#pragma once

#include <stdint.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>

#include "platform/posix/terminal/answer_lines.h"
#include "platform/posix/terminal/console_output.h"
#include "platform/posix/terminal/key_decoder.h"
#include "platform/posix/terminal/terminal.h"
#include "platform/posix/terminal/wake_pipe.h"

namespace posix {
class ConsoleInput {
 public:
  // output: the screen the keyboard flushes before it waits, and whose
  // lost row it draws again after a stop.
  ConsoleInput(const Terminal& terminal, const WakePipe& wake,
               ConsoleOutput& output)
      : terminal_(terminal), wake_(wake), output_(output) {}
  ConsoleInput(const ConsoleInput&) = delete;
  ConsoleInput& operator=(const ConsoleInput&) = delete;

  // What Ctrl-C does when it comes as a key from the terminal (typed
  // before raw mode made it the interrupt key): every key waiting is
  // dropped and interrupt is called, as the terminal's interrupt key does.
  // Without it Ctrl-C is a key like any other.
  void OnCtrlC(void (*interrupt)()) { interrupt_ = interrupt; }
  bool CtrlCInterrupts() const { return interrupt_ != nullptr; }

  // keys: false when no key is ever read (nothing is asked): every peek
  // finds none, and a read finds the input ended.
  void Start(bool keys = true);
  // Bytes already read from the terminal (while asking it something): they
  // are taken as if typed now.
  void TakeTypedBytes(const std::string& bytes);
  // Forgets every key typed so far, also those not read from the terminal.
  void DiscardTypedAhead();
  // A question has just been drawn: no key typed before it answers it.
  // Every key the terminal has sent so far is dropped, and so is one whose
  // bytes are still arriving; a report of the terminal on its way is still
  // read whole. Standard input is no keyboard: its lines stay answers.
  void DropKeysBeforeQuestion();
  // Waits for a keystroke: its character code, or 0 and at the next read
  // its scan code. Nothing when a signal woke the wait first: the caller
  // looks at what it recorded and reads again.
  std::optional<uint8_t> ReadKeyCode();
  // The process was stopped and continued: the next key read draws the
  // waiting question again and takes only keys typed from now on.
  // Async-signal-safe.
  void NoteResumed();
  // The first waiting keystroke (scan code << 8 | character), 0 for none.
  // Looks for keys typed at most every kLookIntervalMs.
  uint16_t PeekWaitingKeystroke();
  static constexpr int64_t kLookIntervalMs = 10;

 private:
  using Clock = std::chrono::steady_clock;

  void ExpireLatePartialKey();
  void FeedBytes(const uint8_t* bytes, size_t count);
  void FeedTerminalByte(uint8_t byte);
  void ReadBytesArrived();
  bool InterruptTyped();
  void ReadWaitingBytes();
  bool WaitForBytes(int timeoutMs);
  int MillisecondsLeftForPartialKey() const;
  void ActOnResume();
  uint16_t TakeKeystroke();

  const Terminal& terminal_;
  const WakePipe& wake_;
  ConsoleOutput& output_;
  void (*interrupt_)() = nullptr;
  KeyDecoder decoder_;  // the terminal's keys
  AnswerLines lines_;   // standard input's answers, without a terminal
  KeyQueue keys_;
  int pendingScanCode_ = -1;  // the second code of a key read as 0
  // The key the decoder has begun was typed before a question: it is
  // dropped when complete.
  bool partialKeyDropped_ = false;
  bool inputEnded_ = false;
  bool readsKeys_ = true;
  std::atomic<bool> resumed_{false};  // set by a signal handler
  Clock::time_point partialSince_;
  int64_t lastLookMs_ = INT64_MIN / 2;  // when a peek last looked for keys
};
}  // namespace posix
