/*
 * Cuts the name at its first dot and checks the length and characters of both parts; a second dot
 * is refused, while a dot with nothing after it passes.
 */
#include "platform/shared/short_name.h"

#include <stdint.h>

bool IsShortName(std::string_view name) {
  constexpr std::string_view kForbidden = "\"*+,/:;<=>?[\\]|";
  const size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view extension =
      dot == std::string_view::npos ? "" : name.substr(dot + 1);
  if (base.empty() || base.size() > kShortNameChars ||
      extension.size() > kShortExtensionChars ||
      extension.find('.') != std::string_view::npos) {
    return false;
  }
  for (const std::string_view part : {base, extension}) {
    for (const char c : part) {
      // Where char is signed, codes from 128 up would be negative and count as below the blank
      // without the cast.
      if (static_cast<uint8_t>(c) <= ' ' ||
          kForbidden.find(c) != std::string_view::npos) {
        return false;
      }
    }
  }
  return true;
}
