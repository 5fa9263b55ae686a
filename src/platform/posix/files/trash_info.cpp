#include "platform/posix/files/trash_info.h"

#include <string.h>

#include "platform/posix/files/host_name.h"

namespace posix {
namespace {
bool IsKeptAsIs(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         (c >= '0' && c <= '9') || strchr("-._~/", c) != nullptr;
}

bool IsContinuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }

// text cut to at most length bytes, never within a character.
std::string CutAt(const std::string& text, size_t length) {
  if (text.size() <= length) return text;
  while (length > 0 &&
         IsContinuationByte(static_cast<unsigned char>(text[length]))) {
    --length;
  }
  return text.substr(0, length);
}
}  // namespace

std::string PercentEncoded(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (IsKeptAsIs(byte)) {
      encoded.push_back(c);
    } else {
      encoded += {'%', kHex[byte >> 4], kHex[byte & 0x0F]};
    }
  }
  return encoded;
}

std::string TrashInfoText(const std::string& absolutePath, time_t when) {
  struct tm local;
  char date[32] = "";
  if (localtime_r(&when, &local) != nullptr) {
    strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
  }
  return "[Trash Info]\nPath=" + PercentEncoded(absolutePath) +
         "\nDeletionDate=" + date + "\n";
}

std::string TrashName(const std::string& name, unsigned attempt) {
  // The number goes before the real extension; a hidden name (the only
  // kind whose last dot can begin it) never goes to the trash.
  const NameParts parts = SplitAtLastDot(name);
  const std::string stem(parts.stem);
  // Built by appending: g++ 12 warns wrongly (-Wrestrict) about the
  // insert that "." + text makes when optimising.
  std::string extension;
  if (parts.hasExtension) extension.append(".").append(parts.extension);
  std::string number;
  if (attempt > 1) number.append(".").append(std::to_string(attempt));
  const size_t room = kLongestHostName - (sizeof kTrashInfoSuffix - 1);
  const size_t added = number.size() + extension.size();
  if (added >= room) return CutAt(stem + number + extension, room);
  return CutAt(stem, room - added) + number + extension;
}
}  // namespace posix
