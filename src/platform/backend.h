// The whole contract between the portable core and a back-end: every call
// below is implemented once by each back-end (the virtual PC, the Linux
// terminal, real DOS) and chosen when linking. Nothing else of a back-end
// is visible to the core; the freestanding check reads its list of allowed
// calls from this file.
//
// Three groups: the console (the PC's text screen and keyboard), the DOS
// services (directory search, deletion, the current directory), and the
// process (its command tail, its totals, its return to the system).
#pragma once

#include <stdint.h>

#include "build_limits.h"

// ---------------------------------------------------------------------------
// Console: video firmware, keyboard firmware, the BIOS data area and
// text-mode display memory, display page 0. Every character goes through
// the video firmware at the cursor.

// With break checking on, a Ctrl-Break is only recorded when pressed; the
// next write or key read then discards the waiting keys, writes ^C and a
// line break, and ends the run through EndProcessOnBreak.
void ConsoleSetBreakChecking(bool on);

// The attribute that later writes and clears use.
void ConsoleSetTextAttr(uint8_t attr);

// The codes the teletype acts on instead of drawing them.
constexpr uint8_t kBell = 7;
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kCarriageReturn = 13;

// Draws at the cursor in the current colour and advances, wrapping after
// the last column. kBell rings the bell, kBackspace moves left (not past
// column 1), kCarriageReturn goes to column 1, kLineFeed one row down,
// scrolling up from the last row with the new row blank in the current
// colour. Other codes are drawn as glyphs.
void ConsoleWriteChar(uint8_t code);
void ConsoleWriteText(const uint8_t* codes, TextSize count);
// Writes a piece of a path the user reads: a directory, a backslash, a
// name. The pieces written one after another, up to the next console call
// of another kind, are one path. The PC writes each piece as
// ConsoleWriteText does; a back-end whose users know its files by other
// paths shows the whole path in that form instead.
void ConsoleWritePathPiece(const uint8_t* codes, TextSize count);
// Makes everything written so far visible before the program goes on.
void ConsoleFlush();
// Blanks from the cursor to the last column of its row in the current
// colour; the cursor stays.
void ConsoleClearToEndOfLine();
// Row of the cursor, counted from 1.
uint8_t ConsoleCursorRow();

// The character code of Ctrl-C, as ConsoleReadKey gives it.
constexpr uint8_t kKeyCtrlC = 3;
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

// ---------------------------------------------------------------------------
// DOS services. Results are DOS result codes: kDosOk for success, otherwise
// the DOS error code.

constexpr uint16_t kDosOk = 0;
constexpr uint16_t kDosFileNotFound = 2;
constexpr uint16_t kDosPathNotFound = 3;
constexpr uint16_t kDosAccessDenied = 5;
constexpr uint16_t kDosInvalidDrive = 15;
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
// INT 21h 4Eh: kDosOk with the first match in the record, kDosNoMoreFiles
// or kDosFileNotFound when nothing matches, kDosPathNotFound when the
// directory part names no directory. Hidden, system and directory entries
// match only when their bit is in attributes; plain files always match.
uint16_t DosFindFirst(const char* pattern, uint16_t attributes);
// INT 21h 4Fh, on the record at the transfer address: kDosOk with the next
// match, kDosNoMoreFiles after the last.
uint16_t DosFindNext();
// INT 21h 41h, with the file's full path: the directory, a backslash and
// the name as a search returned it. kDosAccessDenied for a read-only file
// or one the back-end will not delete. Where the build allows it
// (kDeletionMayBeReplaced), a back-end asked by its user to keep deleted
// files or only to rehearse may answer one of these instead of kDosOk;
// they are no DOS codes.
uint16_t DosDeleteFile(const char* path);
constexpr uint16_t kDosMovedToTrash = 0xFF01;       // gone into the trash
constexpr uint16_t kDosDeletionRehearsed = 0xFF02;  // would go; still there
// Writes, after a line's own words, what the host said of the last DOS
// call that failed (a blank and "Permission denied", say), once; nothing
// where the DOS code is all there is.
void DosWriteFailureReason();
// INT 21h 19h: the current drive, 0 for A.
uint8_t DosCurrentDrive();
// INT 21h 47h: the current directory of drive (0 the current drive, 1 A),
// without drive and leading backslash, NUL-terminated, at most 64 bytes;
// kDosInvalidDrive for a drive that does not exist.
uint16_t DosCurrentDirectory(uint8_t drive, char path[64]);
// Whether programs and scripts on this system may carry no extension, as
// on Linux: batch mode then also refuses the empty extension.
bool DosProgramsHaveNoExtension();

// ---------------------------------------------------------------------------
// Process.

// The command tail the system handed the program: its characters at *text
// and its length (at most kCommandTailCapacity).
constexpr uint8_t kCommandTailCapacity = 127;
uint8_t ReadCommandTail(const uint8_t** text);

// What a run did, counted as it goes.
struct RunTotals {
  uint32_t deleted;
  uint32_t kept;    // answered with anything but Y
  uint32_t failed;  // the deletion was refused
  // Not searched at all (with everything below), or searched only in part.
  uint32_t directoriesPassedOver;
};
// Called once, after a walk that could search the start directory and
// before the user's colour comes back. extension: the run's, 0 to 3
// characters, upper case, no dot. A back-end may show the totals; the PC's
// own screens never do.
void ReportRunTotals(const RunTotals& totals, const uint8_t* extension,
                     uint8_t length);

// Whether the stack holds one more level of the directory walk, with all
// that level calls. A back-end whose stack always holds every level its
// paths allow says true.
bool ProcessHasRoomForLevel();

// Flushes and closes the console, puts back the interrupt handlers taken
// over at start, shows a pending fault report, and hands status to the
// operating system. Called by the exit path once its handler slot is empty.
[[noreturn]] void ReturnToSystem(uint8_t status, bool showFaultReport);
