// The DOS services of the back-end contract: the file services forward to
// the drive main installed; the current drive is C:, at its root, which
// is the start directory.
#include "platform/backend.h"
#include "platform/windows/installed.h"

namespace {
windows::DosDrive* installed = nullptr;
constexpr uint8_t kDriveC = 2;  // 0 is A:
}  // namespace

namespace windows {
void InstallDosDrive(DosDrive* drive) { installed = drive; }
DosDrive* InstalledDrive() { return installed; }
}  // namespace windows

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

uint8_t DosCurrentDrive() { return kDriveC; }

uint16_t DosCurrentDirectory(uint8_t drive, char path[64]) {
  if (drive != 0 && drive != kDriveC + 1) return kDosInvalidDrive;
  path[0] = '\0';
  return kDosOk;
}

// Windows programs and scripts carry their extensions (EXE, COM, BAT...),
// which batch mode refuses by name.
bool DosProgramsHaveNoExtension() { return false; }

void DosWriteFailureReason() {
  if (installed == nullptr) return;
  const std::string reason = installed->TakeFailureReason();
  if (reason.empty()) return;
  const std::string words = "  " + reason;
  ConsoleWriteText(reinterpret_cast<const uint8_t*>(words.data()),
                   static_cast<TextSize>(words.size()));
}
