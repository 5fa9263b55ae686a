/*
 * Fills the table of system calls with the C library's functions, and with thin wrappers where no
 * function of the fitting type exists: openat takes variable arguments, so it cannot stand behind
 * a pointer with fixed ones.
 */
#include "platform/posix/files/host_calls.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace posix {
namespace {
int OpenAt(int dirFd, const char* path, int flags) {
  return openat(dirFd, path, flags);
}

// The C library has no wrapper for openat2.
int OpenAt2(int dirFd, const char* path, const struct open_how* how) {
  return static_cast<int>(syscall(SYS_openat2, dirFd, path, how, sizeof *how));
}
int CreateAt(int dirFd, const char* path, int flags, mode_t mode) {
  return openat(dirFd, path, flags, mode);
}
}  // namespace

// Filled by position: the order must stay that of the members of HostCalls.
HostCalls hostCalls = {OpenAt, OpenAt2,   statx,    getdents64, unlinkat,
                       close,  lseek,     fstatfs,  mkdirat,    CreateAt,
                       write,  renameat2, faccessat};
}  // namespace posix
