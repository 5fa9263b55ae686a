/*
 * Compares the text after a name's last dot with a pattern, one character at a time from the left;
 * a pattern that runs out early does not match.
 */
#include "platform/windows/dos_view/extension_match.h"

#include <windows.h>

namespace windows {
namespace {
bool SameIgnoringCase(wchar_t a, wchar_t b) {
  return a == b || CompareStringOrdinal(&a, 1, &b, 1, TRUE) == CSTR_EQUAL;
}
}  // namespace

std::wstring RealExtension(const std::wstring& name) {
  const size_t dot = name.rfind(L'.');
  return dot == std::wstring::npos ? std::wstring() : name.substr(dot + 1);
}

bool ExtensionMatches(const std::wstring& pattern, const std::wstring& name) {
  const std::wstring extension = RealExtension(name);
  size_t at = 0;
  for (const wchar_t p : pattern) {
    if (p == L'*') return true;
    if (p == L'?') {
      // At the end "?" takes nothing, so "BA?" matches both "ba" and "bak".
      if (at < extension.size()) ++at;
      continue;
    }
    if (at == extension.size() || !SameIgnoringCase(p, extension[at]))
      return false;
    ++at;
  }
  return at == extension.size();
}

}  // namespace windows
