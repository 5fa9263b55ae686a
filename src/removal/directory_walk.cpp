#include "removal/directory_walk.h"

#include "colours/colour_scheme.h"
#include "platform/backend.h"
#include "removal/deletion_pass.h"
#include "removal/directory_search.h"
#include "removal/keyboard_flow.h"
#include "text/console_text.h"
#include "text/text_helpers.h"

namespace {
constexpr uint16_t kDirectoriesToo = kAttrDirectory;
constexpr char kReadingFailed[] = "ERROR reading this directory!";

// path, "\", DirPattern, NUL.
using WalkPattern = CountedString<kPathCapacity + 1 + 3 + 1>;

bool IsSubdirectory(const FindRecord& record) {
  // "." and ".." lead back up; a real name never begins with a dot.
  return (record.attribute & kAttrDirectory) != 0 && record.name[0] != '.';
}

// A line of its own, in the error colour, for a directory passed over.
// Only where the build says so: callers test kSayWhatIsPassedOver, so the
// other builds carry none of it.
void SayPassedOver(const char* why) {
  UseAttr(ColourScheme.ErrorAttr);
  WriteLiteral("  ");
  WriteText(RepeatChar(kOpeningMark, kMarkLength));
  WriteLiteral(" ");
  WriteLiteral(why);
  WriteLiteral(" ");
  WriteText(RepeatChar(kClosingMark, kMarkLength));
  // A directory that could not be read failed a DOS call; one too deep or
  // with too long a path did not.
  if (why == kReadingFailed) DosWriteFailureReason();
  EndLine();
  UseNormal();
  ConsoleClearToEndOfLine();
}

// Why a subdirectory is passed over with everything below it.
enum class Entry : uint8_t {
  kEntered,
  kPathTooLong,  // a cut path would name another directory
  kTooDeep,      // the stack holds no further level
};

// CurrentPath := its first `length` characters, "\", the entry's name.
// Leaves CurrentPath alone when the directory is not entered. Kept out of
// line so the name's working text is not held through the recursion.
[[gnu::noinline]] Entry EnterSubdirectory(TextSize length,
                                          const FindRecord& record) {
  const Text name = AsciizToString(record.name, kFileNameCapacity);
  const Entry entry =
      length + 1 + name.length > kPathCapacity
          ? Entry::kPathTooLong
          : (ProcessHasRoomForLevel() ? Entry::kEntered : Entry::kTooDeep);
  if (entry != Entry::kEntered) {
    if (kSayWhatIsPassedOver) {
      ConsoleWritePathPiece(CurrentPath.chars, length);
      WritePathSeparator();
      WritePathText(name);
      EndLineAndClear();
    }
    return entry;
  }
  CurrentPath.length = length;  // back to this level's directory
  AppendChar(CurrentPath, '\\');
  AppendText(CurrentPath, name);
  return entry;
}

// Opens the search of CurrentPath's subdirectories on record. Out of line,
// so the pattern is not held on the stack through the recursion either.
[[gnu::noinline]] uint16_t SearchSubdirectories(FindRecord& record) {
  WalkPattern pattern;
  StoreText(pattern, CurrentPath);
  AppendChar(pattern, '\\');
  AppendText(pattern, DirPattern);
  AppendChar(pattern, '\0');
  return SearchFirst(pattern, kDirectoriesToo, record);
}

void VisitSubdirectory(TextSize length, const FindRecord& record) {
  const Entry entry = EnterSubdirectory(length, record);
  if (entry != Entry::kEntered) {
    ++Totals.directoriesPassedOver;
    if (kSayWhatIsPassedOver) {
      SayPassedOver(entry == Entry::kTooDeep
                        ? "ERROR too deep, directory passed over!"
                        : "ERROR path too long, directory passed over!");
    }
    return;
  }
  WritePathText(CurrentPath);
  EndLineAndClear();
  const bool passBrokenOff = DeleteMatchingFiles(TargetExtension);
  if (WalkSubdirectories(CurrentPath, passBrokenOff) != 0 &&
      kSayWhatIsPassedOver) {
    SayPassedOver(kReadingFailed);
  }
}
}  // namespace

uint16_t WalkSubdirectories(const PathText& directory, bool passBrokenOff) {
  // Deeper levels only append to CurrentPath beyond this level's length,
  // so each level keeps its directory without a copy of its own.
  if (&directory != &CurrentPath) StoreText(CurrentPath, directory);
  const TextSize length = CurrentPath.length;
  // A directory counts once, whichever of its searches broke off: the
  // pass's at once, so the totals so far hold it while the walk goes on.
  if (passBrokenOff) ++Totals.directoriesPassedOver;
  FindRecord record;
  uint16_t code = SearchSubdirectories(record);
  const bool searchable = code == kDosOk || code == kDosNoMoreFiles;
  while (code == kDosOk) {
    if (IsSubdirectory(record)) VisitSubdirectory(length, record);
    PollKeyboard();
    code = SearchNext(record);
  }
  // One that cannot be searched at all is the caller's to report.
  if (passBrokenOff || code != kDosNoMoreFiles) {
    if (!passBrokenOff) ++Totals.directoriesPassedOver;
    if (kSayWhatIsPassedOver && searchable) SayPassedOver(kReadingFailed);
  }
  return searchable ? 0 : 1;
}
