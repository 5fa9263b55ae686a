#include "removal/deletion_pass.h"

#include "colours/colour_scheme.h"
#include "platform/backend.h"
#include "removal/directory_search.h"
#include "removal/keyboard_flow.h"
#include "run/exit_path.h"
#include "run/run_state.h"
#include "text/console_text.h"
#include "text/text_helpers.h"

namespace {
constexpr uint16_t kFilesOnly = kAttrArchive;
// Never listed: only plain files that may be deleted are asked about.
constexpr uint8_t kSkipMask = kAttrReadOnly | kAttrHidden | kAttrSystem |
                              kAttrVolumeLabel | kAttrDirectory;
// The character code of a key that has none (function, cursor, Alt keys).
constexpr uint8_t kExtendedKey = 0;

// CurrentPath, "\*.", extension, NUL.
using PassPattern = CountedString<kPathCapacity + 3 + 3 + 1>;
// CurrentPath, "\", the longest name a search returns, NUL: the name
// deleted is never cut and always the one shown.
using FullName = CountedString<kPathCapacity + 1 + kFileNameCapacity + 1>;

bool ConfirmsDeletion(uint8_t answer) { return UpCaseChar(answer) == 'Y'; }

void WriteFileName(const Text& name) {
  WritePathText(CurrentPath);
  WritePathSeparator();
  WritePathText(name);
}

// One keystroke answers one question. A key without a character code
// arrives as two codes; its second is a scan code (Shift-F6 gives 59h, a
// "Y"), so it is read and dropped here rather than left to answer the next
// question, which the user never saw.
uint8_t ReadAnswer() {
  AwaitingAnswer = true;
  const uint8_t answer = ConsoleReadKey();
  AwaitingAnswer = false;
  if (answer == kExtendedKey) ConsoleReadKey();
  return answer;
}

// Lists the file; in interactive mode asks and returns the answer key. A
// Ctrl-C answer ends the run with the question standing unanswered.
uint8_t AskAbout(const Text& name) {
  UseHighlight();
  if (BatchMode) {
    WriteFileName(name);
    WriteLiteral(" ");
    ConsoleFlush();
    return 0;
  }
  WriteText(RepeatChar(kOpeningMark, kMarkLength));
  WriteLiteral(" Erase ");
  WriteFileName(name);
  WriteLiteral(" ? [Y/N] ");
  ConsoleFlush();
  const uint8_t answer = ReadAnswer();
  const uint8_t upper = UpCaseChar(answer);
  if (upper == 'N' || upper == 'Y') {
    ConsoleWriteChar(answer);
    ConsoleFlush();
  } else if (answer == kKeyCtrlC) {
    EndProcessOnUserStop(RunExitStatus());
  }
  return answer;
}

// The file is gone from where it was: deleted, or moved to the trash.
bool IsTaken(uint16_t code) {
  return code == kDosOk ||
         (kDeletionMayBeReplaced &&
          (code == kDosMovedToTrash || code == kDosDeletionRehearsed));
}

// The words between a result line's marks.
const char* ResultWords(uint16_t code) {
  if (code == kDosOk) return " VUMED ";
  if (kDeletionMayBeReplaced && code == kDosMovedToTrash) {
    return " moved to the trash ";
  }
  if (kDeletionMayBeReplaced && code == kDosDeletionRehearsed) {
    return " would be VUMED ";
  }
  return " ERROR erasing this file! ";
}

void DeleteAndReport(const Text& name) {
  FullName fullName;
  StoreText(fullName, CurrentPath);
  AppendChar(fullName, '\\');
  AppendText(fullName, name);
  AppendChar(fullName, '\0');
  const uint16_t code =
      DosDeleteFile(reinterpret_cast<const char*>(fullName.chars));
  // Counted before the line: a break while it is written ends the run. A
  // rehearsal counts as the deletion it stands for.
  if (IsTaken(code)) {
    ++Totals.deleted;
  } else {
    ++Totals.failed;
  }
  // A rehearsal's marks cannot be taken for a deletion's.
  const bool rehearsed =
      kDeletionMayBeReplaced && code == kDosDeletionRehearsed;
  UseBright();
  WriteLiteral("  ");
  WriteText(RepeatChar(rehearsed ? kRehearsalMark : kOpeningMark, kMarkLength));
  WriteLiteral(ResultWords(code));
  WriteText(RepeatChar(rehearsed ? kRehearsalMark : kClosingMark, kMarkLength));
  if (!IsTaken(code)) DosWriteFailureReason();
  EndLine();
  UseNormal();
}

void HandleFile(const FindRecord& record) {
  const Text name = AsciizToString(record.name, kFileNameCapacity);
  const uint8_t answer = AskAbout(name);
  UseNormal();
  if (BatchMode || ConfirmsDeletion(answer)) {
    DeleteAndReport(name);
  } else {
    ++Totals.kept;
    EndLine();
  }
  ConsoleClearToEndOfLine();
}
}  // namespace

bool IsEndOfSearch(uint16_t code) {
  return code == kDosNoMoreFiles || code == kDosFileNotFound;
}

bool DeleteMatchingFiles(const uint8_t* extension, uint8_t length) {
  PassPattern pattern;
  StoreText(pattern, CurrentPath);
  AppendLiteral(pattern, "\\*.");
  AppendChars(pattern, extension, length < 3 ? length : 3);
  AppendChar(pattern, '\0');
  FindRecord record;
  uint16_t code = SearchFirst(pattern, kFilesOnly, record);
  // A first search that fails finds nothing to ask about, as DOS answers a
  // pattern no name can match; a directory that cannot be searched at all
  // is the walk's to count, as its own search fails too.
  const bool searched = code == kDosOk;
  while (code == kDosOk) {
    // The search stays open while its file is deleted: DOS resumes after it.
    if ((record.attribute & kSkipMask) == 0) HandleFile(record);
    PollKeyboard();
    code = SearchNext(record);
  }
  return searched && !IsEndOfSearch(code);
}
