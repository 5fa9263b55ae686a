// Vume in the Windows console: the start directory is drive C:.
#include <windows.h>

#include "platform/program.h"
#include "platform/windows/command_line/command_words.h"
#include "platform/windows/files/host_errors.h"
#include "platform/windows/installed.h"
#include "platform/windows/process/console_break.h"
#include "platform/windows/process/way_out.h"

namespace {
windows::CommandRequest keptRequest;

bool IsDirectory(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The start directory in full: as typed, from the current directory.
std::wstring FullPath(const std::wstring& typed) {
  const std::wstring path = typed.empty() ? L"." : typed;
  std::wstring full(32768, L'\0');
  const DWORD length = GetFullPathNameW(
      path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  full.resize(length < full.size() ? length : 0);
  return full.empty() ? path : full;
}

void WriteError(const std::wstring& text) {
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  DWORD written = 0;
  DWORD mode = 0;
  if (GetConsoleMode(error, &mode)) {
    WriteConsoleW(error, text.data(), static_cast<DWORD>(text.size()), &written,
                  nullptr);
    return;
  }
  const std::string bytes = windows::Utf8FromWide(text);
  WriteFile(error, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
            nullptr);
}
}  // namespace

namespace windows {
void KeepRequest(const CommandRequest& request) { keptRequest = request; }
const CommandRequest& KeptRequest() { return keptRequest; }
}  // namespace windows

int main() {
  ResetExitPath();
  const windows::CommandRequest request = windows::ReadCommandWords(
      windows::SplitCommandLine(GetCommandLineW()), IsDirectory);
  if (request.action == windows::CommandRequest::Action::kRefuse) {
    WriteError(L"vume: " + request.refusal + L"\r\n");
    return kStatusCommandRefused;
  }
  windows::KeepRequest(request);
  // All the drive's and the console's state; the process ends without
  // leaving main.
  windows::DosDrive drive;
  if (request.action == windows::CommandRequest::Action::kRun) {
    // Without a start directory there is no drive: every search then
    // fails and the run reports an invalid path.
    const DWORD error = drive.Mount(FullPath(request.startDirectory));
    if (error == windows::kReparsePoint) {
      WriteError(L"vume: " + FullPath(request.startDirectory) +
                 L" is a link or junction, and vume follows none\r\n");
      return kStatusCommandRefused;
    }
  }
  drive.RehearseDeletions(request.dryRun);
  windows::InstallDosDrive(&drive);
  windows::Console console;
  windows::InstallConsole(&console);
  console.Start(windows::InstallBreakHandler());
  windows::PrepareWayOut();
  ProgramEntry();
}
