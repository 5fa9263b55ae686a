/*
 * Opens a pseudo-terminal pair and runs a thread on the master side that collects output in
 * written_ and replies once, to the first device attributes query. Callers read that output
 * through Written, under mutex_, and steer the thread through the atomics stop_ and reading_. Type
 * and AnswerLate write to the master from the caller's own thread, not through the server.
 */
#include "terminal/pseudo_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include "patience.h"

namespace {
constexpr char kLastQuery[] = "\x1b[c";
constexpr char kLightAnswer[] =
    "\x1b]10;rgb:0000/0000/0000\x1b\\\x1b]11;rgb:ffff/ffff/ffff\x1b\\"
    "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c";
// Ends its colour strings with BEL where the light answer uses ESC backslash, so both terminators
// occur.
constexpr char kDarkAnswer[] =
    "\x1b]10;rgb:ffff/ffff/ffff\a\x1b]11;rgb:0000/0000/0000\a\x1b[?1;2c";
void WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}
}  // namespace

PseudoTerminal::PseudoTerminal(Answer answer, const std::string& typedFirst)
    : answer_(answer), typedFirst_(typedFirst) {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  // No thread starts on this path and slave_ stays -1, which is why the destructor tests each
  // before use.
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
  slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
  server_ = std::thread([this] { Serve(); });
}

PseudoTerminal::~PseudoTerminal() {
  stop_ = true;
  // Joined before the descriptors are closed, because Serve still polls and reads master_.
  if (server_.joinable()) server_.join();
  if (slave_ >= 0) close(slave_);
  if (master_ >= 0) close(master_);
}

void PseudoTerminal::Serve() {
  bool queried = false;
  while (!stop_) {
    if (!reading_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      continue;
    }
    struct pollfd watched = {master_, POLLIN, 0};
    // The 5 ms limit lets the loop notice stop_ and reading_ even when nothing is written.
    const int ready = poll(&watched, 1, 5);
    if (ready > 0 && (watched.revents & POLLIN)) {
      char chunk[512];
      const ssize_t got = read(master_, chunk, sizeof chunk);
      if (got > 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        written_.append(chunk, static_cast<size_t>(got));
      }
    } else if (ready > 0) {
      // No program side open: nothing to read until one opens again.
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Searches all output so far, not the last chunk, so a query split between two reads is still
    // found.
    if (!queried && Written().find(kLastQuery) != std::string::npos) {
      queried = true;
      if (!typedFirst_.empty()) WriteAll(master_, typedFirst_);
      if (answer_ == Answer::kLight) WriteAll(master_, kLightAnswer);
      if (answer_ == Answer::kDark) WriteAll(master_, kDarkAnswer);
    }
  }
}

std::string PseudoTerminal::Written() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return written_;
}

bool PseudoTerminal::WaitForWritten(const std::string& text) const {
  return test_support::WaitUntil(
      [&] { return Written().find(text) != std::string::npos; });
}

void PseudoTerminal::AnswerLate() const { WriteAll(master_, kLightAnswer); }

void PseudoTerminal::Type(const std::string& bytes) const {
  WriteAll(master_, bytes);
}
