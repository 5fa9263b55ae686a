#include "platform/posix/process/run_progress.h"

#include <string.h>

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/shared/letter_case.h"

namespace posix {
namespace {
// What the program never asks about, whatever a search returns.
constexpr uint8_t kNeverAsked = kAttrReadOnly | kAttrHidden | kAttrSystem |
                                kAttrVolumeLabel | kAttrDirectory;

// What a search was for: its directory as the program wrote it, and
// whether it asked for directories (the walk) or files only (the pass).
struct SearchKind {
  std::string directory;
  bool forDirectories = false;
};

RunProgress progress;
std::unordered_map<const FindRecord*, SearchKind> searches;
// Directories counted as passed over: each once, whichever search broke.
std::unordered_set<std::string> passedOver;
// A file was shown: the next key read answers its question, unless a
// deletion of it comes first (batch mode).
bool questionStands = false;

// A search that ends with anything but its last match searched its
// directory only in part.
bool BreaksOff(uint16_t code) {
  return code != kDosOk && code != kDosNoMoreFiles && code != kDosFileNotFound;
}

void PassOver(const std::string& directory) {
  if (passedOver.insert(directory).second) {
    ++progress.totals.directoriesPassedOver;
  }
}

// A record a search returned, as the program takes it: a file it asks
// about, or a subdirectory whose path would be longer than the program
// holds, which it passes over.
void NoteFound(const SearchKind& kind, const FindRecord& record) {
  if (!kind.forDirectories) {
    questionStands = (record.attribute & kNeverAsked) == 0;
    return;
  }
  const size_t nameLength = strnlen(record.name, kFileNameCapacity);
  if ((record.attribute & kAttrDirectory) != 0 && record.name[0] != '.' &&
      kind.directory.size() + 1 + nameLength > kPathCapacity) {
    ++progress.totals.directoriesPassedOver;
  }
}

void NoteResult(const SearchKind& kind, const FindRecord* record,
                uint16_t code) {
  if (BreaksOff(code)) PassOver(kind.directory);
  if (code == kDosOk && record != nullptr) NoteFound(kind, *record);
}
}  // namespace

void NoteFindFirst(const char* pattern, uint16_t attributes,
                   const FindRecord* record, uint16_t code) {
  progress.searched = true;
  const char* separator = strrchr(pattern, '\\');
  SearchKind& kind = searches[record];
  kind.directory.assign(
      pattern,
      separator == nullptr ? 0 : static_cast<size_t>(separator - pattern));
  kind.forDirectories = (attributes & kAttrDirectory) != 0;
  NoteResult(kind, record, code);
}

void NoteFindNext(const FindRecord* record, uint16_t code) {
  const auto kind = searches.find(record);
  if (kind != searches.end()) NoteResult(kind->second, record, code);
}

bool DeletionFailed(uint16_t code) {
  // As the program counts it: moved to the trash or only rehearsed, the
  // file counts as deleted.
  return code != kDosOk && code != kDosMovedToTrash &&
         code != kDosDeletionRehearsed;
}

void NoteDeletion(uint16_t code) {
  questionStands = false;
  if (DeletionFailed(code)) {
    ++progress.totals.failed;
  } else {
    ++progress.totals.deleted;
  }
}

void NoteKeyRead(uint8_t key) {
  if (!questionStands) return;
  // Y answers with the deletion that follows; Ctrl-C stops the run with
  // the question unanswered.
  if (UpCaseChar(key) == 'Y') return;
  questionStands = false;
  if (key != kKeyCtrlC) ++progress.totals.kept;
}

bool QuestionAwaitsAnswer() { return questionStands; }

void NoteLevelRefused() { ++progress.totals.directoriesPassedOver; }

void NoteWritten(const uint8_t* codes, size_t count) {
  if (count != 0) progress.atLineStart = codes[count - 1] == kLineFeed;
}

const RunProgress& Progress() { return progress; }
}  // namespace posix
