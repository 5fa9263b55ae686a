// Paths as the user is shown them: the host's own path of each entry, from
// the start directory as the user knows it, in the entries' real names.
#include <algorithm>

#include "platform/posix/drive/dos_drive.h"
#include "platform/posix/names/dos_path.h"
#include "platform/shared/code_page_437.h"

namespace posix {
namespace {
std::string Utf8Of(std::string_view codes) {
  std::string text;
  for (const char code : codes) {
    char utf8[3];
    text.append(utf8, static_cast<size_t>(
                          CodePage437ToUtf8(static_cast<uint8_t>(code), utf8)));
  }
  return text;
}
}  // namespace

void DosDrive::ShowPathsFrom(std::string shownStart, size_t startLevels,
                             std::string startHostPath) {
  shownStart_ = shownStart;
  startLevels_ = startLevels;
  tree_.ShowPathsFrom(std::move(shownStart), std::move(startHostPath));
}

std::string DosDrive::ShownPath(std::string_view dosPath) {
  const std::string text(dosPath);
  DosPath parsed;
  if (!ParseDosPath(text.c_str(), parsed)) return Utf8Of(dosPath);
  std::vector<std::string_view> names = parsed.directories;
  if (!parsed.last.empty()) names.push_back(parsed.last);
  const size_t startLevels = std::min(startLevels_, names.size());
  const std::vector<std::string_view> start(
      names.begin(), names.begin() + static_cast<long>(startLevels));
  std::string startHost;
  std::string hostPath;
  std::string rest;
  if (names_.HostPathOf(start, startHost) == kDosOk &&
      names_.HostPathOf(names, hostPath) == kDosOk &&
      hostPath.compare(0, startHost.size(), startHost) == 0) {
    rest = hostPath.substr(startHost.size());
    if (!rest.empty() && rest[0] == '/') rest.erase(0, 1);
  } else {
    // Names that lead to no entry (any more) show as they are.
    for (size_t level = startLevels; level < names.size(); ++level) {
      if (!rest.empty()) rest.push_back('/');
      rest += Utf8Of(names[level]);
    }
  }
  if (rest.empty()) return shownStart_;
  return shownStart_.back() == '/' ? shownStart_ + rest
                                   : shownStart_ + "/" + rest;
}
}  // namespace posix
