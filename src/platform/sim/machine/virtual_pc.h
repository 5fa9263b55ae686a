// A small working PC for the program to run on: a text screen with video
// firmware behaviour, a BIOS keyboard buffer, and DOS drives held in
// memory. Faults are data. The end of the process hands control back to
// the caller of RunProgram, which then inspects the machine.
#pragma once

#include <stdint.h>

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace sim {

// ---- Screen -------------------------------------------------------------

constexpr uint16_t kDisplayMemoryBytes = 0x8000;

struct Screen {
  uint8_t videoMode = 3;
  int rows = 25;
  // What the BIOS equipment word reports.
  bool monochromeAdapter = false;
  // B800h and B000h. The video mode decides which one is shown: mode 7
  // keeps its text at B000h, every other text mode at B800h.
  std::array<uint8_t, kDisplayMemoryBytes> colourMemory{};
  std::array<uint8_t, kDisplayMemoryBytes> monochromeMemory{};
  int cursorRow = 0;  // from 0
  int cursorColumn = 0;
  uint8_t textAttr = 0x07;
  int bells = 0;
  bool breakChecking = false;

  int Columns() const { return videoMode <= 1 ? 40 : 80; }
  std::array<uint8_t, kDisplayMemoryBytes>& Memory() {
    return videoMode == 7 ? monochromeMemory : colourMemory;
  }
  const std::array<uint8_t, kDisplayMemoryBytes>& Memory() const {
    return videoMode == 7 ? monochromeMemory : colourMemory;
  }
  uint8_t CharAt(int row, int column) const;
  uint8_t AttrAt(int row, int column) const;
  void Put(int row, int column, uint8_t character, uint8_t attr);
  // Every cell of the screen blank in attr.
  void Fill(uint8_t attr);
  // Draws code at the cursor in textAttr and moves on, as the video
  // firmware does: bell, backspace, CR and LF act; the rest are glyphs;
  // wrapping after the last column, scrolling up from the last row.
  void Teletype(uint8_t code);
  void ClearToEndOfRow();

 private:
  void LineFeed();
  void ScrollUp();
};

// ---- Keyboard -------------------------------------------------------------

struct Keyboard {
  // BIOS keystrokes: scan code in the high byte, character in the low byte.
  std::deque<uint16_t> buffer;
  // The scan code still owed after an extended key was read as 0.
  int pendingScanCode = -1;
};

// ---- DOS ------------------------------------------------------------------

struct DirectoryEntry {
  std::string name;  // DOS form: NAME.EXT, NAME, "." or ".."
  uint8_t attribute = 0;
  bool deleted = false;  // the slot stays, as on a FAT disk
  int directory = -1;    // index of the subdirectory's contents
};

struct Directory {
  std::vector<DirectoryEntry> entries;
  std::string path;  // e.g. C:\DOCS, for faults and listings
};

struct Drive {
  bool notReady = false;
  std::vector<Directory> directories;  // [0] is the root
  std::string currentDirectory;        // without drive and leading "\"
};

enum class DosCall { kFindFirst, kFindNext, kDelete };

// The nth call (from 1) of one kind fails with code, doing nothing.
struct CallFault {
  DosCall call;
  int nth;
  uint16_t code;
};

struct Dos {
  std::map<char, Drive> drives;
  char currentDrive = 'C';
  std::string commandTail;  // as DOS hands it over: usually a blank first
  void* transferAddress = nullptr;
  std::vector<CallFault> callFaults;
  std::map<std::string, uint16_t> deletionFaults;  // full path -> code
  std::map<std::string, uint16_t> searchFaults;    // directory path -> code
  std::map<DosCall, int> callCounts;
  int totalCalls = 0;
  std::vector<std::string> deletedPaths;  // in order
  // False as on DOS; true stands for a host where programs and scripts
  // have no extension, as the terminal build's Linux.
  bool programsHaveNoExtension = false;
};

// ---- Events armed before the run --------------------------------------------

struct ArmedEvents {
  int breakBeforeConsoleCall = 0;  // Ctrl-Break pressed; 0: never
  int divideFaultBeforeConsoleCall = 0;
  int dosBreakBeforeDosCall = 0;  // DOS notices a Ctrl-C during its call
};

// ---- What the run left ----------------------------------------------------

struct Outcome {
  bool ended = false;  // through the exit path
  uint8_t status = 0;
  int exitHandlerRuns = 0;
  bool faultReportShown = false;
  bool waitedOnEmptyKeyboard = false;  // a key read found nothing to read
  int consoleCalls = 0;
};

// The totals the program reports once its walk is complete; a PC shows
// nothing of them, tests read them.
struct ReportedTotals {
  bool reported = false;
  RunTotals totals{};
  std::string extension;
};

// One use of the console in the order the program made them, so that a
// tool can find the same moment on another machine. Only writes, clears
// and key reads are console calls that events count; the cursor row
// query is logged too.
struct ConsoleUse {
  enum Kind { kWrite, kClear, kReadKey, kCursorRow };
  Kind kind;
  int characters = 0;             // kWrite
  bool tookScanCodeOwed = false;  // kReadKey
};

struct VirtualPc {
  Screen screen;
  Keyboard keyboard;
  Dos dos;
  ArmedEvents events;
  int consoleCalls = 0;
  std::vector<ConsoleUse> consoleUses;
  bool breakPressed = false;
  ReportedTotals report;
  // A machine that shows paths as another build shows its own (the
  // terminal comparison): the pieces of a path are gathered and the whole
  // path written, as this gives it (code page 437), at the next console
  // call of another kind. Unset: each piece is written as it comes, as on
  // a PC.
  std::function<std::string(const std::string& dosPath)> showPath;
  // Called as a key read takes a keystroke from the buffer, with the
  // screen as it stands then (the terminal comparison tells which keys a
  // question read). Unset: nothing is called.
  std::function<void(const Screen& screen)> keyTaken;
  std::string pathBeingWritten;
  // Such a machine also keeps a row that holds nothing but a path (a
  // directory's line) with its line feed and the clear after it held back,
  // until what follows shows whether the directory had anything to show:
  // the next such row takes its place. Unless told not to: a build that
  // shows its own paths but keeps every line (the Windows console).
  bool holdPathRows = true;
  bool rowHeld = false;
  bool heldClear = false;
  uint8_t heldClearAttr = 0x07;
};

// Builds the machine's drives: paths are full DOS paths ("C:\DOCS\A.BAK");
// missing parent directories are made on the way, in order.
void AddDirectory(VirtualPc& pc, const std::string& path, uint8_t attribute);
void AddFile(VirtualPc& pc, const std::string& path, uint8_t attribute);
void AddDrive(VirtualPc& pc, char letter);

// Every entry still present, in directory order, depth first: one line per
// entry, "C:\DOCS\A.BAK A" with its attribute letters.
std::vector<std::string> ListFiles(const VirtualPc& pc);

// Makes pc the machine the platform functions act on while it lives, for
// tests that call parts of the program directly.
class MachineScope {
 public:
  explicit MachineScope(VirtualPc& pc);
  ~MachineScope();
  MachineScope(const MachineScope&) = delete;
  MachineScope& operator=(const MachineScope&) = delete;
};

// Starts the program on pc: the console start-up, then the program's entry,
// until the process ends (or a key read finds the buffer empty).
Outcome RunProgram(VirtualPc& pc);

}  // namespace sim
