// DOS's wildcard match of one directory entry name against the last part
// of a search pattern. Name and extension are matched apart, ignoring
// case: "?" matches any one character, or none at the end of its part; "*"
// matches the rest of its part. "*." matches names without extension,
// "*.*" every name.
#pragma once

bool DosNameMatches(const char* pattern, const char* name);
