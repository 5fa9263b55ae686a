/*
 * Decides which host names the DOS view can carry unchanged, converts names between UTF-8 and code
 * page 437, and builds aliases. ShowAsCodePage437 and HostNameOfShown are the two directions of
 * one conversion and share the byte rule in IsShownByte. An alias takes two steps: MakeAliasBasis
 * cleans the letters, then FormatAlias joins them with a number. Nothing here remembers earlier
 * names, so keeping aliases unique is up to the caller.
 */
#include "platform/posix/dos_view/dos_names.h"

#include <stdio.h>
#include <string.h>

#include "platform/posix/dos_view/letter_case.h"
#include "platform/shared/code_page_437.h"
#include "platform/shared/dos_wildcard.h"

namespace posix {
namespace {
constexpr size_t kNameChars = kShortNameChars;
constexpr size_t kExtensionChars = kShortExtensionChars;
constexpr size_t kAliasChars = 12;

bool IsDosNameChar(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
      (c >= '0' && c <= '9')) {
    return true;
  }
  // strchr also finds the terminating zero of its string, so without the first test a zero byte
  // would count as a DOS character.
  return c != '\0' && strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') ||
         (c >= 'a' && c <= 'f');
}

// A code page 437 byte the view shows and passes back as it is: printable
// ASCII but the backslash, or a character above 127 (the symbols below 32
// and 127 stand for control codes on the host).
bool IsShownByte(uint8_t code) {
  if (code >= 0x80) return true;
  return code >= 0x20 && code < 0x7F && code != '\\';
}

// One character per host character: a UTF-8 sequence gives one '_'.
std::string CleanPart(std::string_view part, size_t limit) {
  std::string clean;
  for (const char c : part) {
    if (clean.size() == limit) break;
    const unsigned char u = static_cast<unsigned char>(c);
    // Continuation bytes are skipped and a lead byte falls through to '_', so é (C3 A9) adds one
    // '_' and not two. Skipped bytes do not count towards limit.
    if (c == ' ' || c == '.' || (u & 0xC0) == 0x80) continue;
    clean.push_back(IsDosNameChar(u) ? static_cast<char>(FoldedCode(u)) : '_');
  }
  return clean;
}
}  // namespace

bool ShowsAsItself(std::string_view hostName, size_t capacity) {
  if (hostName.empty() || hostName[0] == '.' || hostName.size() > capacity) {
    return false;
  }
  for (const char c : hostName) {
    const uint8_t code = static_cast<uint8_t>(c);
    // IsShownByte accepts 128 and above as code page codes, but here such a byte is part of a
    // UTF-8 form, so it is refused first.
    if (code >= 0x80 || !IsShownByte(code)) return false;
  }
  return true;
}

bool ShowsAsItselfAndNoAlias(std::string_view hostName, size_t capacity) {
  if (hostName.empty() || hostName[0] == '.' || hostName.size() > capacity) {
    return false;
  }
  size_t firstDot = std::string_view::npos;
  bool tilde = false;
  for (size_t at = 0; at < hostName.size(); ++at) {
    const uint8_t code = static_cast<uint8_t>(hostName[at]);
    if (code >= 0x80 || !IsShownByte(code)) return false;
    if (code == '.' && firstDot == std::string_view::npos) firstDot = at;
    tilde |= code == '~';
  }
  if (hostName.size() > kAliasChars) return true;
  if (tilde) return false;
  // DEADBEEF.TXT has its first dot at 8 and eight hexadecimal digits before it, so it gives false;
  // README.TXT has its dot at 6 and gives true.
  if ((firstDot == std::string_view::npos ? hostName.size() : firstDot) !=
      kNameChars) {
    return true;
  }
  for (size_t at = 0; at < kNameChars; ++at) {
    if (!IsHexDigit(hostName[at])) return true;
  }
  return false;
}

bool ShowAsCodePage437(std::string_view hostName, size_t capacity,
                       std::string& shown) {
  shown.clear();
  if (hostName.empty() || hostName[0] == '.') return false;
  for (size_t at = 0; at < hostName.size();) {
    uint32_t codePoint = 0;
    const size_t length = DecodeUtf8(hostName, at, codePoint);
    uint8_t code = 0;
    // A multi-byte form must stand for a character above 127: the symbol
    // forms of the control codes (U+263A for 1) would pass back as those.
    if (length == 0 || !UnicodeToCodePage437(codePoint, &code) ||
        (length > 1) != (code >= 0x80) || !IsShownByte(code) ||
        shown.size() == capacity) {
      return false;
    }
    shown.push_back(static_cast<char>(code));
    at += length;
  }
  return true;
}

bool HostNameOfShown(std::string_view shown, size_t capacity,
                     std::string& hostName) {
  hostName.clear();
  if (shown.empty() || shown[0] == '.' || shown.size() > capacity) {
    return false;
  }
  for (const char c : shown) {
    const uint8_t code = static_cast<uint8_t>(c);
    if (!IsShownByte(code)) return false;
    // Every code page 437 character lies below U+10000, so its UTF-8 form takes three bytes at
    // most.
    char utf8[3];
    hostName.append(utf8, static_cast<size_t>(CodePage437ToUtf8(code, utf8)));
  }
  return true;
}

bool LooksLikeAlias(std::string_view name) {
  if (name.size() > kAliasChars) return false;
  for (const char c : name) {
    if (static_cast<uint8_t>(c) >= 0x80) return false;
  }
  if (name.find('~') != std::string_view::npos) return true;
  const std::string_view base = name.substr(0, name.find('.'));
  if (base.size() != kNameChars) return false;
  for (const char c : base) {
    if (!IsHexDigit(c)) return false;
  }
  return true;
}

AliasBasis MakeAliasBasis(std::string_view hostName) {
  const size_t first = hostName.find_first_not_of('.');
  const std::string_view rest = first == std::string_view::npos
                                    ? std::string_view()
                                    : hostName.substr(first);
  // The last dot splits here, while the alias test splits at the first: archive.tar.gz gives
  // ARCHIVET and GZ, and .profile, its leading dot gone, gives PROFILE and no extension.
  const size_t dot = rest.rfind('.');
  AliasBasis basis;
  basis.name = CleanPart(rest.substr(0, dot), kNameChars);
  if (basis.name.empty()) basis.name.push_back('_');
  if (dot != std::string_view::npos) {
    basis.extension = CleanPart(rest.substr(dot + 1), kExtensionChars);
  }
  return basis;
}

std::string FormatAlias(const AliasBasis& basis, uint32_t number) {
  // Built by appending: g++ 12 warns wrongly (-Wrestrict) about the insert
  // that "~" + digits makes when optimising.
  const std::string digits = std::to_string(number);
  std::string alias;
  // Up to six digits leave room for at least one letter: 999999 gives A~999999 from ARCHIVET,
  // while 1000000 takes the other branch and gives 000F4240. Any 32-bit number fits in eight
  // hexadecimal digits.
  if (digits.size() + 1 < kNameChars) {
    alias.assign(basis.name, 0, kNameChars - 1 - digits.size());
    alias.push_back('~');
    alias += digits;
  } else {
    char hex[kNameChars + 1];
    snprintf(hex, sizeof hex, "%08X", number);
    alias = hex;
  }
  if (!basis.extension.empty()) {
    alias.push_back('.');
    alias += basis.extension;
  }
  return alias;
}
}  // namespace posix
