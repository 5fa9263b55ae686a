#include "platform/posix/command_line/command_arguments.h"

#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/posix/command_line/command_words.h"
#include "platform/posix/dos_view/dos_names.h"
#include "platform/posix/dos_view/letter_case.h"
#include "platform/posix/dos_view/name_match.h"
#include "platform/posix/files/host_name.h"
#include "platform/posix/files/host_reason.h"
#include "platform/posix/files/shown_text.h"
#include "platform/program.h"
#include "platform/shared/code_page_437.h"

namespace posix {
namespace {
constexpr uint8_t kInvertedQuestionMark = 0xA8;
// What the DOS side holds of argument 1 and of an extension.
constexpr size_t kStartPathCapacity = 64;
constexpr size_t kExtensionCapacity = 3;
// A Linux name has at most 255 bytes, a dot among them.
constexpr size_t kLongestExtension = 254;
constexpr char kDefaultExtension[] = "bak";
constexpr char kHelpWord[] = "/?";

std::string keptTail;
bool keptHelp = false;
std::string keptHostExtension;

void AppendAsCp437(const std::string& utf8, std::string& tail) {
  for (size_t i = 0; i < utf8.size();) {
    // Only a real character counts: an overlong or symbol form of a
    // control code would otherwise split or join words.
    const HostCharacter character = ReadHostCharacter(utf8, i);
    tail.push_back(static_cast<char>(character.shown ? character.code
                                                     : kInvertedQuestionMark));
    i += character.length;
  }
}

std::string AsCp437(const std::string& utf8) {
  std::string text;
  AppendAsCp437(utf8, text);
  return text;
}

// Whether the DOS side holds the extension whole: at most three
// characters, each one code page 437 has.
bool HeldWhole(const std::string& extension) {
  size_t characters = 0;
  for (size_t i = 0; i < extension.size(); ++characters) {
    const HostCharacter character = ReadHostCharacter(extension, i);
    if (!character.shown) return false;
    i += character.length;
  }
  return characters <= kExtensionCapacity;
}

// What one operand asks for: the files with an extension in a directory
// and below ("" the drive's root).
struct Wanted {
  std::string directory;  // as typed
  std::string extension;  // as typed, without dot
  // The name before the extension in the word's last level, when it did
  // not name a directory: DOS drops it, so "a.bak" asks for every .bak.
  std::string namePart;
  // A word without separators or dot that names no directory: it is no
  // extension either (that is written with its dot), and why it named no
  // directory is told.
  bool bareWord = false;
  StartDirectory lookup;
};

bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

bool HasDrivePrefix(const std::string& word) {
  return word.size() >= 2 && word[1] == ':';
}

// Where the directory part of a path ends: after its last separator, or
// after a drive's colon.
size_t DirectoryPartEnd(const std::string& word) {
  for (size_t i = word.size(); i > 0; --i) {
    if (IsPathSeparator(word[i - 1])) return i;
  }
  return HasDrivePrefix(word) ? 2 : 0;
}

// After the last dot, as a Linux name's extension; none without a dot.
bool ExtensionOf(const std::string& name, std::string& extension) {
  const NameParts parts = SplitAtLastDot(name);
  if (parts.hasExtension) extension = parts.extension;
  return parts.hasExtension;
}

bool HasWildcard(const std::string& text) {
  return text.find_first_of("*?") != std::string::npos;
}

Wanted Interpret(const std::string& word, StartDirectoryFinder& finder) {
  const size_t split = DirectoryPartEnd(word);
  const std::string last = word.substr(split);
  // A last level that names a directory is that directory, with or
  // without a dot (docs, src/lib, src.old); a word that begins with a dot
  // (.bak, and "." alone, no extension) is an extension, whatever
  // directories are named so.
  const bool couldNameDirectory =
      last == ".." || (!last.empty() && last[0] != '.' && !HasWildcard(last));
  const StartDirectory lookup =
      couldNameDirectory ? finder.Find(word) : StartDirectory();
  if (lookup.found == StartDirectory::Found::kYes) {
    Wanted directory;
    directory.directory = word;
    directory.extension = kDefaultExtension;
    return directory;
  }
  Wanted wanted;
  wanted.directory = word.substr(0, split);
  wanted.extension = kDefaultExtension;
  if (split == 0 && lookup.found == StartDirectory::Found::kOutside) {
    wanted.directory = word;  // "..": a directory, and outside
  } else if (ExtensionOf(last, wanted.extension)) {
    wanted.namePart = SplitAtLastDot(last).stem;
  } else if (split == 0) {
    wanted.bareWord = true;
    wanted.lookup = lookup;
  } else {
    wanted.namePart = last;  // docs/notes: DOS takes the directory docs
  }
  return wanted;
}

std::string Refusal(const std::string& word, const std::string& why) {
  std::string refusal = "'";
  refusal.append(ShownText(word)).append("': ").append(why);
  return refusal;
}

// A name part that is a name, not a pattern of every name.
bool IsRealName(const std::string& namePart) {
  return namePart.find_first_not_of("*?") != std::string::npos;
}

// Batch mode deletes by extension in the whole tree: a word naming files
// (a.bak, docs/x*.bak) would widen to every file with the extension.
std::string FileNameRefusal(const std::string& typed, const Wanted& wanted) {
  const std::string pattern =
      wanted.directory.empty()
          ? "." + wanted.extension
          : "'" + wanted.directory + "*." + wanted.extension + "'";
  const std::string extension = ShownText(wanted.extension);
  return Refusal(typed,
                 "batch mode deletes by extension in the whole tree, "
                 "not by name; for every ." +
                     extension + " file here and below type: vume " +
                     ShownText(pattern) +
                     " /b (the shell turns an unquoted *." + extension +
                     " into file names)");
}

// A word as the shell takes it back: in single quotes unless it holds
// nothing but letters, digits and ".-_+,:@%/".
std::string ShellWord(const std::string& word) {
  for (const char c : word) {
    const bool plain =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
        (c >= '0' && c <= '9') ||
        std::string_view(".-_+,:@%/").find(c) != std::string_view::npos ||
        static_cast<uint8_t>(c) >= 0x80;
    if (!plain) return "'" + word + "'";
  }
  return word;
}

std::string NamesInOtherCase(const StartDirectory& start) {
  std::string names;
  for (size_t i = 0; i < start.namesInOtherCase.size(); ++i) {
    if (i != 0)
      names += i + 1 == start.namesInOtherCase.size() ? " and " : ", ";
    names += ShownText(start.namesInOtherCase[i]);
  }
  return names;
}

// Why a word leads to no directory vume can search. For a bare word (no
// separator, no dot) the level is the word itself, and a word that names
// nothing is told how an extension is written instead.
std::string WhyNoDirectory(const StartDirectory& start, bool bare,
                           const std::string& word) {
  using Why = StartDirectory::Why;
  const std::string level = ShownText(start.failedLevel);
  // "a mount point" for the word itself, "docs is a mount point" for a
  // level of a path.
  const std::string is = bare ? "" : level + " is ";
  const std::string asExtension =
      bare ? "; an extension is written with its dot: vume " +
                 ShownText(ShellWord("." + word))
           : "";
  switch (start.why) {
    case Why::kNoEntry:
      return (bare ? "no such directory"
                   : "no such directory (" + level + ")") +
             asExtension;
    case Why::kSeveralInOtherCase:
      return "no directory " + (bare ? "" : level + " ") +
             "of exactly that name, but " + NamesInOtherCase(start) +
             " in other letter case; type the one meant as it is" + asExtension;
    case Why::kNotADirectory:
      return is + "not a directory" + asExtension;
    case Why::kLink:
      return is +
             "a symbolic link; vume follows no link (name the directory it "
             "leads to)";
    case Why::kMountPoint:
      return is + "a mount point; vume never walks into another file system";
    case Why::kUnreadable:
      break;
  }
  return (bare ? "a directory that cannot be read"
               : level + " cannot be read") +
         " (" + HostReason(start.error) + ")";
}

// A word naming nothing is refused as the command line; one naming a
// directory that cannot be searched ends as a start directory that
// cannot be. A link is refused as the word that names it.
uint8_t StatusForNoDirectory(const StartDirectory& start, bool bare) {
  using Why = StartDirectory::Why;
  const bool namesNothing = start.why == Why::kNoEntry ||
                            start.why == Why::kSeveralInOtherCase ||
                            start.why == Why::kNotADirectory;
  if (start.why == Why::kLink || (bare && namesNothing)) {
    return kStatusCommandRefused;
  }
  return kStatusStartNotSearchable;
}

// The start directory as the user is shown it: as typed from the host's
// root, relative as typed otherwise, in the real names of its levels.
std::string ShownStart(const std::string& typed, const StartDirectory& start,
                       const DriveLocation& location) {
  const std::string& below = start.hostPath;
  if (!typed.empty() && typed[0] == '/') {
    const bool logical =
        !location.logical.empty() &&
        typed.compare(0, location.logical.size(), location.logical) == 0;
    const std::string& root = logical ? location.logical : location.physical;
    return JoinedHostPath(root, below);
  }
  const bool dotFirst =
      typed.size() >= 2 && typed[0] == '.' && IsPathSeparator(typed[1]);
  if (below.empty()) return ".";
  return dotFirst ? JoinedHostPath(".", below) : below;
}

// Why an extension cannot be asked for; empty when it can.
std::string ExtensionProblem(const std::string& extension) {
  if (extension.size() > kLongestExtension) {
    return "longer than any file name's extension can be";
  }
  const std::string shown = AsCp437(extension);
  for (const char c : shown) {
    if (static_cast<uint8_t>(c) <= ' ' || c == ':' || c == '.') {
      return "not an extension";
    }
  }
  return "";
}

// Batch mode never runs over program and system file types, wildcards or
// names without extension: the words the run itself has for it, and what
// to do instead.
std::string BatchModeRefusal(const std::string& extension) {
  return "Illegal filetype for batch mode:  ." +
         ShownText(UpperCase(extension)) +
         "; without /b each file is asked about";
}

// A start directory and extension as argument 1, when the DOS side can
// read it back whole: no dot before the extension's (DOS takes the
// extension from the first dot), no blank, nothing cut at 64 characters.
bool FitsDosArgument(const std::string& argument) {
  if (argument.size() > kStartPathCapacity) return false;
  const size_t dot = argument.find('.');
  const size_t lastSeparator = argument.rfind('\\');
  if (dot != std::string::npos && dot < lastSeparator) return false;
  for (const char c : argument) {
    if (static_cast<uint8_t>(c) <= ' ') return false;
  }
  return true;
}

std::string JoinTail(const std::string& first,
                     const std::vector<std::string>& switches) {
  std::string tail = first;
  for (const std::string& word : switches) {
    if (!tail.empty()) tail.push_back(' ');
    tail += word;
  }
  return tail;
}

// The operands must agree: a pattern the shell expanded (bin/*.bak) gives
// many names that ask for the same thing; names of several kinds do not.
// The first operand that asks for something else than the first; 0 when
// all agree.
size_t FirstDisagreeing(const std::vector<Wanted>& wanted,
                        StartDirectoryFinder& finder) {
  const StartDirectory first = finder.Find(wanted[0].directory);
  for (size_t i = 1; i < wanted.size(); ++i) {
    if (wanted[i].bareWord != wanted[0].bareWord ||
        !SameNameInAnyCase(wanted[i].extension, wanted[0].extension)) {
      return i;
    }
    const StartDirectory other = finder.Find(wanted[i].directory);
    if (other.found != first.found || other.hostPath != first.hostPath) {
      return i;
    }
  }
  return 0;
}

CommandRequest Refuse(std::string why, uint8_t status = kStatusCommandRefused) {
  CommandRequest request;
  request.action = CommandRequest::Action::kRefuse;
  request.refusal = std::move(why);
  request.refusalStatus = status;
  return request;
}

// The names of a DOS path after "C:\", as the DOS side reads them from
// its command line: in upper case.
std::vector<std::string> UpperNames(const std::string& dosPath) {
  std::vector<std::string> names;
  for (size_t start = 3; start < dosPath.size();) {
    size_t end = dosPath.find('\\', start);
    if (end == std::string::npos) end = dosPath.size();
    names.push_back(UpperCase(dosPath.substr(start, end - start)));
    start = end + 1;
  }
  return names;
}

CommandRequest RequestFor(const Wanted& wanted, const std::string& typed,
                          const CommandWords& words,
                          const DriveLocation& location,
                          StartDirectoryFinder& finder) {
  if (wanted.bareWord) {
    return Refuse(Refusal(typed, WhyNoDirectory(wanted.lookup, true, typed)),
                  StatusForNoDirectory(wanted.lookup, true));
  }
  const StartDirectory start = finder.Find(wanted.directory);
  if (start.found == StartDirectory::Found::kOutside) {
    return Refuse(Refusal(typed, "outside the directory vume was started in (" +
                                     ShownText(location.physical) +
                                     "); nothing searched"));
  }
  if (start.found == StartDirectory::Found::kMissing) {
    return Refuse(Refusal(typed, WhyNoDirectory(start, false, typed) +
                                     "; nothing searched"),
                  StatusForNoDirectory(start, false));
  }
  const std::string problem = ExtensionProblem(wanted.extension);
  if (!problem.empty()) return Refuse(Refusal(typed, problem));
  const bool batchMode = AsksForBatchMode(words);
  if (batchMode && IsRealName(wanted.namePart)) {
    return Refuse(FileNameRefusal(typed, wanted));
  }
  const std::string extensionCodes = AsCp437(wanted.extension);
  if (batchMode &&
      BatchModeRefuses(reinterpret_cast<const uint8_t*>(extensionCodes.data()),
                       static_cast<uint8_t>(extensionCodes.size()))) {
    return Refuse(BatchModeRefusal(wanted.extension));
  }
  // Appended, not "." + a temporary: g++ 12 at -O3 warns wrongly (-Wrestrict)
  // about the insert that operator+ makes of the latter. An extension the
  // DOS side cannot hold whole is matched by the drive on the real one,
  // never through a shortened or replaced form.
  std::string extension = ".";
  CommandRequest request;
  if (HeldWhole(wanted.extension)) {
    extension += extensionCodes;
  } else {
    extension.push_back(static_cast<char>(kExtensionStandIn));
    request.hostExtension = wanted.extension;
  }
  request.shownStart = ShownStart(wanted.directory, start, location);
  if (wanted.directory.empty()) {
    request.tail = JoinTail(extension, words.switches);
    return request;
  }
  const std::string argument = start.dosPath + "\\*" + extension;
  if (FitsDosArgument(argument)) {
    request.tail = JoinTail(argument, words.switches);
    request.startNames = UpperNames(start.dosPath);
    request.startHostPath = start.hostPath;
    request.startLevels = request.startNames.size();
  } else {
    // The start directory itself becomes drive C:.
    request.drive = CommandRequest::Drive::kMoveTo;
    request.driveHostPath = start.hostPath;
    request.tail = JoinTail(extension, words.switches);
  }
  return request;
}
}  // namespace

CommandRequest TranslateCommandLine(int argc, const char* const* argv,
                                    const DriveLocation& location,
                                    DosDrive& drive) {
  const CommandWords words = ReadCommandWords(argc, argv);
  CommandRequest request;
  if (words.help) {
    request.help = true;
    request.tail = kHelpWord;
    return request;
  }
  if (words.version) {
    request.action = CommandRequest::Action::kVersion;
    return request;
  }
  if (!words.unknownOption.empty()) {
    return Refuse(Refusal(words.unknownOption,
                          "unknown option (vume --help shows the usage)"));
  }
  if (!words.badJobs.empty()) {
    return Refuse(Refusal(words.badJobs, "--jobs takes a count from 1 to " +
                                             std::to_string(kMostJobs)));
  }
  if (words.operands.empty()) {
    request.tail = JoinTail("", words.switches);
    return request;
  }
  StartDirectoryFinder finder(location, drive);
  std::vector<Wanted> wanted;
  for (const std::string& operand : words.operands) {
    wanted.push_back(Interpret(operand, finder));
  }
  if (const size_t other = FirstDisagreeing(wanted, finder)) {
    return Refuse(Refusal(words.operands[other],
                          "asks for other files than '" +
                              ShownText(words.operands[0]) +
                              "'; vume takes one path or extension: quote a "
                              "pattern so that the shell leaves it to vume"));
  }
  return RequestFor(wanted[0], words.operands[0], words, location, finder);
}

std::string CommandTailFrom(int argc, const char* const* argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail.push_back(' ');
    AppendAsCp437(argv[i], tail);
  }
  if (tail.size() > kCommandTailCapacity) tail.resize(kCommandTailCapacity);
  return tail;
}

void KeepRequest(const CommandRequest& request) {
  keptTail = request.tail.substr(0, kCommandTailCapacity);
  keptHelp = request.help;
  keptHostExtension = request.hostExtension;
}
}  // namespace posix

const std::string& posix::KeptHostExtension() { return keptHostExtension; }

const std::string& posix::KeptCommandTail() { return keptTail; }

bool posix::KeptHelpRequest() { return keptHelp; }
