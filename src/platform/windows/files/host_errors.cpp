/*
 * Turns a Windows error, or one of the program's own refusals, into a DOS result code and a few
 * words for the screen. Both functions look in one table first, so code and words agree; an error
 * without a row gets a general code and the system's message.
 */
#include "platform/windows/files/host_errors.h"

#include "platform/backend.h"

namespace windows {
namespace {
struct Reason {
  DWORD error;
  uint16_t code;
  const char* words;
};
// One row per error a run meets in practice; others take the system's
// own words.
const Reason kReasons[] = {
    {ERROR_FILE_NOT_FOUND, kDosFileNotFound, "The file is gone"},
    {ERROR_PATH_NOT_FOUND, kDosPathNotFound, "The path is gone"},
    {ERROR_ACCESS_DENIED, kDosAccessDenied, "Access is denied"},
    {ERROR_SHARING_VIOLATION, 32, "In use by another program"},
    {ERROR_LOCK_VIOLATION, 33, "Locked by another program"},
    {ERROR_WRITE_PROTECT, kDosDeviceErrorBase + 0, "Write-protected"},
    {ERROR_NOT_READY, kDosDeviceErrorBase + 2, "The device is not ready"},
    {ERROR_DIR_NOT_EMPTY, kDosAccessDenied, "The directory is not empty"},
    {ERROR_CANT_ACCESS_FILE, kDosAccessDenied, "The file cannot be reached"},
    {kNotAmongShown, kDosAccessDenied, "not among the files shown"},
    {kChangedSinceShown, kDosAccessDenied, "changed since it was shown"},
    {kReadOnly, kDosAccessDenied, "read-only"},
    {kHiddenOrSystem, kDosAccessDenied, "hidden or system"},
    {kReparsePoint, kDosAccessDenied, "a link or junction"},
    {kOtherVolume, kDosAccessDenied, "on another volume"},
    {kNotAPlainFile, kDosAccessDenied, "not a plain file"},
};

// Null for an error without a row; both callers then have their own fallback.
const Reason* Find(DWORD error) {
  for (const Reason& reason : kReasons) {
    if (reason.error == error) return &reason;
  }
  return nullptr;
}
}  // namespace

uint16_t DosCodeOf(DWORD error) {
  // The normal end of a listing, kept apart from the failures in the table.
  if (error == ERROR_NO_MORE_FILES) return kDosNoMoreFiles;
  const Reason* reason = Find(error);
  return reason != nullptr ? reason->code : kDosAccessDenied;
}

std::string ReasonOf(DWORD error) {
  if (const Reason* reason = Find(error)) return reason->words;
  // The system's own words, as far as they are plain ASCII (the reason
  // goes on the screen in the core's character set).
  wchar_t* text = nullptr;
  // The system allocates the buffer and stores its address in text, hence the cast and the
  // LocalFree below. Inserts are ignored because no arguments are passed for them.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
          FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
      reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string words;
  for (DWORD i = 0; i < length; ++i) {
    const wchar_t c = text[i];
    // Only the first line of the message is used.
    if (c == L'\r' || c == L'\n') break;
    words += c >= L' ' && c < 0x7F ? static_cast<char>(c) : '?';
  }
  if (text != nullptr) LocalFree(text);
  // The closing full stop goes, as the table's words have none either.
  while (!words.empty() && (words.back() == '.' || words.back() == ' '))
    words.pop_back();
  // Without a system message the number has to do, as in "error 1234".
  return words.empty() ? "error " + std::to_string(error) : words;
}

}  // namespace windows
