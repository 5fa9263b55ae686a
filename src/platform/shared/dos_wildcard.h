// DOS's wildcard match of one directory entry name against the last part
// of a search pattern. Name and extension are matched apart, ignoring
// case: "?" matches any one character, or none at the end of its part; "*"
// matches the rest of its part. "*." matches names without extension,
// "*.*" every name.
#pragma once

#include <stdint.h>

// The widths of a short name's two parts.
constexpr int kShortNameChars = 8;
constexpr int kShortExtensionChars = 3;

// A name as a directory entry holds it: 8 name and 3 extension characters,
// upper case, blank-padded, "*" expanded to "?". "." and ".." stand as
// they are. Characters beyond a part's width are dropped, as DOS does.
constexpr int kEntryFormLength = 11;
void ToEntryForm(const char* text, uint8_t form[kEntryFormLength]);
bool EntryFormMatches(const uint8_t pattern[kEntryFormLength],
                      const uint8_t entry[kEntryFormLength]);

bool DosNameMatches(const char* pattern, const char* name);
