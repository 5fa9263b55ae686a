/*
 * Runs a program on a console with a prepared screen and typed-ahead keys, and brings back its
 * exit status and the cells it left. The work is split between two processes of the same
 * executable: RunInConsole saves the job to a file and starts the program again, and there
 * DriveConsoleIfAsked loads the job, lets Drive carry it out and saves the result. Both files are
 * raw values in a fixed order without tags, so writer and reader must change together. When the
 * second process fails, its result file holds the error text instead.
 */
#include "console_driver.h"

#include <stdio.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/shared/code_page_437.h"

namespace wintest {
namespace {
constexpr DWORD kRunPatience = 30000;  // ms, a generous ceiling
constexpr DWORD kScreenPatience = 20000;
constexpr DWORD kStillWaiting = 300;
constexpr char kDriverSwitch[] = "--drive-console";

// ---- The job and the result as files between the two processes ----------

void PutNumber(std::string& bytes, uint32_t value) {
  bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// The number in front counts cells, not bytes: an 80x25 screen is written as 2000, then 8000 bytes
// of four-byte cells.
void PutCells(std::string& bytes, const std::vector<CHAR_INFO>& cells) {
  PutNumber(bytes, static_cast<uint32_t>(cells.size()));
  bytes.append(reinterpret_cast<const char*>(cells.data()),
               cells.size() * sizeof(CHAR_INFO));
}

void PutText(std::string& bytes, const std::wstring& text) {
  PutNumber(bytes, static_cast<uint32_t>(text.size()));
  bytes.append(reinterpret_cast<const char*>(text.data()),
               text.size() * sizeof(wchar_t));
}

// Reads the values back in the order they were put. Each read first checks that enough bytes are
// left, then moves at past them, so a file that breaks off raises an error instead of giving half
// a value.
struct Reader {
  std::string bytes;
  size_t at = 0;
  uint32_t Number() {
    uint32_t value = 0;
    if (at + sizeof value > bytes.size()) throw std::runtime_error("cut short");
    bytes.copy(reinterpret_cast<char*>(&value), sizeof value, at);
    at += sizeof value;
    return value;
  }
  template <typename T>
  std::vector<T> Items() {
    const uint32_t count = Number();
    if (at + count * sizeof(T) > bytes.size())
      throw std::runtime_error("cut short");
    std::vector<T> items(count);
    bytes.copy(reinterpret_cast<char*>(items.data()), count * sizeof(T), at);
    at += count * sizeof(T);
    return items;
  }
  std::wstring Text() {
    const std::vector<wchar_t> chars = Items<wchar_t>();
    return std::wstring(chars.begin(), chars.end());
  }
};

// A file that cannot be opened reads as an empty string, which RunInConsole reports as "no
// result".
std::string ReadFileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// LoadedJob must read exactly this sequence. A field added in one of the two alone shifts all that
// follow it.
std::string Saved(const ConsoleJob& job) {
  std::string bytes;
  PutNumber(bytes, job.columns);
  PutNumber(bytes, job.rows);
  PutCells(bytes, job.cells);
  PutNumber(bytes, job.cursorRow);
  PutNumber(bytes, job.cursorColumn);
  PutNumber(bytes, job.attribute);
  PutNumber(bytes, static_cast<uint32_t>(job.keys.size()));
  for (const uint16_t key : job.keys) PutNumber(bytes, key);
  PutText(bytes, job.program);
  PutText(bytes, job.commandLine);
  PutText(bytes, job.directory);
  PutNumber(bytes, job.waitsForKey);
  PutCells(bytes, job.expected);
  PutNumber(bytes, job.ctrlEventWhenWaiting);
  return bytes;
}

ConsoleJob LoadedJob(const std::string& bytes) {
  Reader reader{bytes};
  ConsoleJob job;
  job.columns = static_cast<int>(reader.Number());
  job.rows = static_cast<int>(reader.Number());
  job.cells = reader.Items<CHAR_INFO>();
  job.cursorRow = static_cast<int>(reader.Number());
  job.cursorColumn = static_cast<int>(reader.Number());
  job.attribute = static_cast<WORD>(reader.Number());
  const uint32_t keys = reader.Number();
  for (uint32_t i = 0; i < keys; ++i)
    job.keys.push_back(static_cast<uint16_t>(reader.Number()));
  job.program = reader.Text();
  job.commandLine = reader.Text();
  job.directory = reader.Text();
  job.waitsForKey = reader.Number() != 0;
  job.expected = reader.Items<CHAR_INFO>();
  job.ctrlEventWhenWaiting = reader.Number() != 0;
  return job;
}

// ---- The driver, in its own console --------------------------------------

HANDLE OpenInheritable(const wchar_t* name) {
  // vume.exe gets these handles as its standard ones, which works only if they are inheritable.
  // Read access is asked for on the output too, since ReadCells needs it.
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  const HANDLE handle = CreateFileW(name, GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    &inherit, OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE)
    throw std::runtime_error("the driver has no console");
  return handle;
}

void SizeConsole(HANDLE out, int columns, int rows) {
  // Windows refuses a buffer smaller than its window and a window larger than its buffer.
  // Shrinking the window to one cell first lets the buffer take any size, larger or smaller,
  // before the window grows to fill it. The rectangles include their last cell, so 80 columns end
  // at 79.
  const SMALL_RECT tiny = {0, 0, 0, 0};
  SetConsoleWindowInfo(out, TRUE, &tiny);
  SetConsoleScreenBufferSize(
      out, COORD{static_cast<SHORT>(columns), static_cast<SHORT>(rows)});
  const SMALL_RECT whole = {0, 0, static_cast<SHORT>(columns - 1),
                            static_cast<SHORT>(rows - 1)};
  SetConsoleWindowInfo(out, TRUE, &whole);
  // The calls above are not checked one by one; the size the console reports at the end decides.
  CONSOLE_SCREEN_BUFFER_INFO info;
  GetConsoleScreenBufferInfo(out, &info);
  if (info.dwSize.X != columns || info.dwSize.Y != rows)
    throw std::runtime_error("the console cannot be made " +
                             std::to_string(columns) + "x" +
                             std::to_string(rows));
}

std::vector<CHAR_INFO> ReadCells(HANDLE out, int columns, int rows) {
  std::vector<CHAR_INFO> cells(static_cast<size_t>(columns) * rows);
  SMALL_RECT rect = {0, 0, static_cast<SHORT>(columns - 1),
                     static_cast<SHORT>(rows - 1)};
  ReadConsoleOutputW(
      out, cells.data(),
      COORD{static_cast<SHORT>(columns), static_cast<SHORT>(rows)}, COORD{0, 0},
      &rect);
  return cells;
}

bool SameCells(const std::vector<CHAR_INFO>& a,
               const std::vector<CHAR_INFO>& b) {
  // An empty expected screen therefore equals no real one, and Drive waits for it until the time
  // runs out or the run ends.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].Char.UnicodeChar != b[i].Char.UnicodeChar ||
        a[i].Attributes != b[i].Attributes)
      return false;
  }
  return true;
}

// TRUE marks the event as handled, so the default handler, which ends the process, is not reached.
BOOL WINAPI TakeConsoleEvent(DWORD) { return TRUE; }

ConsoleResult Drive(const ConsoleJob& job) {
  const HANDLE out = OpenInheritable(L"CONOUT$");
  const HANDLE in = OpenInheritable(L"CONIN$");
  // The driver never ends on a Ctrl-C of the console it shares. A handler
  // of its own, not the ignoring of Ctrl-C, which vume.exe would inherit.
  SetConsoleCtrlHandler(TakeConsoleEvent, TRUE);
  SizeConsole(out, job.columns, job.rows);
  SMALL_RECT rect = {0, 0, static_cast<SHORT>(job.columns - 1),
                     static_cast<SHORT>(job.rows - 1)};
  WriteConsoleOutputW(
      out, job.cells.data(),
      COORD{static_cast<SHORT>(job.columns), static_cast<SHORT>(job.rows)},
      COORD{0, 0}, &rect);
  SetConsoleCursorPosition(out, COORD{static_cast<SHORT>(job.cursorColumn),
                                      static_cast<SHORT>(job.cursorRow)});
  SetConsoleTextAttribute(out, job.attribute);
  // Typed ahead as on the PC: keys wait in the console's input until vume
  // reads them. A Ctrl-C stays a keystroke, as vume's own input mode
  // keeps it.
  SetConsoleMode(in, ENABLE_EXTENDED_FLAGS);
  // Emptied before the keys are written, so that the job's keys come first in the queue.
  FlushConsoleInputBuffer(in);
  for (const uint16_t key : job.keys) {
    INPUT_RECORD event = {};
    event.EventType = KEY_EVENT;
    event.Event.KeyEvent = KeyEventOf(key);
    DWORD written = 0;
    WriteConsoleInputW(in, &event, 1, &written);
  }
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = out;
  PROCESS_INFORMATION process = {};
  // CreateProcessW may write into the command line, so it gets a copy that can be changed.
  std::wstring line = job.commandLine;
  if (!CreateProcessW(job.program.c_str(), line.data(), nullptr, nullptr, TRUE,
                      0, nullptr, job.directory.c_str(), &startup, &process))
    throw std::runtime_error("cannot start vume.exe");
  ConsoleResult result;
  if (job.waitsForKey) {
    const DWORD start = GetTickCount();
    // Ends when the screen matches, after 20 seconds, or when the process ends; the 20 ms wait is
    // also the pause between two looks. A screen that never matches is no error here, since the
    // cells go back to the caller as they are. The subtraction is unsigned and stays right when
    // the tick count wraps.
    while (!SameCells(ReadCells(out, job.columns, job.rows), job.expected) &&
           GetTickCount() - start < kScreenPatience &&
           WaitForSingleObject(process.hProcess, 20) == WAIT_TIMEOUT) {
    }
    // A matching screen does not prove that the run is waiting, as it may be about to end. Only
    // one still alive 300 ms later counts as waiting.
    result.ended =
        WaitForSingleObject(process.hProcess, kStillWaiting) == WAIT_OBJECT_0;
    if (!result.ended && job.ctrlEventWhenWaiting) {
      // Group 0 sends the event to every process on this console, the driver included, which is
      // why TakeConsoleEvent has to be in place by now.
      GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
      result.ended =
          WaitForSingleObject(process.hProcess, kRunPatience) == WAIT_OBJECT_0;
    }
  } else {
    result.ended =
        WaitForSingleObject(process.hProcess, kRunPatience) == WAIT_OBJECT_0;
  }
  if (result.ended) {
    GetExitCodeProcess(process.hProcess, &result.status);
  } else {
    // TerminateProcess returns before the process is gone, so its end is waited for; otherwise it
    // could still write while the cells are read. The status stays 0 in this case and means
    // something only when ended is true.
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, kRunPatience);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  result.cells = ReadCells(out, job.columns, job.rows);
  return result;
}

std::string SelfPath() {
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  return path;
}
}  // namespace

