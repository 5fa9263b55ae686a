// Small shared pieces of the DOS back-end: far memory reads and the state
// that the interrupt handlers of the start-up code write.
#pragma once

#include <stdint.h>

extern "C" {
// Set to 1 by the Ctrl-Break handler (INT 1Bh).
extern volatile uint8_t ConsoleBreakRequested;
// Set by the critical-error handler (INT 24h): 1 in the high byte, the
// device error number in the low byte; 0 while no device error occurred.
extern volatile uint16_t DosDeviceError;

void RestoreInterruptVectors();
}

// Copies count bytes from segment:offset into dest (in our own segment).
void FarCopy(uint16_t segment, uint16_t offset, void* dest, uint16_t count);
