/*
 * Splits a DOS path into checked upper-case directory names and an unchecked last part. An
 * optional drive and one leading separator are dropped, then each further separator ends a
 * directory: C:\src\*.c gives SRC and *.c.
 */
#include "platform/posix/dos_path.h"

#include "platform/posix/dos_names.h"

namespace posix {
namespace {
constexpr char kDrive = 'C';

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool TakeDirectory(const std::string& part, DosPath& parsed) {
  if (part == "." || part == "..") {
    parsed.directories.push_back(part);
    return true;
  }
  std::string dosName;
  if (!ShortNameFromTyped(part, dosName)) return false;
  parsed.directories.push_back(std::move(dosName));
  return true;
}
}  // namespace

bool ParseDosPath(const char* path, DosPath& parsed) {
  parsed = DosPath();
  std::string text(path);
  if (text.size() >= 2 && text[1] == ':') {
    if (UpperAscii(text.substr(0, 1))[0] != kDrive) return false;
    text.erase(0, 2);
  }
  // The current directory is the root, so a relative path starts there too.
  if (!text.empty() && IsSeparator(text[0])) text.erase(0, 1);
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (!IsSeparator(text[i])) continue;
    const std::string part = text.substr(start, i - start);
    // A doubled separator gives an empty part and fails; parsed then still holds the directories
    // taken before it.
    if (part.empty() || !TakeDirectory(part, parsed)) return false;
    start = i + 1;
  }
  parsed.last = text.substr(start);
  return true;
}
}  // namespace posix
