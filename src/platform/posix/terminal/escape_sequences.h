// Every escape sequence the terminal build sends or reads, each once, with
// what it does. Nothing else of the terminal's language is used: a
// terminal that speaks ANSI colours (ECMA-48) knows all that is sent here.
#pragma once

#include <stdint.h>

namespace posix::escape {
// --- Sent ---------------------------------------------------------------

// EL 0: blanks from the cursor to the end of its row, in the current
// colours (the PC's clear to end of line).
constexpr char kClearToEndOfLine[] = "\x1b[K";
// IND: the cursor one row down in its column, scrolling the screen up at
// the bottom row with the new row in the current colours: the PC's line
// feed. (A plain line feed is a new line wherever the terminal's output
// processing adds the carriage return.)
constexpr char kIndex[] =
    "\x1b"
    "D";
// SGR 0: the terminal's own colours again, left on every way out.
constexpr char kColourReset[] = "\x1b[0m";
// SGR with parameters: ESC [ 0 ; ... m. After the reset (0) come a
// foreground (30-37, or 90-97 bright), a background (40-47), bold (1) for
// a bright colour shown in the terminal's own foreground, blink (5).
constexpr char kColourIntroducer[] = "\x1b[0";
constexpr char kColourFinal = 'm';
constexpr int kForeground = 30;
constexpr int kBrightForeground = 90;
constexpr int kBackground = 40;
constexpr int kBold = 1;
constexpr int kBlink = 5;
// OSC 10 and OSC 11 with "?": the terminal's default foreground and
// background; then DA1 (CSI c), which every such terminal answers, so its
// answer ends the wait whether or not the colours came.
constexpr char kColourQueries[] = "\x1b]10;?\a\x1b]11;?\a\x1b[c";

// --- Read: the terminal's answers to the queries -------------------------

// An OSC answer: ESC ] 10 ; rgb:RRRR/GGGG/BBBB (or 11 for the background),
// ended by BEL or by ST (ESC \).
constexpr char kOscIntroducer[] = "\x1b]";
constexpr char kBell = '\a';
constexpr char kStringTerminator[] = "\x1b\\";
// The DA1 answer: ESC [ ? parameters c.
constexpr char kPrivateCsiIntroducer[] = "\x1b[?";
constexpr char kDeviceAttributesFinal = 'c';

// --- Read: what a terminal reports, never keys ----------------------------

// Control strings: ESC and a final byte, or one 8-bit code (sent as a raw
// byte, or as UTF-8), then anything up to the string terminator: ST, that
// is ESC backslash or the 8-bit code 9Ch; an OSC also ends at BEL.
struct ControlString {
  uint8_t final;     // after ESC
  uint8_t eightBit;  // the 8-bit code
  bool bellEnds;
};
constexpr ControlString kControlStrings[] = {
    {'P', 0x90, false},  // DCS: device control string (version, status)
    {'X', 0x98, false},  // SOS: start of string
    {']', 0x9D, true},   // OSC: operating system command (colours, title)
    {'^', 0x9E, false},  // PM: privacy message
    {'_', 0x9F, false},  // APC: application program command
};
constexpr uint8_t kStringTerminatorFinal = '\\';
constexpr uint8_t kEightBitStringTerminator = 0x9C;
// The 8-bit codes of ESC [ and ESC O, and the range of the 8-bit codes.
constexpr uint8_t kEightBitCsi = 0x9B;
constexpr uint8_t kEightBitSs3 = 0x8F;
constexpr uint32_t kFirstEightBitCode = 0x80;
constexpr uint32_t kLastEightBitCode = 0x9F;
// The first byte of every 8-bit code written in UTF-8.
constexpr uint8_t kUtf8EightBitLead = 0xC2;

// --- Read: keys -----------------------------------------------------------

// PC scan codes of the keys without a character code.
constexpr uint8_t kScanF1 = 59;
constexpr uint8_t kScanHome = 71;
constexpr uint8_t kScanUp = 72;
constexpr uint8_t kScanPageUp = 73;
constexpr uint8_t kScanLeft = 75;
constexpr uint8_t kScanRight = 77;
constexpr uint8_t kScanEnd = 79;
constexpr uint8_t kScanDown = 80;
constexpr uint8_t kScanPageDown = 81;
constexpr uint8_t kScanInsert = 82;
constexpr uint8_t kScanDelete = 83;
constexpr uint8_t kScanShiftTab = 15;

struct KeyByFinal {
  char final;
  uint8_t scanCode;
};
// CSI (ESC [) and SS3 (ESC O) sequences ended by a letter, with or
// without modifier parameters before it.
constexpr KeyByFinal kKeysByLetter[] = {
    {'A', kScanUp},     {'B', kScanDown},     {'C', kScanRight},
    {'D', kScanLeft},   {'H', kScanHome},     {'F', kScanEnd},
    {'P', kScanF1},     {'Q', kScanF1 + 1},   {'R', kScanF1 + 2},
    {'S', kScanF1 + 3}, {'Z', kScanShiftTab},
};

struct KeyByNumber {
  int number;
  uint8_t scanCode;
};
// ESC [ n ~ and ESC [ n ; modifiers ~: the VT220 keypad and function keys.
constexpr KeyByNumber kKeysByNumber[] = {
    {1, kScanHome},    {7, kScanHome},    {2, kScanInsert},  {3, kScanDelete},
    {4, kScanEnd},     {8, kScanEnd},     {5, kScanPageUp},  {6, kScanPageDown},
    {11, kScanF1},     {12, kScanF1 + 1}, {13, kScanF1 + 2}, {14, kScanF1 + 3},
    {15, kScanF1 + 4}, {17, kScanF1 + 5}, {18, kScanF1 + 6}, {19, kScanF1 + 7},
    {20, kScanF1 + 8}, {21, kScanF1 + 9},
};

// The Linux console's F1-F5: ESC [ [ A to ESC [ [ E.
constexpr char kLinuxFunctionIntroducer[] = "\x1b[[";
constexpr char kLinuxFunctionFirst = 'A';
constexpr char kLinuxFunctionLast = 'E';
}  // namespace posix::escape
