// Host names in the DOS view the core works on, and back. A name whose
// every character code page 437 carries (and that does not begin with a
// dot, which the walk would take for "." or "..") is its own DOS form; any
// other gets an alias, "|" and a number, that no Windows name can be ("|"
// is never part of one). Aliases are handed out per directory on first
// sight and kept for the run, so a name keeps its form in every search.
// Only what the core works on is DOS: paths are shown with the real names.
#pragma once

#include <map>
#include <string>

namespace windows {

class NameForms {
 public:
  // The DOS form of name, in the directory whose DOS path is directory.
  std::string FormOf(const std::string& directory, const std::wstring& name);
  // The host name a form stands for; false for an alias never handed out.
  bool NameOf(const std::string& directory, const std::string& form,
              std::wstring& name) const;

 private:
  struct Aliases {
    std::map<std::wstring, std::string> formOf;
    std::map<std::string, std::wstring> nameOf;
  };
  std::map<std::string, Aliases> aliases_;
};

// Code page 437 text as UTF-16, each byte its screen character.
std::wstring WideFromCodePage437(const std::string& text);

}  // namespace windows
