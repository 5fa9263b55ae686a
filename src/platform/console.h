// The PC text console the program draws on and reads keys from: video
// firmware, keyboard firmware, the BIOS data area and text-mode display
// memory, display page 0. Each back-end implements these once.
#pragma once

#include <stdint.h>

#include "build_limits.h"

// Start-up options. With break checking on, a Ctrl-Break is only recorded
// when pressed; the next write or key read then discards the waiting keys,
// writes ^C and a line break, and ends the run through the break exit.
void ConsoleSetBreakChecking(bool on);
// Off: every character goes through the video firmware at the cursor.
void ConsoleSetDirectVideo(bool on);

// The attribute that later writes and clears use.
void ConsoleSetTextAttr(uint8_t attr);

// Draws at the cursor in the current colour and advances, wrapping after
// the last column. 7 rings the bell, 8 moves left (not past column 1),
// 13 goes to column 1, 10 one row down, scrolling up from the last row with
// the new row blank in the current colour. Other codes are drawn as glyphs.
void ConsoleWriteChar(uint8_t code);
void ConsoleWriteText(const uint8_t* codes, TextSize count);
// Makes everything written so far visible before the program goes on.
void ConsoleFlush();
// Blanks from the cursor to the last column of its row in the current
// colour; the cursor stays.
void ConsoleClearToEndOfLine();
// Row of the cursor, counted from 1.
uint8_t ConsoleCursorRow();

// Waits for a keystroke, no echo. A key without a character code (function
// and cursor keys) reads as 0, and the next read gives its scan code.
uint8_t ConsoleReadKey();
// The first waiting keystroke (scan code << 8 | character), left waiting;
// 0 when none waits. Never waits itself.
uint16_t ConsolePeekKeystroke();

// Current video mode (INT 10h function 0Fh): 0-3 or 7 once started.
uint8_t ConsoleVideoMode();
// The BIOS equipment word at 0040:0010.
uint16_t BiosEquipmentWord();
// Copies count bytes of display memory, from byte offset on, into dest:
// cell k is the byte pair at offset 2k, character then attribute. The
// monochrome adapter's memory (B000h) or the colour adapter's (B800h).
void ReadDisplayMemory(bool monochromeAdapter, uint16_t offset, uint8_t* dest,
                       uint16_t count);
