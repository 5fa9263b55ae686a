// What the DOSBox test helpers share: their entry, the command tail, DOS
// file calls and the screen image format.
#pragma once

#include <stdint.h>

// Each helper's own work; the result is its exit status.
extern "C" uint8_t HelperMain();

// The first word of the command tail, NUL-terminated, into out (at most
// 127 characters); false when there is none.
bool FirstArgument(char* out);
// The command tail's characters and their count.
uint8_t CommandTail(const char** text);

// DOS file calls: false when DOS reports an error.
bool WriteWholeFile(const char* path, const void* data, uint16_t count);
// Reads at most capacity bytes; the count read, or -1 on an error.
int32_t ReadWholeFile(const char* path, void* data, uint16_t capacity);

// Copies between our segment and segment:offset.
void FarRead(uint16_t segment, uint16_t offset, void* dest, uint16_t count);
void FarWrite(uint16_t segment, uint16_t offset, const void* src,
              uint16_t count);

// A screen image: a header, the keystrokes still waiting in the BIOS
// buffer (scan code << 8 | character, little-endian), then every cell of
// display page 0 (character, attribute), row by row. The harness on the
// host reads and writes it too.
struct ScreenImageHeader {
  uint8_t videoMode;
  uint8_t columns;
  uint8_t rows;
  uint8_t cursorRow;     // from 0
  uint8_t cursorColumn;  // from 0
  uint8_t keyCount;
  uint8_t exitStatus;  // of the program that ended last (INT 21h 4Dh)
  uint8_t exitKind;    // 0 normal, 1 Ctrl-C, 2 critical error, 3 resident
};
constexpr uint16_t kMaxScreenBytes = 2 * 80 * 50;
constexpr uint8_t kMaxKeys = 16;

// INT 10h with AX, BX, CX, DX; returns AX, and DX through dx.
uint16_t CallVideo(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t& dx);
// Segment of text display memory in mode.
uint16_t DisplaySegment(uint8_t videoMode);
