#include "platform/posix/dos_view/dos_path.h"

namespace posix {
namespace {
bool IsSeparator(char c) { return c == '\\' || c == '/'; }
}  // namespace

bool ParseDosPath(const char* path, DosPath& parsed) {
  parsed.directories.clear();
  std::string_view text(path);
  if (text.size() >= 2 && text[1] == ':') {
    if (text[0] != 'C' && text[0] != 'c') return false;
    text.remove_prefix(2);
  }
  // The current directory is the root, so a relative path starts there too.
  if (!text.empty() && IsSeparator(text[0])) text.remove_prefix(1);
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (!IsSeparator(text[i])) continue;
    if (i == start) return false;
    parsed.directories.push_back(text.substr(start, i - start));
    start = i + 1;
  }
  parsed.last = text.substr(start);
  return true;
}
}  // namespace posix
