// Letter case as DOS file names have it: only a-z has an upper case; every
// other code, code page 437's own letters included, stays as it is. One
// rule for every back-end and harness that compares or makes DOS names.
#pragma once

constexpr char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c;
}
