// The current drive and directory: drive C:, at its root.
#include "platform/backend.h"

namespace {
constexpr uint8_t kDriveC = 2;  // 0 is A:
}  // namespace

uint8_t DosCurrentDrive() { return kDriveC; }

// Linux programs and scripts (Makefile, configure, a compiled program)
// usually have no extension.
bool DosProgramsHaveNoExtension() { return true; }

uint16_t DosCurrentDirectory(uint8_t drive, char path[64]) {
  if (drive != 0 && drive != kDriveC + 1) return kDosInvalidDrive;
  path[0] = '\0';
  return kDosOk;
}
