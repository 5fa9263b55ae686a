// Paths as the user is shown them: the host's own path of each entry, from
// the start directory as the user knows it, in the entries' real names.
#include <algorithm>

#include "platform/posix/dos_view/dos_drive.h"
#include "platform/posix/dos_view/dos_path.h"
#include "platform/posix/files/host_name.h"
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
  memo_.startHost.reset();
  tree_.ShowPathsFrom(std::move(shownStart), std::move(startHostPath));
}

bool DosDrive::ShownFromStart(std::string_view hostPath,
                              std::string& shown) const {
  if (!memo_.startHost) return false;
  const std::string& start = memo_.startHost->hostPath;
  if (hostPath.compare(0, start.size(), start) != 0) return false;
  std::string_view rest(hostPath);
  rest.remove_prefix(start.size());
  if (!start.empty() && !rest.empty() && rest[0] != '/') return false;
  if (!rest.empty() && rest[0] == '/') rest.remove_prefix(1);
  JoinHostPathInto(shown, shownStart_, rest);
  return true;
}

void DosDrive::ShownPath(std::string_view dosPath, std::string& shown) {
  if (IsLastShown(dosPath)) {
    const LastShown& last = memo_.lastShown;
    JoinHostPathInto(hostPathScratch_, last.hostPath, last.hostName);
    if (ShownFromStart(hostPathScratch_, shown)) return;
  }
  const std::string text(dosPath);
  DosPath parsed;
  if (!ParseDosPath(text.c_str(), parsed)) {
    shown = Utf8Of(dosPath);
    return;
  }
  std::vector<std::string_view> names = parsed.directories;
  if (!parsed.last.empty()) names.push_back(parsed.last);
  const size_t startLevels = std::min(startLevels_, names.size());
  const std::vector<std::string_view> start(
      names.begin(), names.begin() + static_cast<long>(startLevels));
  // The start directory's levels are translated once: a translation
  // between two paths of the walk would spoil the reuse of the levels
  // they share.
  if (!memo_.on || !memo_.startHost ||
      !std::equal(start.begin(), start.end(), memo_.startHost->names.begin(),
                  memo_.startHost->names.end())) {
    memo_.startHost.emplace();
    if (names_.HostPathOf(start, memo_.startHost->hostPath) == kDosOk) {
      memo_.startHost->names.assign(start.begin(), start.end());
    } else {
      memo_.startHost.reset();  // tried again with the next path
    }
  }
  std::string hostPath;
  if (memo_.startHost && names_.HostPathOf(names, hostPath) == kDosOk) {
    if (ShownFromStart(hostPath, shown)) return;
  }
  // Names that lead to no entry (any more) show as they are.
  shown = shownStart_;
  for (size_t level = startLevels; level < names.size(); ++level) {
    AppendHostName(shown, Utf8Of(names[level]));
  }
}
}  // namespace posix
