// A pipe a signal handler writes to, so that a key read waiting on the
// terminal wakes at once to look at what the signal recorded (a break, a
// continue after a stop). Writing to it is async-signal-safe.
#pragma once

namespace posix {
class WakePipe {
 public:
  WakePipe() = default;
  ~WakePipe();
  WakePipe(const WakePipe&) = delete;
  WakePipe& operator=(const WakePipe&) = delete;

  void Open();
  // Async-signal-safe.
  void Wake() const;
  // The end a key read waits on; -1 when there is no pipe.
  int Fd() const { return ends_[0]; }
  // Empties the pipe once what woke the read has been looked at.
  void Drain() const;

 private:
  int ends_[2] = {-1, -1};
};
}  // namespace posix
