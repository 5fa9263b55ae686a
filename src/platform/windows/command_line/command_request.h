// What a Windows command line asks of vume, read as Windows users write
// it and never wider than it was asked:
//   vume [d:][path][.ext] [/b] [/e] [/n] [/?]
// Switches stand anywhere, with / or -, in any letter case; any other is
// refused. One other word names the start directory and the extension:
// ".tmp" is an extension; a word with "\" or ":" is a path whose last part
// is a file pattern ("C:\docs\*.old") or, without a dot, a directory; a
// bare word names a directory when one of that name exists, else it is an
// extension. Without a directory the start is the current directory. An
// extension has at most three characters, never cut shorter. /b and /n
// delete by extension in the whole tree, so a word that names files
// ("x*.bak") is refused with them; asked one by one it is accepted.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace windows {

struct CommandRequest {
  enum class Action { kRun, kHelp, kRefuse };
  Action action = Action::kRun;
  std::wstring refusal;  // why, for "vume: WHY" on standard error
  bool batch = false;
  bool dryRun = false;
  // The start directory as typed, to be made full; empty: the current
  // directory.
  std::wstring startDirectory;
  // The command tail the core reads: the extension with its dot and the
  // switches as typed (code page 437).
  std::string tail;
};

// Whether a word names an existing directory.
using DirectoryTest = std::function<bool(const std::wstring&)>;

CommandRequest ReadCommandWords(const std::vector<std::wstring>& words,
                                const DirectoryTest& isDirectory);

}  // namespace windows
