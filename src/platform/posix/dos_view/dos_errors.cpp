#include "platform/posix/dos_view/dos_errors.h"

#include <errno.h>

#include "platform/backend.h"

namespace posix {
namespace {
constexpr uint16_t kTooManyOpenFiles = 4;
constexpr uint16_t kInsufficientMemory = 8;
constexpr uint16_t kWriteProtected = kDosDeviceErrorBase + 0x00;
constexpr uint16_t kGeneralFailure = kDosDeviceErrorBase + 0x0C;
}  // namespace

uint16_t DosErrorFor(int error, Failing what) {
  switch (error) {
    case ENOENT:
      // A search reads "file not found" as "nothing matches": a directory
      // that is gone must never look like one searched to its end.
      return what == Failing::kFile ? kDosFileNotFound : kDosPathNotFound;
    case ENOTDIR:
    case ELOOP:
    case EXDEV:
      return kDosPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case ENOMEM:
      return kInsufficientMemory;
    case EROFS:
      return kWriteProtected;
    case EIO:
      return kGeneralFailure;
    default:
      return kDosAccessDenied;  // EACCES, EPERM, EBUSY, EISDIR, ...
  }
}
}  // namespace posix
