#include "platform/posix/terminal/console_input.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>

#include "platform/backend.h"
#include "platform/posix/terminal/answer_lines.h"
#include "platform/posix/terminal/console_output.h"
#include "platform/posix/terminal/key_decoder.h"
#include "platform/posix/terminal/terminal.h"
#include "platform/posix/terminal/wake_pipe.h"

namespace posix {
namespace {
using Clock = std::chrono::steady_clock;

constexpr int kWaitForever = -1;
// How long an Esc waits for the rest of a cursor or function key sequence.
constexpr auto kEscapeWait = std::chrono::milliseconds(50);
constexpr size_t kReadChunk = 64;

KeyDecoder decoder;  // the terminal's keys
AnswerLines lines;   // standard input's answers, without a terminal
KeyQueue keys;
int pendingScanCode = -1;  // the second code of a key read as 0
bool inputEnded = false;
volatile sig_atomic_t resumed = 0;  // set by a signal handler
Clock::time_point partialSince;

void ExpireLatePartialKey() {
  if (decoder.HasPartialKey() && Clock::now() - partialSince >= kEscapeWait) {
    decoder.Expire(keys);
  }
}

void FeedBytes(const uint8_t* bytes, size_t count) {
  if (!HasTerminal()) {
    for (size_t i = 0; i < count; ++i) lines.Feed(bytes[i], keys);
    return;
  }
  // An Esc that waited out its time is not joined to what comes later.
  ExpireLatePartialKey();
  const bool wasPartial = decoder.HasPartialKey();
  for (size_t i = 0; i < count; ++i) decoder.Feed(bytes[i], keys);
  if (!wasPartial && decoder.HasPartialKey()) partialSince = Clock::now();
}

void ReadWaitingBytes() {
  uint8_t bytes[kReadChunk];
  const ssize_t got = read(InputFd(), bytes, sizeof bytes);
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (got <= 0) {
    if (!HasTerminal()) lines.End(keys);
    inputEnded = true;
    return;
  }
  FeedBytes(bytes, static_cast<size_t>(got));
}

// Waits up to timeoutMs (-1: no limit) for bytes or a wake-up, and takes
// in what arrived. A partial key that has waited long enough is given up.
// True when a signal woke the wait: what it recorded is the caller's to
// look at.
bool WaitForBytes(int timeoutMs) {
  struct pollfd watched[2] = {{InputFd(), POLLIN, 0}, {WakeFd(), POLLIN, 0}};
  const nfds_t count = WakeFd() >= 0 ? 2 : 1;
  const int ready = poll(watched, count, timeoutMs);
  if (ready > 0 && watched[0].revents != 0) ReadWaitingBytes();
  const bool woken = ready > 0 && count > 1 && watched[1].revents != 0;
  if (woken) DrainWake();
  ExpireLatePartialKey();
  return woken || (ready < 0 && errno == EINTR);
}

int MillisecondsLeftForPartialKey() {
  if (!decoder.HasPartialKey()) return kWaitForever;
  const auto left = kEscapeWait - (Clock::now() - partialSince);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(left);
  return ms.count() > 0 ? static_cast<int>(ms.count()) : 0;
}

// After a stop and fg, the keyboard starts afresh: nothing typed before
// or meanwhile answers the question, which is drawn again on the fresh
// line the shell left the cursor on.
void ActOnResume() {
  // Standard input is no keyboard: every line of it stays an answer.
  if (!resumed) return;
  resumed = 0;
  if (!HasTerminal()) return;
  DiscardTypedAhead();
  RedrawLostRow();
  FlushOutput();
}

uint16_t TakeKeystroke() {
  const uint16_t keystroke = keys.front();
  keys.pop_front();
  return keystroke;
}
}  // namespace

void StartKeyboard() {
  decoder.Reset();
  lines.Reset();
  keys.clear();
  pendingScanCode = -1;
  inputEnded = false;
}

void TakeTypedBytes(const std::string& bytes) {
  FeedBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

void DiscardTypedAhead() {
  keys.clear();
  decoder.Reset();
  lines.Reset();
  pendingScanCode = -1;
  if (HasTerminal()) tcflush(InputFd(), TCIFLUSH);
}
}  // namespace posix

void posix::NoteResumed() {
  resumed = 1;
  WakeKeyRead();
}

std::optional<uint8_t> posix::ReadKeyCode() {
  if (pendingScanCode >= 0) {
    const uint8_t scanCode = static_cast<uint8_t>(pendingScanCode);
    pendingScanCode = -1;
    return scanCode;
  }
  ActOnResume();
  while (keys.empty()) {
    // The end of the input answers like Ctrl-C, so nothing more is deleted.
    if (inputEnded) return kKeyCtrlC;
    if (WaitForBytes(MillisecondsLeftForPartialKey())) return std::nullopt;
    ActOnResume();
  }
  const uint16_t keystroke = TakeKeystroke();
  const uint8_t character = keystroke & 0xFF;
  if (character == 0) pendingScanCode = keystroke >> 8;
  return character;
}

uint16_t posix::PeekWaitingKeystroke() {
  // On a terminal the lines written so far show while the run goes on;
  // plain output waits for a flush of the program's own or a full buffer.
  if (HasTerminal()) FlushOutput();
  ActOnResume();
  if (keys.empty() && !inputEnded) WaitForBytes(0);
  return keys.empty() ? 0 : keys.front();
}
