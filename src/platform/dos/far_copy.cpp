/*
 * Reads far memory by briefly switching DS.
 */
#include "platform/dos/dos_registers.h"

void FarCopy(uint16_t segment, uint16_t offset, void* dest, uint16_t count) {
  // movsb writes to ES:DI, so ES must already hold our segment.
  asm volatile(
      "pushw %%ds\n\t"
      "movw %w3, %%ds\n\t"
      "rep movsb\n\t"
      "popw %%ds"
      : "+S"(offset), "+D"(dest), "+c"(count)
      : "r"(segment)
      : "memory");
}