KEY_EVENT_RECORD KeyEventOf(uint16_t keystroke) {
  KEY_EVENT_RECORD key = {};
  key.bKeyDown = TRUE;
  key.wRepeatCount = 1;
  // The high byte is the scan code and the low byte the character: 0x1E61 is scan code 0x1E with
  // 'a'. A key without a character, such as F1 as 0x3B00, carries its scan code alone.
  key.wVirtualScanCode = keystroke >> 8;
  const uint8_t character = static_cast<uint8_t>(keystroke & 0xFF);
  if (character != 0) {
    char utf8[4];
    const int length = CodePage437ToUtf8(character, utf8);
    uint32_t codePoint = character;
    // Control codes are keys of their own, never glyphs.
    if (character >= 0x20)
      DecodeUtf8(std::string_view(utf8, length), 0, codePoint);
    key.uChar.UnicodeChar = static_cast<wchar_t>(codePoint);
    // Backspace, Tab, Enter and Escape have keys of their own and come without Ctrl. Other control
    // codes are typed with it, as 0x03 is Ctrl-C.
    if (character < 0x20 && character != 0x08 && character != 0x09 &&
        character != 0x0D && character != 0x1B)
      key.dwControlKeyState = LEFT_CTRL_PRESSED;
  }
  return key;
}

