/*
 * Skips the program's name, then cuts the rest of the line into words in one pass from left to
 * right. The index into the line carries over from word to word, while the quoting state starts
 * afresh with each.
 */
#include "platform/windows/command_line/command_words.h"

namespace windows {
namespace {
bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

size_t AfterProgramName(const std::wstring& line) {
  size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  if (i < line.size() && line[i] == L'"') {
    const size_t close = line.find(L'"', i + 1);
    return close == std::wstring::npos ? line.size() : close + 1;
  }
  while (i < line.size() && !IsBlank(line[i]) && line[i] != L'/') ++i;
  return i;
}
}  // namespace

std::vector<std::wstring> SplitCommandLine(const std::wstring& line) {
  std::vector<std::wstring> words;
  size_t i = AfterProgramName(line);
  for (;;) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    // Tested only once blanks are skipped, so trailing blanks add no empty word, though a typed ""
    // still gives one.
    if (i == line.size()) return words;
    std::wstring word;
    bool quoted = false;
    while (i < line.size() && (quoted || !IsBlank(line[i]))) {
      size_t backslashes = 0;
      while (i < line.size() && line[i] == L'\\') {
        ++backslashes;
        ++i;
      }
      if (i < line.size() && line[i] == L'"') {
        // Outside quotes, three backslashes and a quote give one backslash and a literal quote;
        // two give one backslash and open quoting.
        word.append(backslashes / 2, L'\\');
        if (backslashes % 2 == 1) {
          word += L'"';
        } else if (quoted && i + 1 < line.size() && line[i + 1] == L'"') {
          word += L'"';  // "" inside quotes
          ++i;
        } else {
          quoted = !quoted;
        }
        ++i;
        continue;
      }
      word.append(backslashes, L'\\');
      if (i < line.size() && (quoted || !IsBlank(line[i]))) word += line[i++];
    }
    words.push_back(word);
  }
}

}  // namespace windows
