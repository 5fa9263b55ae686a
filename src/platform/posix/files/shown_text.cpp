#include "platform/posix/files/shown_text.h"

#include <stdint.h>
#include <stdio.h>

#include "platform/shared/code_page_437.h"

namespace posix {
namespace {
constexpr uint8_t kDelete = 0x7F;
bool utf8Locale = true;

void AppendOctal(uint8_t byte, std::string& shown) {
  char escape[5];
  snprintf(escape, sizeof escape, "\\%03o", byte);
  shown += escape;
}

// Characters that reorder the text around them: a name could show as
// another name.
bool TurnsTextAround(uint32_t codePoint) {
  return (codePoint >= 0x202A && codePoint <= 0x202E) ||
         (codePoint >= 0x2066 && codePoint <= 0x2069) || codePoint == 0x200E ||
         codePoint == 0x200F || codePoint == 0x061C;
}

// Printable ASCII but the backslash.
bool ByteShownAsItIs(uint8_t byte) {
  return byte >= 0x20 && byte < kDelete && byte != '\\';
}

// C0 and C1 control codes and DEL: a terminal acts on them.
bool IsControl(uint32_t codePoint) {
  return codePoint < 0x20 || codePoint == kDelete ||
         (codePoint >= 0x80 && codePoint < 0xA0);
}
}  // namespace

size_t LengthShownAsItIs(std::string_view text) {
  size_t length = 0;
  while (length < text.size() &&
         ByteShownAsItIs(static_cast<uint8_t>(text[length]))) {
    ++length;
  }
  return length;
}

void ShowTextAsUtf8(bool localeIsUtf8) { utf8Locale = localeIsUtf8; }

std::string ShownText(std::string_view text) {
  return ShownText(text, utf8Locale);
}

std::string ShownText(std::string_view text, bool localeIsUtf8) {
  std::string shown;
  shown.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const size_t plain = LengthShownAsItIs(text.substr(at));
    shown.append(text.substr(at, plain));
    at += plain;
    if (at == text.size()) break;
    const uint8_t byte = static_cast<uint8_t>(text[at]);
    if (byte == '\\') {
      shown += "\\\\";
      ++at;
      continue;
    }
    uint32_t codePoint = 0;
    const size_t length = DecodeUtf8(text, at, codePoint);
    if (length == 0 || IsControl(codePoint) || !localeIsUtf8) {
      // One byte at a time: what follows a bad byte may still be text.
      const size_t bytes = length == 0 || IsControl(codePoint) ? 1 : length;
      for (size_t i = 0; i < bytes; ++i) {
        AppendOctal(static_cast<uint8_t>(text[at + i]), shown);
      }
      at += bytes;
    } else if (TurnsTextAround(codePoint)) {
      char escape[12];
      snprintf(escape, sizeof escape, "\\u%04X", codePoint);
      shown += escape;
      at += length;
    } else {
      shown.append(text.substr(at, length));
      at += length;
    }
  }
  return shown;
}
}  // namespace posix
