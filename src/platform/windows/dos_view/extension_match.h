// Which names a search pattern's extension takes: the real extension of a
// name, after its last dot (none without a dot), against the pattern's, in
// any letter case; "?" matches any one character, or none at the end, "*"
// the rest. ".bak" takes "a.bak" and "archive.tar.BAK", never
// "data.bakery", "notes.bak2" or "file.bak~".
#pragma once

#include <string>

namespace windows {

std::wstring RealExtension(const std::wstring& name);
bool ExtensionMatches(const std::wstring& pattern, const std::wstring& name);

}  // namespace windows
