// The services of DOS the program uses: directory search, file deletion,
// the current directory and the command line. Results are DOS result
// codes: 0 for success, otherwise the DOS error code.
#pragma once

#include <stdint.h>

#include "build_limits.h"

// DOS result codes the program and its back-ends speak of.
constexpr uint16_t kDosOk = 0;
constexpr uint16_t kDosFileNotFound = 2;
constexpr uint16_t kDosPathNotFound = 3;
constexpr uint16_t kDosAccessDenied = 5;
constexpr uint16_t kDosNoMoreFiles = 18;
// A critical (device) error comes back as this plus the device error number.
constexpr uint16_t kDosDeviceErrorBase = 150;

// Directory entry attribute bits.
constexpr uint8_t kAttrReadOnly = 0x01;
constexpr uint8_t kAttrHidden = 0x02;
constexpr uint8_t kAttrSystem = 0x04;
constexpr uint8_t kAttrVolumeLabel = 0x08;
constexpr uint8_t kAttrDirectory = 0x10;
constexpr uint8_t kAttrArchive = 0x20;

// The transfer area of one search, owned by the caller: 43 bytes on DOS,
// where the name holds 8.3. The first 21 bytes are the back-end's own state
// between find first and find next.
struct FindRecord {
  uint8_t searchState[21];
  uint8_t attribute;
  uint8_t time[2];
  uint8_t date[2];
  uint8_t size[4];
  char name[kFileNameCapacity + 1];  // NUL-terminated
};
static_assert(kFileNameCapacity != 12 || sizeof(FindRecord) == 43,
              "a DOS find record is 43 bytes");

// INT 21h function 1Ah: the record later finds fill and resume from.
void DosSetTransferAddress(FindRecord* record);
// INT 21h 4Eh. Hidden, system and directory entries match only when their
// bit is in attributes; plain files always match.
uint16_t DosFindFirst(const char* pattern, uint16_t attributes);
// INT 21h 4Fh, on the record at the transfer address.
uint16_t DosFindNext();
// INT 21h 41h, with the file's full path: the directory, a backslash and
// the name as a search returned it.
uint16_t DosDeleteFile(const char* path);
// INT 21h 19h: the current drive, 0 for A.
uint8_t DosCurrentDrive();
// INT 21h 47h: the current directory of drive (0 the current drive, 1 A),
// without drive and leading backslash, NUL-terminated, at most 64 bytes.
uint16_t DosCurrentDirectory(uint8_t drive, char path[64]);

// Whether programs and scripts on this system may carry no extension, as
// on Linux: batch mode then also refuses the empty extension.
bool DosProgramsHaveNoExtension();

// The command line, split into words at every code from 0 to 32.
constexpr uint8_t kCommandTailCapacity = 127;
uint8_t DosArgumentCount();
// Word n (from 1) into out, its length as the result; beyond the last word
// the empty text. out holds at least kCommandTailCapacity bytes.
uint8_t DosArgument(uint8_t n, uint8_t* out);
