/*
 * Gives the helpers their command tail, DOS file calls, BIOS video calls and copies to other
 * segments. Near pointers go to DOS as 16-bit offsets, so data must lie in the segment DS holds;
 * the far copies change one segment register and restore it before returning.
 */
#include "helper.h"

namespace {
struct CommandTailArea {
  uint8_t length;
  char text[127];
};
}  // namespace

// Offset 80h of the program segment prefix (the linker script places it).
extern "C" const volatile CommandTailArea PspCommandTail;

uint8_t CommandTail(const char** text) {
  *text = const_cast<const char*>(PspCommandTail.text);
  // One read of the volatile length, capped at 127 so that callers stay inside text.
  const uint8_t length = PspCommandTail.length;
  return length > 127 ? 127 : length;
}

// Control characters separate words just as blanks do, and anything after the first word is
// ignored. The caller's buffer needs 128 bytes, for 127 characters and the NUL.
bool FirstArgument(char* out) {
  const char* text;
  const uint8_t length = CommandTail(&text);
  uint8_t i = 0;
  while (i < length && text[i] <= ' ') ++i;
  uint8_t n = 0;
  while (i < length && text[i] > ' ') out[n++] = text[i++];
  out[n] = '\0';
  return n != 0;
}

namespace {
uint16_t Offset(const void* p) {
  return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p));
}

// INT 21h with AX, BX, CX, DX; false when DOS sets the carry flag. AX comes
// back through ax.
bool CallDos(uint16_t& ax, uint16_t bx, uint16_t cx, uint16_t dx) {
  bool failed;
  // The memory clobber matters because DOS reaches buffers through bare offsets the compiler
  // cannot follow.
  asm volatile("int $0x21"
               : "+a"(ax), "=@ccc"(failed), "+b"(bx), "+c"(cx), "+d"(dx)
               :
               : "memory");
  return !failed;
}
}  // namespace

bool WriteWholeFile(const char* path, const void* data, uint16_t count) {
  uint16_t ax = 0x3C00;  // create, plain attributes
  if (!CallDos(ax, 0, 0, Offset(path))) return false;
  const uint16_t handle = ax;
  ax = 0x4000;
  // On a full disk DOS can write fewer bytes without setting carry, so the count is compared too.
  const bool written = CallDos(ax, handle, count, Offset(data)) && ax == count;
  ax = 0x3E00;
  // The close comes first in the expression, so the handle is released even after a failed write.
  return CallDos(ax, handle, 0, 0) && written;
}

int32_t ReadWholeFile(const char* path, void* data, uint16_t capacity) {
  uint16_t ax = 0x3D00;  // open for reading
  if (!CallDos(ax, 0, 0, Offset(path))) return -1;
  const uint16_t handle = ax;
  ax = 0x3F00;
  const bool read = CallDos(ax, handle, capacity, Offset(data));
  // Saved now, because the close reuses ax.
  const uint16_t count = ax;
  ax = 0x3E00;
  CallDos(ax, handle, 0, 0);
  return read ? count : -1;
}

void FarRead(uint16_t segment, uint16_t offset, void* dest, uint16_t count) {
  // rep movsb copies from DS:SI to ES:DI, so reading swaps DS and FarWrite swaps ES.
  asm volatile("pushw %%ds\n\tmovw %w3, %%ds\n\trep movsb\n\tpopw %%ds"
               : "+S"(offset), "+D"(dest), "+c"(count)
               : "r"(segment)
               : "memory");
}

void FarWrite(uint16_t segment, uint16_t offset, const void* src,
              uint16_t count) {
  asm volatile("pushw %%es\n\tmovw %w3, %%es\n\trep movsb\n\tpopw %%es"
               : "+S"(src), "+D"(offset), "+c"(count)
               : "r"(segment)
               : "memory");
}

uint16_t CallVideo(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t& dx) {
  // BP is saved by hand because a video BIOS may change it.
  asm volatile("pushw %%bp\n\tint $0x10\n\tpopw %%bp"
               : "+a"(ax), "+b"(bx), "+c"(cx), "+d"(dx)
               :
               : "cc", "esi", "edi", "memory");
  return ax;
}

uint16_t DisplaySegment(uint8_t videoMode) {
  // The mask drops bit 7 of the mode, so 0x87 counts as mode 7.
  return (videoMode & 0x7F) == 7 ? 0xB000 : 0xB800;
}
