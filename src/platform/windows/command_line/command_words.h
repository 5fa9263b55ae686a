// A Windows command line taken apart into words the way Windows programs
// take it (CommandLineToArgvW's rules): blanks and tabs separate outside
// double quotes; 2n backslashes before a quote stand for n backslashes and
// the quote opens or closes quoting, 2n+1 for n backslashes and a literal
// quote; "" inside quotes is a literal quote; other backslashes are
// themselves. The program's own name comes first and is left out: it ends
// at its closing quote, or unquoted at the first blank or "/", as the
// command prompt ends it ("vume/b" runs vume with the switch /b).
#pragma once

#include <string>
#include <vector>

namespace windows {

std::vector<std::wstring> SplitCommandLine(const std::wstring& line);

}  // namespace windows
