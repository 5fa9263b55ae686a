#include "platform/windows/command_line/command_request.h"

#include "platform/shared/code_page_437.h"

namespace windows {
namespace {
constexpr size_t kExtensionLimit = 3;

wchar_t LowerAscii(wchar_t c) {
  return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

bool HasWildcard(const std::wstring& text) {
  return text.find_first_of(L"*?") != std::wstring::npos;
}

// The switches a run was given, each kept once in the tail in the form
// it was first typed (/b or -b: only the / forms spare the usage screen).
struct Switches {
  bool help = false;
  std::string batch, directories;  // "/b" or "-b", "/e" or "-e"
  bool dryRun = false;
};

// Reads one switch word into switches; false for one vume does not know.
bool ReadSwitch(const std::wstring& word, Switches& switches) {
  if (word.size() != 2) return word == L"/?";
  const std::string form(1, static_cast<char>(word[0]));
  switch (LowerAscii(word[1])) {
    case L'b':
      if (switches.batch.empty()) switches.batch = form + "b";
      return true;
    case L'n':
      switches.dryRun = true;
      if (switches.batch.empty()) switches.batch = form + "b";
      return true;
    case L'e':
      if (switches.directories.empty()) switches.directories = form + "e";
      return true;
    case L'h':
    case L'?':
      switches.help = true;
      return true;
    default:
      return false;
  }
}

bool IsSwitch(const std::wstring& word) {
  return !word.empty() &&
         (word[0] == L'/' || (word[0] == L'-' && word.size() >= 2));
}

// The extension's characters for the core; false when one has no code
// page 437 form or would split the tail.
bool ToTailText(const std::wstring& extension, std::string& text) {
  for (const wchar_t c : extension) {
    uint8_t code = 0;
    if (c <= L' ' || (c >= 0xD800 && c <= 0xDFFF) ||
        !HostCharacterToCodePage437(c, &code))
      return false;
    text += static_cast<char>(code);
  }
  return true;
}

CommandRequest Refused(const std::wstring& why) {
  CommandRequest request;
  request.action = CommandRequest::Action::kRefuse;
  request.refusal = why;
  return request;
}

// The word taken apart: the directory it names (empty: none), and its
// last part, a file pattern.
struct WordParts {
  std::wstring directory;
  std::wstring pattern;
  bool bare = false;  // no directory at all: a bare word
};

WordParts SplitWord(const std::wstring& word,
                    const DirectoryTest& isDirectory) {
  WordParts parts;
  const size_t separator = word.find_last_of(L"\\:");
  if (separator == std::wstring::npos) {
    // A bare word names a directory when there is one; a word beginning
    // with a dot is always an extension.
    if (!word.empty() && word[0] != L'.' && !HasWildcard(word) &&
        isDirectory(word)) {
      parts.directory = word;
    } else {
      parts.pattern = word;
      parts.bare = true;
    }
    return parts;
  }
  const bool colon = word[separator] == L':';
  parts.directory = word.substr(0, colon ? separator + 1 : separator);
  parts.pattern = word.substr(separator + 1);
  // "\x.tmp": the root of the current drive; "D:": the root of drive D.
  if (parts.directory.empty()) parts.directory = L"\\";
  if (colon) parts.directory += L'\\';
  // A last part without a dot or wildcard is the last directory.
  if (!parts.pattern.empty() &&
      parts.pattern.find(L'.') == std::wstring::npos &&
      !HasWildcard(parts.pattern)) {
    parts.directory = word;
    parts.pattern.clear();
  }
  return parts;
}
}  // namespace

CommandRequest ReadCommandWords(const std::vector<std::wstring>& words,
                                const DirectoryTest& isDirectory) {
  Switches switches;
  std::vector<std::wstring> others;
  for (const std::wstring& word : words) {
    if (word == L"?") {
      switches.help = true;
    } else if (IsSwitch(word)) {
      if (!ReadSwitch(word, switches))
        return Refused(L"invalid switch - " + word);
    } else {
      others.push_back(word);
    }
  }
  if (switches.help) {
    CommandRequest help;
    help.action = CommandRequest::Action::kHelp;
    help.tail = "/?";
    return help;
  }
  if (others.size() > 1) {
    return Refused(L"one start directory or extension at a time, not also " +
                   others[1]);
  }
  const std::wstring word = others.empty() ? L"" : others[0];
  const WordParts parts = SplitWord(word, isDirectory);

  // The extension: after the pattern's last dot; a bare word without one
  // is the extension itself; BAK when nothing names one.
  std::wstring names, extension = L"BAK";
  const size_t dot = parts.pattern.rfind(L'.');
  if (dot != std::wstring::npos) {
    names = parts.pattern.substr(0, dot);
    extension = parts.pattern.substr(dot + 1);
  } else if (parts.bare && !parts.pattern.empty()) {
    extension = parts.pattern;
  } else {
    names = parts.pattern;
  }
  if (extension.size() > kExtensionLimit) {
    return Refused(L"." + extension +
                   L": an extension has at most three characters");
  }
  std::string tail = ".";
  if (!ToTailText(extension, tail)) {
    return Refused(L"." + extension + L": not an extension vume can match");
  }
  const bool batch = !switches.batch.empty();
  if (batch && !names.empty() && names != L"*") {
    return Refused(word + L" names files, and " +
                   (switches.dryRun ? L"/n" : L"/b") +
                   L" goes by extension alone: to take every ." + extension +
                   L" file, type vume ." + extension +
                   (switches.dryRun ? L" /n" : L" /b"));
  }
  CommandRequest request;
  request.batch = batch;
  request.dryRun = switches.dryRun;
  request.startDirectory = parts.directory;
  request.tail = tail;
  if (batch) request.tail += " " + switches.batch;
  if (!switches.directories.empty()) request.tail += " " + switches.directories;
  return request;
}

}  // namespace windows
