#include "control/command_line.h"

#include "colours/colour_scheme.h"
#include "control/command_tail.h"
#include "control/screens.h"
#include "platform/backend.h"
#include "run/exit_path.h"
#include "run/run_state.h"
#include "text/console_text.h"
#include "text/text_helpers.h"

namespace {
constexpr uint8_t kOptionScanCapacity = 10;
constexpr char kDefaultExtension[] = "BAK";
constexpr char kPlainDirectories[] = "*.";
constexpr char kAllDirectories[] = "*.*";
constexpr uint8_t kExtensionLength = 3;
// Extensions batch mode refuses, besides any holding a wildcard.
constexpr const char* kBatchRefusedTypes[] = {"EXE", "COM", "SYS", "BAT"};
constexpr char kRefusal[] = "Illegal filetype for batch mode:  .";

Text Argument(uint8_t n) {
  Text argument;
  uint8_t chars[kCommandTailCapacity];
  const uint8_t length = DosArgument(n, chars);
  argument.length = 0;
  AppendChars(argument, chars, length);
  return argument;
}

bool IsHelpRequest(const Text& first) {
  return TextEqualsLiteral(UpCaseString(first), "/H") ||
         TextEqualsLiteral(first, "?") || TextEqualsLiteral(first, "/?");
}

// Only the / forms of the options spare the user the usage screen.
bool AnySlashOption() {
  const uint8_t count = DosArgumentCount();
  for (uint8_t i = 1; i <= count; ++i) {
    CountedString<kOptionScanCapacity> word;
    StoreText(word, LowCaseString(Argument(i)));
    if (TextEqualsLiteral(word, "/b") || TextEqualsLiteral(word, "/e"))
      return true;
  }
  return false;
}

bool IsBatchOption(const Text& upper) {
  return TextEqualsLiteral(upper, "/B") || TextEqualsLiteral(upper, "-B");
}

bool IsDirectoryOption(const Text& upper) {
  return TextEqualsLiteral(upper, "/E") || TextEqualsLiteral(upper, "-E");
}

// The drive letter and colon of the current directory: the root of the
// current drive.
void UseCurrentDriveRoot() {
  char directory[64];
  PathText full;
  ClearText(full);
  AppendChar(full, static_cast<uint8_t>('A' + DosCurrentDrive()));
  AppendLiteral(full, ":\\");
  if (DosCurrentDirectory(0, directory) == kDosOk)
    AppendLiteral(full, directory);
  StoreText(CurrentPath, full);
  CutText(CurrentPath, 2);
}

// The up to three characters after the first dot of argument 1; BAK when it
// has no dot. The first dot counts even inside a directory name.
void TakeExtensionAfterFirstDot(const Text& first) {
  const uint8_t dot = FindChar(first, '.');
  if (dot == 0) {
    StoreLiteral(TargetExtension, kDefaultExtension);
    return;
  }
  ClearText(TargetExtension);
  const uint8_t after = first.length - dot;
  AppendChars(TargetExtension, first.chars + dot,
              after < kExtensionLength ? after : kExtensionLength);
}

bool IsPathSeparator(uint8_t c) { return c == '\\' || c == ':'; }

// Argument 1 with a "\" or ":" names the start directory: everything up to
// its last separator, a colon kept, a backslash dropped. What follows the
// separator is a file name or pattern.
void TakeStartDirectory(const Text& first) {
  StoreText(CurrentPath, UpCaseString(first));
  TextSize i = CurrentPath.length;
  while (i > 0 && !IsPathSeparator(CurrentPath.chars[i - 1])) --i;
  if (i == 0) {
    // Its separators all lie beyond what CurrentPath holds: the directory
    // cannot be named in full, and a cut name would be another directory.
    StartPathTooLong = true;
    return;
  }
  if (CurrentPath.chars[i - 1] == '\\') --i;
  CutText(CurrentPath, i);
}

void TakeExtensionAndPath(const Text& first) {
  TakeExtensionAfterFirstDot(first);
  const Text upper = UpCaseString(first);
  if (IsBatchOption(upper) || IsDirectoryOption(upper)) {
    StoreLiteral(TargetExtension, kDefaultExtension);
  } else if (FindChar(first, '\\') != 0 || FindChar(first, ':') != 0) {
    TakeStartDirectory(first);
  } else if (first.length != 0) {
    StoreText(TargetExtension, first);
  }
  StoreText(TargetExtension, UpCaseString(TargetExtension));
  if (TargetExtension.length != 0 && TargetExtension.chars[0] == '.') {
    for (uint8_t i = 1; i < TargetExtension.length; ++i)
      TargetExtension.chars[i - 1] = TargetExtension.chars[i];
    --TargetExtension.length;
  } else {
    CutText(TargetExtension, kExtensionLength);
  }
}

void TakeOptions() {
  const uint8_t count = DosArgumentCount();
  for (uint8_t i = 1; i <= count; ++i) {
    const Text upper = UpCaseString(Argument(i));
    if (IsBatchOption(upper)) BatchMode = true;
    if (IsDirectoryOption(upper)) StoreLiteral(DirPattern, kAllDirectories);
  }
}

// extension: upper case, without its dot.
template <TextSize Capacity>
bool IsRefusedInBatchMode(const CountedString<Capacity>& extension) {
  for (const char* type : kBatchRefusedTypes) {
    if (TextEqualsLiteral(extension, type)) return true;
  }
  if (extension.length == 0 && DosProgramsHaveNoExtension()) return true;
  return FindChar(extension, '*') != 0 || FindChar(extension, '?') != 0;
}
}  // namespace

bool BatchModeRefuses(const uint8_t* extension, uint8_t length) {
  Text text;
  ClearText(text);
  AppendChars(text, extension, length);
  return IsRefusedInBatchMode(UpCaseString(text));
}

void ShowUsageWhenDue() {
  const Text first = Argument(1);
  const bool help = IsHelpRequest(first);
  if (help || !AnySlashOption()) ShowUsage();
  if (help) {
    RestoreScreenColour();
    EndProcess(kStatusNothingFailed);
  }
}

void SettleRunSettings() {
  UseCurrentDriveRoot();
  StoreLiteral(DirPattern, kPlainDirectories);
  TakeExtensionAndPath(Argument(1));
  TakeOptions();
}

void RefuseIllegalBatchMode() {
  if (!BatchMode || !IsRefusedInBatchMode(TargetExtension)) return;
  UseAttr(ColourScheme.ErrorAttr);
  ConsoleWriteChar(kBell);
  WriteLiteral(kRefusal);
  WriteText(TargetExtension);
  EndLineAndClear();
  RestoreScreenColour();
  EndingStatus = kStatusCommandRefused;
  EndProcess(EndingStatus);
}
