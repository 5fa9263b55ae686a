// DOS services through INT 21h: 19h current drive, 1Ah transfer address,
// 41h delete, 47h current directory, 4Eh/4Fh find first/next.
#include "platform/backend.h"
#include "platform/dos/dos_registers.h"

volatile uint16_t DosDeviceError;

namespace {
// INT 21h with AX, CX, DX (and SI): 0, or the error code DOS returns with
// the carry flag. A critical error that the handler answered "fail" comes
// back as the device error number above kDosDeviceErrorBase.
[[gnu::noinline]] uint16_t CallDos(uint16_t ax, uint16_t cx, uint16_t dx,
                                   void* si = nullptr) {
  DosDeviceError = 0;
  bool failed;
  asm volatile("int $0x21"
               : "+a"(ax), "=@ccc"(failed), "+c"(cx), "+d"(dx), "+S"(si)
               :
               : "ebx", "edi", "memory");
  if (!failed) return kDosOk;
  if (DosDeviceError != 0) {
    return static_cast<uint16_t>(kDosDeviceErrorBase + (DosDeviceError & 0xFF));
  }
  return ax;
}

// Everything lives in one segment: a pointer's low 16 bits are its offset.
uint16_t Offset(const void* p) {
  return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p));
}
}  // namespace

void DosSetTransferAddress(FindRecord* record) {
  CallDos(0x1A00, 0, Offset(record));
}

uint16_t DosFindFirst(const char* pattern, uint16_t attributes) {
  return CallDos(0x4E00, attributes, Offset(pattern));
}

uint16_t DosFindNext() { return CallDos(0x4F00, 0, 0); }

uint16_t DosDeleteFile(const char* path) {
  return CallDos(0x4100, 0, Offset(path));
}

// Every DOS program has an extension: .COM, .EXE or .BAT.
bool DosProgramsHaveNoExtension() { return false; }

uint8_t DosCurrentDrive() {
  uint16_t ax = 0x1900;
  asm volatile("int $0x21" : "+a"(ax) : : "cc");
  return static_cast<uint8_t>(ax);
}

uint16_t DosCurrentDirectory(uint8_t drive, char path[64]) {
  return CallDos(0x4700, 0, drive, path);
}

// The DOS code is all there is to say.
void DosWriteFailureReason() {}
