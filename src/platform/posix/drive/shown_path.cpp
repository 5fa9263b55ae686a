// Paths as the user is shown them: the host's own path of each entry, from
// the start directory as the user knows it, in the entries' real names.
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

// The DOS names of the levels below the start, as they are: what a path
// shows when its names no longer lead to entries.
std::string DosLevelsBelow(const std::vector<std::string_view>& names,
                           size_t startLevels) {
  std::string rest;
  for (size_t level = startLevels; level < names.size(); ++level) {
    if (!rest.empty()) rest.push_back('/');
    rest += Utf8Of(names[level]);
  }
  return rest;
}

std::string Joined(const std::string& start, const std::string& rest) {
  if (rest.empty()) return start;
  if (!start.empty() && start.back() == '/') return start + rest;
  return start + "/" + rest;
}
}  // namespace

void DosDrive::ShowPathsFrom(std::string shownStart, size_t startLevels,
                             std::string startHostPath) {
  shownStart_ = std::move(shownStart);
  startLevels_ = startLevels;
  startHostPath_ = std::move(startHostPath);
}

std::string DosDrive::ShownPath(std::string_view dosPath) {
  const std::string text(dosPath);
  DosPath parsed;
  if (!ParseDosPath(text.c_str(), parsed)) return Utf8Of(dosPath);
  std::vector<std::string_view> names = parsed.directories;
  if (!parsed.last.empty()) names.push_back(parsed.last);
  if (names.size() < startLevels_) return shownStart_;
  std::string hostPath;
  const bool found =
      names_.HostPathOf(names, hostPath) == kDosOk &&
      hostPath.compare(0, startHostPath_.size(), startHostPath_) == 0;
  if (!found) return Joined(shownStart_, DosLevelsBelow(names, startLevels_));
  std::string rest = hostPath.substr(startHostPath_.size());
  if (!rest.empty() && rest[0] == '/') rest.erase(0, 1);
  return Joined(shownStart_, rest);
}
}  // namespace posix
