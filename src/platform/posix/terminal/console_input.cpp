#include "platform/posix/terminal/console_input.h"

#include <errno.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>

#include "platform/backend.h"
#include "platform/posix/terminal/coarse_clock.h"

namespace posix {
namespace {
constexpr int kWaitForever = -1;
// How long an Esc waits for the rest of a cursor or function key sequence.
constexpr auto kEscapeWait = std::chrono::milliseconds(50);
constexpr size_t kReadChunk = 64;
}  // namespace

void ConsoleInput::ExpireLatePartialKey() {
  if (decoder_.HasPartialKey() && Clock::now() - partialSince_ >= kEscapeWait) {
    const size_t before = keys_.size();
    decoder_.Expire(keys_);
    if (partialKeyDropped_) keys_.resize(before);
    partialKeyDropped_ = false;
  }
}

// The keys a byte completes; those of a key begun before a question are
// dropped.
void ConsoleInput::FeedTerminalByte(uint8_t byte) {
  const bool wasPartial = decoder_.HasPartialKey();
  const size_t before = keys_.size();
  decoder_.Feed(byte, keys_);
  if (!wasPartial) {
    if (decoder_.HasPartialKey()) partialSince_ = Clock::now();
    return;
  }
  if (partialKeyDropped_ && !decoder_.HasPartialKey()) {
    keys_.resize(before);
    partialKeyDropped_ = false;
  }
}

void ConsoleInput::FeedBytes(const uint8_t* bytes, size_t count) {
  if (!terminal_.IsOpen()) {
    for (size_t i = 0; i < count; ++i) lines_.Feed(bytes[i], keys_);
    return;
  }
  // An Esc that waited out its time is not joined to what comes later.
  ExpireLatePartialKey();
  for (size_t i = 0; i < count; ++i) {
    FeedTerminalByte(bytes[i]);
    if (InterruptTyped()) return;
  }
}

// Takes in what the terminal has received so far, and no more: a read
// never waits here.
void ConsoleInput::ReadBytesArrived() {
  int arrived = 0;
  if (ioctl(terminal_.InputFd(), FIONREAD, &arrived) != 0) return;
  uint8_t bytes[kReadChunk];
  while (arrived > 0) {
    const size_t wanted = std::min(sizeof bytes, static_cast<size_t>(arrived));
    const ssize_t got = read(terminal_.InputFd(), bytes, wanted);
    if (got <= 0) return;
    arrived -= static_cast<int>(got);
    FeedBytes(bytes, static_cast<size_t>(got));
  }
}

// The bytes after a Ctrl-C go with the keys before it.
bool ConsoleInput::InterruptTyped() {
  if (interrupt_ == nullptr || keys_.empty() ||
      (keys_.back() & 0xFF) != kKeyCtrlC) {
    return false;
  }
  DiscardTypedAhead();
  interrupt_();
  return true;
}

void ConsoleInput::ReadWaitingBytes() {
  uint8_t bytes[kReadChunk];
  const ssize_t got = read(terminal_.InputFd(), bytes, sizeof bytes);
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (got <= 0) {
    if (!terminal_.IsOpen()) lines_.End(keys_);
    inputEnded_ = true;
    return;
  }
  FeedBytes(bytes, static_cast<size_t>(got));
  // Input that never ends a line is read no further: it ends here.
  if (!terminal_.IsOpen() && lines_.RanOn()) inputEnded_ = true;
}

// Waits up to timeoutMs (-1: no limit) for bytes or a wake-up, and takes
// in what arrived. A partial key that has waited long enough is given up.
// True when a signal woke the wait: what it recorded is the caller's to
// look at.
bool ConsoleInput::WaitForBytes(int timeoutMs) {
  struct pollfd watched[2] = {{terminal_.InputFd(), POLLIN, 0},
                              {wake_.Fd(), POLLIN, 0}};
  const nfds_t count = wake_.Fd() >= 0 ? 2 : 1;
  const int ready = poll(watched, count, timeoutMs);
  if (ready > 0 && watched[0].revents != 0) ReadWaitingBytes();
  const bool woken = ready > 0 && count > 1 && watched[1].revents != 0;
  if (woken) wake_.Drain();
  ExpireLatePartialKey();
  return woken || (ready < 0 && errno == EINTR);
}

int ConsoleInput::MillisecondsLeftForPartialKey() const {
  if (!decoder_.HasPartialKey()) return kWaitForever;
  const auto left = kEscapeWait - (Clock::now() - partialSince_);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(left);
  return ms.count() > 0 ? static_cast<int>(ms.count()) : 0;
}

// After a stop and fg, the keyboard starts afresh: nothing typed before
// or meanwhile answers the question, which is drawn again on the fresh
// line the shell left the cursor on.
void ConsoleInput::ActOnResume() {
  // Standard input is no keyboard: every line of it stays an answer.
  if (!resumed_) return;
  resumed_ = false;
  if (!terminal_.IsOpen()) return;
  DiscardTypedAhead();
  output_.RedrawLostRow();
  output_.Flush();
}

uint16_t ConsoleInput::TakeKeystroke() {
  const uint16_t keystroke = keys_.front();
  keys_.pop_front();
  return keystroke;
}

void ConsoleInput::Start(bool keys) {
  readsKeys_ = keys;
  decoder_.Reset();
  lines_ = AnswerLines();
  keys_.clear();
  pendingScanCode_ = -1;
  partialKeyDropped_ = false;
  inputEnded_ = false;
}

void ConsoleInput::TakeTypedBytes(const std::string& bytes) {
  FeedBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

void ConsoleInput::DiscardTypedAhead() {
  keys_.clear();
  decoder_.Reset();
  lines_.Reset();
  pendingScanCode_ = -1;
  partialKeyDropped_ = false;
  if (terminal_.IsOpen()) tcflush(terminal_.InputFd(), TCIFLUSH);
}

void ConsoleInput::DropKeysBeforeQuestion() {
  if (!terminal_.IsOpen()) return;
  ReadBytesArrived();
  keys_.clear();
  pendingScanCode_ = -1;
  partialKeyDropped_ = decoder_.HasPartialKey();
}

void ConsoleInput::NoteResumed() {
  resumed_ = true;
  wake_.Wake();
}

std::optional<uint8_t> ConsoleInput::ReadKeyCode() {
  if (pendingScanCode_ >= 0) {
    const uint8_t scanCode = static_cast<uint8_t>(pendingScanCode_);
    pendingScanCode_ = -1;
    return scanCode;
  }
  ActOnResume();
  while (keys_.empty()) {
    // The end of the input answers like Ctrl-C, so nothing more is deleted.
    if (inputEnded_ || !readsKeys_) return kKeyCtrlC;
    if (WaitForBytes(MillisecondsLeftForPartialKey())) return std::nullopt;
    ActOnResume();
  }
  const uint16_t keystroke = TakeKeystroke();
  output_.NoteKeyRead();
  const uint8_t character = keystroke & 0xFF;
  if (character == 0) pendingScanCode_ = keystroke >> 8;
  return character;
}

uint16_t ConsoleInput::PeekWaitingKeystroke() {
  // The lines written so far show while the run goes on.
  output_.FlushWhenDue();
  ActOnResume();
  // Keys typed are taken in every few milliseconds, not at every look:
  // sooner than anyone sees, with no system call for most entries.
  const int64_t now = CoarseMilliseconds();
  if (keys_.empty() && !inputEnded_ && readsKeys_ &&
      now - lastLookMs_ >= kLookIntervalMs) {
    lastLookMs_ = now;
    WaitForBytes(0);
  }
  return keys_.empty() ? 0 : keys_.front();
}
}  // namespace posix
