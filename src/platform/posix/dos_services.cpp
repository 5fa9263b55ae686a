// The DOS services of the back-end contract: the file services forward to
// the drive main installed; the current drive is C:, at its root.
#include "platform/backend.h"
#include "platform/posix/dos_view/dos_drive.h"
#include "platform/posix/process/terminal_session.h"
#include "platform/posix/process/way_out.h"

namespace {
posix::DosDrive* installed = nullptr;
constexpr uint8_t kDriveC = 2;  // 0 is A:

// A call that found the host short of descriptors or memory ends the run
// with the host's reason: the entry it failed on is not to blame.
uint16_t Checked(uint16_t code) {
  const std::string& shortage = installed->tree().ShortageReport();
  if (!shortage.empty()) posix::EndRunOnHostShortage(shortage);
  return code;
}

// A deletion that left its file where it was: anything but deleted, moved
// to the trash or only rehearsed.
bool LeavesFileInPlace(uint16_t code) {
  return code != kDosOk && code != kDosMovedToTrash &&
         code != kDosDeletionRehearsed;
}
}  // namespace

namespace posix {
void InstallDosDrive(DosDrive* drive) { installed = drive; }
DosDrive* InstalledDrive() { return installed; }
}  // namespace posix

void DosSetTransferAddress(FindRecord* record) {
  if (installed != nullptr) installed->SetTransferAddress(record);
}

uint16_t DosFindFirst(const char* pattern, uint16_t attributes) {
  return installed == nullptr
             ? kDosPathNotFound
             : Checked(installed->FindFirst(pattern, attributes));
}

uint16_t DosFindNext() {
  return installed == nullptr ? kDosNoMoreFiles
                              : Checked(installed->FindNext());
}

uint16_t DosDeleteFile(const char* path) {
  posix::TerminalSession* session = posix::InstalledSession();
  // The file's line is on standard output before the file goes; if it
  // cannot be, the run ends here.
  if (session != nullptr && installed != nullptr &&
      !installed->RehearsesDeletions()) {
    session->console.output.FlushStandardOutput();
  }
  const uint16_t code = installed == nullptr
                            ? kDosPathNotFound
                            : Checked(installed->DeleteFile(path));
  if (session != nullptr && LeavesFileInPlace(code)) {
    session->failureLine = true;
  }
  return code;
}

uint8_t DosCurrentDrive() { return kDriveC; }

uint16_t DosCurrentDirectory(uint8_t drive, char path[64]) {
  if (drive != 0 && drive != kDriveC + 1) return kDosInvalidDrive;
  path[0] = '\0';
  return kDosOk;
}

// Linux programs and scripts (Makefile, configure, a compiled program)
// usually have no extension.
bool DosProgramsHaveNoExtension() { return true; }

void DosWriteFailureReason() {
  if (installed == nullptr) return;
  const std::string reason = installed->TakeFailureReason();
  if (reason.empty()) return;
  const std::string words = "  " + reason;
  ConsoleWriteText(reinterpret_cast<const uint8_t*>(words.data()),
                   static_cast<TextSize>(words.size()));
}
