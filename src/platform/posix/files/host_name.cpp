/*
 * Takes host names apart and joins them into paths by text alone, without asking the host whether
 * anything exists. Both joining functions go through AppendHostName, which alone decides on the
 * "/".
 */
#include "platform/posix/files/host_name.h"

namespace posix {
bool IsHiddenName(std::string_view name) {
  return !name.empty() && name[0] == '.';
}

NameParts SplitAtLastDot(std::string_view name) {
  NameParts parts;
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) {
    parts.stem = name;
    return parts;
  }
  // A leading or trailing dot counts too: ".profile" has an empty stem, and "notes." an empty
  // extension with hasExtension true.
  parts.stem = name.substr(0, dot);
  parts.extension = name.substr(dot + 1);
  parts.hasExtension = true;
  return parts;
}

void AppendHostName(std::string& path, std::string_view name) {
  if (!path.empty() && !name.empty() && path.back() != '/') path.push_back('/');
  path.append(name);
}

void JoinHostPathInto(std::string& path, std::string_view directory,
                      std::string_view name) {
  path.assign(directory);
  AppendHostName(path, name);
}

std::string JoinedHostPath(std::string_view directory, std::string_view name) {
  std::string path(directory);
  AppendHostName(path, name);
  return path;
}
}  // namespace posix
