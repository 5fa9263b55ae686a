// A descriptor the file layer opened, closed through the host-call table
// when it is let go: the one way a descriptor of the file layer is
// closed. Closing keeps errno, so the failure that came before is the one
// told.
#pragma once

namespace posix {
class OwnedFd {
 public:
  OwnedFd() = default;
  explicit OwnedFd(int fd) : fd_(fd) {}
  OwnedFd(OwnedFd&& other) noexcept : fd_(other.Take()) {}
  OwnedFd& operator=(OwnedFd&& other) noexcept {
    if (this != &other) Reset(other.Take());
    return *this;
  }
  OwnedFd(const OwnedFd&) = delete;
  OwnedFd& operator=(const OwnedFd&) = delete;
  ~OwnedFd() { Reset(); }

  int get() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }
  // The descriptor, no longer owned.
  int Take() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes the descriptor held, if any, and holds fd instead.
  void Reset(int fd = -1);

 private:
  int fd_ = -1;
};
}  // namespace posix
