/*
 * Checks, builds and normalises 8.3 names purely as strings, without looking at the disk or
 * keeping anything between calls. IsValidShortName tells whether a host name already fits;
 * MakeAliasBasis and FormatAlias together derive a numbered alias, the first cleaning and cutting
 * the name, the second making room for the number. Typed names are refused when too long instead
 * of being cut. Upper-casing touches ASCII letters only, so the locale has no influence.
 */
#include "platform/posix/dos_names.h"

#include <string.h>

namespace posix {
namespace {
constexpr size_t kNameChars = 8;
constexpr size_t kExtensionChars = 3;

bool IsDosNameChar(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
      (c >= '0' && c <= '9')) {
    return true;
  }
  // strchr also finds the zero that ends the list, so a zero byte has to be ruled out first.
  return c != '\0' && strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }

bool AllDosChars(std::string_view part) {
  for (const char c : part) {
    if (!IsDosNameChar(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// One character per host character: a UTF-8 sequence gives one '_'.
std::string CleanPart(std::string_view part, size_t limit) {
  std::string clean;
  for (const char c : part) {
    if (clean.size() == limit) break;
    const unsigned char u = static_cast<unsigned char>(c);
    // Dropped characters do not count towards limit. In UTF-8 "é" is C3 A9: C3 gives the '_', and
    // A9, a continuation byte (10xxxxxx), gives nothing.
    if (c == ' ' || c == '.' || (u & 0xC0) == 0x80) continue;
    clean.push_back(IsDosNameChar(u) ? UpperChar(c) : '_');
  }
  return clean;
}
}  // namespace

void AppendExtension(std::string& name, std::string_view extension) {
  if (extension.empty()) return;
  name.push_back('.');
  name.append(extension);
}

// Lower case is accepted. The split is at the first dot, so a second one lands in the extension
// and fails the character check; ".profile" fails for its empty name and "README." for its empty
// extension.
bool IsValidShortName(std::string_view hostName) {
  const size_t dot = hostName.find('.');
  const std::string_view name = hostName.substr(0, dot);
  if (name.empty() || name.size() > kNameChars || !AllDosChars(name)) {
    return false;
  }
  if (dot == std::string_view::npos) return true;
  const std::string_view extension = hostName.substr(dot + 1);
  return !extension.empty() && extension.size() <= kExtensionChars &&
         AllDosChars(extension);
}

std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpperChar(c);
  return upper;
}

// Leading dots are skipped, so ".bashrc" gives BASHRC without an extension. The last remaining dot
// splits the name: "archive.tar.gz" gives ARCHIVET and GZ.
AliasBasis MakeAliasBasis(std::string_view hostName) {
  const size_t first = hostName.find_first_not_of('.');
  const std::string_view rest = first == std::string_view::npos
                                    ? std::string_view()
                                    : hostName.substr(first);
  const size_t dot = rest.rfind('.');
  AliasBasis basis;
  basis.name = CleanPart(rest.substr(0, dot), kNameChars);
  // Reached by names such as "...", which leave nothing to build on; an alias needs at least one
  // character here.
  if (basis.name.empty()) basis.name.push_back('_');
  if (dot != std::string_view::npos) {
    basis.extension = CleanPart(rest.substr(dot + 1), kExtensionChars);
  }
  return basis;
}

std::string FormatAlias(const AliasBasis& basis, uint32_t number) {
  std::string tail = std::to_string(number);
  tail.insert(tail.begin(), '~');
  // The number takes its room from the name: ARCHIVET with 1 gives ARCHIV~1, with 12 ARCHI~12.
  // Numbers up to 9999999 keep the tail within the eight characters.
  std::string alias = basis.name.substr(0, kNameChars - tail.size());
  alias += tail;
  AppendExtension(alias, basis.extension);
  return alias;
}

// Writes dosName only on success. A trailing dot is dropped, so "readme." and "readme" both give
// README.
bool ShortNameFromTyped(std::string_view typed, std::string& dosName) {
  if (typed.find_first_of("*?") != std::string_view::npos) return false;
  const size_t dot = typed.find('.');
  const std::string_view name = typed.substr(0, dot);
  std::string_view extension;
  if (dot != std::string_view::npos) {
    extension = typed.substr(dot + 1);
    // Together with the empty-name check below, this also refuses ".." and ".".
    if (extension.find('.') != std::string_view::npos) return false;
  }
  // A longer name is never cut to fit: the cut name could be another
  // entry's (PROJECTS_OLD would become PROJECTS).
  if (name.empty() || name.size() > kNameChars ||
      extension.size() > kExtensionChars) {
    return false;
  }
  dosName = UpperAscii(name);
  AppendExtension(dosName, UpperAscii(extension));
  return true;
}
}  // namespace posix
