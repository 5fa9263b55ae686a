// The DOS services the core calls, forwarded to the drive main installed.
#include "platform/backend.h"
#include "platform/posix/dos_drive.h"

namespace {
posix::DosDrive* installed = nullptr;
}  // namespace

namespace posix {
void InstallDosDrive(DosDrive* drive) { installed = drive; }
}  // namespace posix

void DosSetTransferAddress(FindRecord* record) {
  if (installed != nullptr) installed->SetTransferAddress(record);
}

uint16_t DosFindFirst(const char* pattern, uint16_t attributes) {
  return installed == nullptr ? kDosPathNotFound
                              : installed->FindFirst(pattern, attributes);
}

uint16_t DosFindNext() {
  return installed == nullptr ? kDosNoMoreFiles : installed->FindNext();
}

uint16_t DosDeleteFile(const char* path) {
  return installed == nullptr ? kDosPathNotFound : installed->DeleteFile(path);
}
