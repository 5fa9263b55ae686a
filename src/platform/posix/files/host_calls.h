// The host system calls the file layer makes, in one table, so that a test
// can make any one of them fail with an error of its choosing. Nothing in
// the program changes the table: it holds the system's own calls, and no
// setting from outside can replace them.
#pragma once

#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/types.h>

namespace posix {
struct HostCalls {
  int (*openat)(int dirFd, const char* path, int flags);
  int (*openat2)(int dirFd, const char* path, const struct open_how* how);
  int (*statx)(int dirFd, const char* path, int flags, unsigned mask,
               struct statx* status);
  ssize_t (*getdents64)(int fd, void* buffer, size_t size);
  int (*unlinkat)(int dirFd, const char* path, int flags);
  int (*close)(int fd);
  off_t (*lseek)(int fd, off_t offset, int whence);
  int (*fstatfs)(int fd, struct statfs* status);
  // The trash's own calls: its directories made, its info files written,
  // a file moved in.
  int (*mkdirat)(int dirFd, const char* path, mode_t mode);
  int (*createat)(int dirFd, const char* path, int flags, mode_t mode);
  ssize_t (*write)(int fd, const void* buffer, size_t size);
  int (*renameat2)(int fromDirFd, const char* from, int toDirFd, const char* to,
                   unsigned flags);
  // Whether the user may do what mode asks (W_OK, X_OK) at path, as the
  // kernel decides it: for a dry run, which unlinks nothing.
  int (*faccessat)(int dirFd, const char* path, int mode, int flags);
};

extern HostCalls hostCalls;
}  // namespace posix
