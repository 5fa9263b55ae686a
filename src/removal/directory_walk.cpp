#include "removal/directory_walk.h"

#include "platform/dos_services.h"
#include "removal/deletion_pass.h"
#include "removal/directory_search.h"
#include "removal/keyboard_flow.h"
#include "text/console_text.h"
#include "text/text_helpers.h"

namespace {
constexpr uint16_t kDirectoriesToo = kAttrDirectory;
constexpr uint8_t kNameLimit = 12;

// path, "\", DirPattern, NUL.
using WalkPattern = CountedString<kPathCapacity + 1 + 3 + 1>;

bool IsSubdirectory(const FindRecord& record) {
  // "." and ".." lead back up; a real name never begins with a dot.
  return (record.attribute & kAttrDirectory) != 0 && record.name[0] != '.';
}

// CurrentPath := path, "\", the entry's name. False, leaving CurrentPath
// alone, when that does not fit: a cut path names another directory, so
// such a subdirectory is passed over with everything below it. Kept out of
// line so the name's working text is not held through the recursion.
[[gnu::noinline]] bool EnterSubdirectory(const PathText& path,
                                         const FindRecord& record) {
  const Text name = AsciizToString(record.name, kNameLimit);
  if (path.length + 1 + name.length > kPathCapacity) return false;
  StoreText(CurrentPath, path);
  AppendChar(CurrentPath, '\\');
  AppendText(CurrentPath, name);
  return true;
}

// Opens the search of path's subdirectories on record. Out of line, so the
// pattern is not held on the stack through the recursion either.
[[gnu::noinline]] uint16_t SearchSubdirectories(const PathText& path,
                                                FindRecord& record) {
  WalkPattern pattern;
  StoreText(pattern, path);
  AppendChar(pattern, '\\');
  AppendText(pattern, DirPattern);
  AppendChar(pattern, '\0');
  return SearchFirst(pattern, kDirectoriesToo, record);
}

void VisitSubdirectory(const PathText& path, const FindRecord& record) {
  if (!EnterSubdirectory(path, record)) {
    ++Totals.directoriesPassedOver;
    return;
  }
  WriteText(CurrentPath);
  EndLineAndClear();
  DeleteMatchingFiles(TargetExtension);
  WalkSubdirectories(CurrentPath);
}
}  // namespace

uint16_t WalkSubdirectories(const PathText& directory) {
  // The pass over this directory came just before; deeper passes will
  // overwrite what it left.
  const bool passBrokenOff = LastPassBrokenOff;
  // Our own copy: deeper levels overwrite CurrentPath.
  PathText path;
  StoreText(path, directory);
  FindRecord record;
  uint16_t code = SearchSubdirectories(path, record);
  const bool searchable = code == kDosOk || code == kDosNoMoreFiles;
  while (code == kDosOk) {
    if (IsSubdirectory(record)) VisitSubdirectory(path, record);
    PollKeyboard();
    code = SearchNext(record);
  }
  // A directory counts once, whichever of its searches broke off.
  if (passBrokenOff || code != kDosNoMoreFiles) ++Totals.directoriesPassedOver;
  return searchable ? 0 : 1;
}