ConsoleResult RunInConsole(const ConsoleJob& job) {
  char folder[MAX_PATH];
  GetTempPathA(MAX_PATH, folder);
  // The process id keeps test programs running side by side apart. Runs within one process share
  // the same two names and must follow one another.
  const std::string stem = std::string(folder) + "vume-console-" +
                           std::to_string(GetCurrentProcessId());
  const std::string jobFile = stem + ".job", resultFile = stem + ".result";
  WriteFileBytes(jobFile, Saved(job));
  const std::string self = SelfPath();
  std::string line = "\"" + self + "\" " + kDriverSwitch + " \"" + jobFile +
                     "\" \"" + resultFile + "\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(self.c_str(), line.data(), nullptr, nullptr, FALSE,
                      CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process))
    throw std::runtime_error("cannot start the console driver");
  // Twice 30 seconds leaves room for the driver's longest normal course: 20 seconds for the
  // screen, 0.3 to see that it waits and 30 for the end after a Ctrl-C event.
  const bool done =
      WaitForSingleObject(process.hProcess, 2 * kRunPatience) == WAIT_OBJECT_0;
  if (!done) TerminateProcess(process.hProcess, 1);
  DWORD status = 1;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  const std::string bytes = ReadFileBytes(resultFile);
  // Both files go before the failure test, so a failed run leaves none behind either.
  DeleteFileA(jobFile.c_str());
  DeleteFileA(resultFile.c_str());
  // Must come before the bytes are parsed, since after a failure they are a message and not a
  // result.
  if (!done || status != 0) {
    throw std::runtime_error(
        "the console driver failed: " +
        (bytes.empty() ? std::string("no result") : bytes));
  }
  Reader reader{bytes};
  ConsoleResult result;
  result.ended = reader.Number() != 0;
  result.status = reader.Number();
  result.cells = reader.Items<CHAR_INFO>();
  return result;
}

// With the switch and both file names given, the process ends here, with 0 after a result and 2
// after an error. The caller gets control back only when it was not asked.
bool DriveConsoleIfAsked(int argc, char** argv) {
  if (argc != 4 || std::string(argv[1]) != kDriverSwitch) return false;
  try {
    const ConsoleResult result = Drive(LoadedJob(ReadFileBytes(argv[2])));
    std::string bytes;
    PutNumber(bytes, result.ended);
    PutNumber(bytes, result.status);
    PutCells(bytes, result.cells);
    WriteFileBytes(argv[3], bytes);
    ExitProcess(0);
  } catch (const std::exception& error) {
    WriteFileBytes(argv[3], error.what());
    ExitProcess(2);
  }
}

}  // namespace wintest
