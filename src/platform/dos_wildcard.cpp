#include "platform/dos_wildcard.h"

#include <stdint.h>

namespace {
constexpr int kNameChars = 8;
constexpr int kExtensionChars = 3;
constexpr int kBlankName = kNameChars + kExtensionChars;

uint8_t UpperAscii(char c) {
  const uint8_t u = static_cast<uint8_t>(c);
  return (u >= 'a' && u <= 'z') ? static_cast<uint8_t>(u - 32) : u;
}

// Copies one part (name or extension) into its blank-padded field: "*"
// fills the rest with "?", characters beyond the field are dropped.
const char* FillField(const char* text, uint8_t* field, int width,
                      char stop) {
  int i = 0;
  while (*text != '\0' && *text != stop) {
    if (*text == '*') {
      while (i < width) field[i++] = '?';
    } else if (i < width) {
      field[i++] = UpperAscii(*text);
    }
    ++text;
  }
  return text;
}

// The directory-entry form of a name: 8 name and 3 extension characters,
// blank-padded. "." and ".." stand as they are.
void ToEntryForm(const char* text, uint8_t* form) {
  for (int i = 0; i < kBlankName; ++i) form[i] = ' ';
  if (text[0] == '.') {
    for (int i = 0; i < kNameChars && text[i] == '.'; ++i) form[i] = '.';
    return;
  }
  text = FillField(text, form, kNameChars, '.');
  if (*text == '.') FillField(text + 1, form + kNameChars, kExtensionChars, '\0');
}
}  // namespace

bool DosNameMatches(const char* pattern, const char* name) {
  uint8_t wanted[kBlankName];
  uint8_t entry[kBlankName];
  ToEntryForm(pattern, wanted);
  ToEntryForm(name, entry);
  for (int i = 0; i < kBlankName; ++i) {
    if (wanted[i] != '?' && wanted[i] != entry[i]) return false;
  }
  return true;
}
