// The terminal build with a file layer whose host calls fail on demand,
// for sweeping a failure across a whole run. Only this test program reads
// these settings; the program people run has no way to switch them on.
//
//   VUME_TEST_FAIL_CALL=N    the Nth host call of the file layer fails
//   VUME_TEST_FAIL_ERROR=E   with errno E (a number)
//   VUME_TEST_SLOW_RENAME=1  a rename into the trash logs "renaming" and
//                            then waits, ten seconds at most, until the
//                            process ending on a signal waits for it
//   VUME_TEST_LOG=path       receives "failed CALL E" when the failure is
//                            made, "code C" for every DOS code other
//                            than 0 and 18 the drive hands the DOS side,
//                            and at the end of a complete walk the
//                            program's totals: "totals D K F P"
//
// A failed close still closes the descriptor, as Linux does.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

#include "platform/backend.h"
#include "platform/posix/dos_view/dos_drive.h"
#include "platform/posix/files/host_calls.h"
#include "platform/posix/files/trash_moves.h"

namespace {
// Counted by every thread that makes host calls (the walk's, and those
// reading ahead).
std::atomic<long> callsMade{0};
long failAt = 0;
int failError = 0;
int logFd = -1;
bool slowRename = false;
posix::HostCalls system;  // the calls the table held before

void Log(const char* line, int length) {
  if (logFd >= 0 && write(logFd, line, static_cast<size_t>(length)) < 0) {
    // The test sees the missing line.
  }
}

// Counts the call; true (with errno set) when it is the one to fail.
bool FailsNow(const char* call) {
  if (++callsMade != failAt) return false;
  char line[64];
  Log(line, snprintf(line, sizeof line, "failed %s %d\n", call, failError));
  errno = failError;
  return true;
}

int OpenAt(int dirFd, const char* path, int flags) {
  return FailsNow("openat") ? -1 : system.openat(dirFd, path, flags);
}

int OpenAt2(int dirFd, const char* path, const struct open_how* how) {
  return FailsNow("openat2") ? -1 : system.openat2(dirFd, path, how);
}

int Statx(int dirFd, const char* path, int flags, unsigned mask,
          struct statx* status) {
  return FailsNow("statx") ? -1
                           : system.statx(dirFd, path, flags, mask, status);
}

ssize_t GetDents64(int fd, void* buffer, size_t size) {
  return FailsNow("getdents64") ? -1 : system.getdents64(fd, buffer, size);
}

int UnlinkAt(int dirFd, const char* path, int flags) {
  return FailsNow("unlinkat") ? -1 : system.unlinkat(dirFd, path, flags);
}

int Close(int fd) {
  if (!FailsNow("close")) return system.close(fd);
  system.close(fd);
  errno = failError;
  return -1;
}

off_t LSeek(int fd, off_t offset, int whence) {
  return FailsNow("lseek") ? -1 : system.lseek(fd, offset, whence);
}

int FStatFs(int fd, struct statfs* status) {
  return FailsNow("fstatfs") ? -1 : system.fstatfs(fd, status);
}

int MkdirAt(int dirFd, const char* path, mode_t mode) {
  return FailsNow("mkdirat") ? -1 : system.mkdirat(dirFd, path, mode);
}

int CreateAt(int dirFd, const char* path, int flags, mode_t mode) {
  return FailsNow("createat") ? -1 : system.createat(dirFd, path, flags, mode);
}

ssize_t Write(int fd, const void* buffer, size_t size) {
  return FailsNow("write") ? -1 : system.write(fd, buffer, size);
}

int RenameAt2(int fromDirFd, const char* from, int toDirFd, const char* to,
              unsigned flags) {
  if (slowRename) {
    Log("renaming\n", 9);
    // Until the run waits for the move: a signal has come. The ceiling,
    // far beyond any test's wait, only keeps a lost signal from hanging.
    const time_t ceiling = time(nullptr) + 180;
    while (!posix::TrashMoveAwaited() && time(nullptr) < ceiling) {
      usleep(1000);
    }
  }
  return FailsNow("renameat2")
             ? -1
             : system.renameat2(fromDirFd, from, toDirFd, to, flags);
}

int FAccessAt(int dirFd, const char* path, int mode, int flags) {
  return FailsNow("faccessat") ? -1
                               : system.faccessat(dirFd, path, mode, flags);
}

// Before main: the table is constant-initialised, so it is already filled.
const bool installed = [] {
  const char* call = getenv("VUME_TEST_FAIL_CALL");
  const char* error = getenv("VUME_TEST_FAIL_ERROR");
  const char* log = getenv("VUME_TEST_LOG");
  if (log != nullptr) {
    logFd = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  }
  slowRename = getenv("VUME_TEST_SLOW_RENAME") != nullptr;
  const bool failing = call != nullptr && error != nullptr;
  if (!failing && !slowRename) return false;
  if (failing) {
    failAt = atol(call);
    failError = atoi(error);
  }
  system = posix::hostCalls;
  posix::hostCalls = {OpenAt, OpenAt2,   Statx,    GetDents64, UnlinkAt,
                      Close,  LSeek,     FStatFs,  MkdirAt,    CreateAt,
                      Write,  RenameAt2, FAccessAt};
  return true;
}();

uint16_t Logged(uint16_t code) {
  if (code != kDosOk && code != kDosNoMoreFiles) {
    char line[32];
    Log(line, snprintf(line, sizeof line, "code %u\n", code));
  }
  return code;
}
}  // namespace

// The drive's three services, wrapped by the linker (--wrap) so that each
// code is logged on its way to the DOS side, also one that ends the run.
extern "C" {
uint16_t __real__ZN5posix8DosDrive9FindFirstEPKct(posix::DosDrive* drive,
                                                  const char* pattern,
                                                  uint16_t attributes);
uint16_t __real__ZN5posix8DosDrive8FindNextEv(posix::DosDrive* drive);
uint16_t __real__ZN5posix8DosDrive10DeleteFileEPKc(posix::DosDrive* drive,
                                                   const char* path);

uint16_t __wrap__ZN5posix8DosDrive9FindFirstEPKct(posix::DosDrive* drive,
                                                  const char* pattern,
                                                  uint16_t attributes) {
  return Logged(
      __real__ZN5posix8DosDrive9FindFirstEPKct(drive, pattern, attributes));
}

uint16_t __wrap__ZN5posix8DosDrive8FindNextEv(posix::DosDrive* drive) {
  return Logged(__real__ZN5posix8DosDrive8FindNextEv(drive));
}

uint16_t __wrap__ZN5posix8DosDrive10DeleteFileEPKc(posix::DosDrive* drive,
                                                   const char* path) {
  return Logged(__real__ZN5posix8DosDrive10DeleteFileEPKc(drive, path));
}

void __real__Z15ReportRunTotalsRK9RunTotalsPKhh(const RunTotals& totals,
                                                const uint8_t* extension,
                                                uint8_t length);

void __wrap__Z15ReportRunTotalsRK9RunTotalsPKhh(const RunTotals& totals,
                                                const uint8_t* extension,
                                                uint8_t length) {
  char line[80];
  Log(line, snprintf(line, sizeof line, "totals %u %u %u %u\n", totals.deleted,
                     totals.kept, totals.failed, totals.directoriesPassedOver));
  __real__Z15ReportRunTotalsRK9RunTotalsPKhh(totals, extension, length);
}
}
