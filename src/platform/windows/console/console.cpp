#include "platform/windows/console/console.h"

namespace windows {
namespace {
constexpr uint16_t kEnter = 0x1C0D;
constexpr uint16_t kCtrlC = 0x2E03;
// Keys arrive one by one as typed: no line editing, no echo, and Ctrl-C
// as a keystroke in its place among the others, read where the run reads
// keys.
constexpr DWORD kCookedInput = ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT |
                               ENABLE_ECHO_INPUT | ENABLE_WINDOW_INPUT |
                               ENABLE_MOUSE_INPUT | 0x0200;  // VT input

HANDLE OpenConsole(const wchar_t* name) {
  const HANDLE handle = CreateFileW(name, GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
  DWORD mode = 0;
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  if (!GetConsoleMode(handle, &mode)) {
    CloseHandle(handle);
    return nullptr;
  }
  return handle;
}
}  // namespace

void Console::Start(HANDLE wake) {
  if (const HANDLE output = OpenConsole(L"CONOUT$")) screen.Open(output);
  const HANDLE standardOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (standardOutput != nullptr && standardOutput != INVALID_HANDLE_VALUE &&
      !GetConsoleMode(standardOutput, &mode))
    record.Open(standardOutput);
  input_ = OpenConsole(L"CONIN$");
  if (input_ != nullptr && GetConsoleMode(input_, &inputModeFound_)) {
    inputModeSet_ = SetConsoleMode(
        input_, (inputModeFound_ & ~kCookedInput) | ENABLE_EXTENDED_FLAGS |
                    (inputModeFound_ & ENABLE_QUICK_EDIT_MODE));
    keys_.Open(input_, wake);
  }
}

bool Console::Restore() {
  if (inputModeSet_) SetConsoleMode(input_, inputModeFound_);
  screen.Restore();
  return !record.IsOpen() || record.Finish();
}

void Console::SetAttribute(uint8_t attribute) {
  if (screen.IsOpen()) screen.SetAttribute(attribute);
}

void Console::DrawCodes(const uint8_t* codes, size_t count) {
  if (screen.IsOpen()) screen.DrawCodes(codes, count);
  if (record.IsOpen()) record.AddCodes(codes, count);
}

void Console::DrawHostText(const std::wstring& text) {
  if (screen.IsOpen()) screen.DrawHostText(text);
  if (record.IsOpen()) record.AddHostText(text);
}

void Console::ClearRestOfRow() {
  if (screen.IsOpen()) screen.ClearRestOfRow();
}

// Without a console the answers come from standard input, one a line:
// its first character is the key, an empty line is Enter; at the end of
// the input the next question ends the run, as Ctrl-C would.
std::optional<uint16_t> Console::ReadAnswerLine() {
  if (inputEnded_) return kCtrlC;
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  std::string line;
  for (;;) {
    char c = 0;
    DWORD read = 0;
    if (in == nullptr || !ReadFile(in, &c, 1, &read, nullptr) || read == 0) {
      inputEnded_ = line.empty();
      break;
    }
    if (c == '\n') break;
    line += c;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (inputEnded_) return kCtrlC;
  return line.empty() ? kEnter : static_cast<uint8_t>(line[0]);
}

std::optional<uint8_t> Console::ReadKeyCode() {
  if (scanCodeOwed_ >= 0) {
    const uint8_t scan = static_cast<uint8_t>(scanCodeOwed_);
    scanCodeOwed_ = -1;
    return scan;
  }
  const std::optional<uint16_t> keystroke =
      input_ != nullptr ? keys_.Read() : ReadAnswerLine();
  if (!keystroke) return {};
  const uint8_t character = static_cast<uint8_t>(*keystroke & 0xFF);
  if (character == 0) scanCodeOwed_ = *keystroke >> 8;
  return character;
}

uint16_t Console::PeekKeystroke() {
  return input_ != nullptr ? keys_.Peek() : 0;
}

void Console::DiscardKeys() {
  scanCodeOwed_ = -1;
  if (input_ != nullptr) keys_.Discard();
}

}  // namespace windows
