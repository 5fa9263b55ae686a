// The DOS names of one directory's names that need settling: those the
// view cannot show (they get aliases) and those that look like aliases.
// A name, once given, stays with its host name for the life of the table,
// also after the file is gone: deleting FOO~1 never lets a sibling slide
// down to FOO~1.
#pragma once

#include <stdint.h>

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace posix {
class NameTable {
 public:
  // Takes in host names: names met before keep their DOS names, new ones
  // get theirs. A name that looks like an alias shows as itself unless it
  // equals, in any letter case, an alias given before; every alias differs
  // in letter case from every name given.
  void Absorb(const std::vector<std::string_view>& hostNames, size_t capacity);

  // nullptr when the name was never absorbed.
  const std::string* DosNameOf(std::string_view hostName) const;
  const std::string* HostNameOf(std::string_view dosName) const;

 private:
  struct Entry {
    std::string hostName;
    std::string dosName;
  };

  void Add(std::string_view hostName, std::string dosName);
  std::string NextAlias(std::string_view hostName);

  std::deque<Entry> entries_;  // a deque: the views below stay valid
  std::unordered_map<std::string_view, const Entry*> byHostName_;
  std::unordered_map<std::string_view, const Entry*> byDosName_;
  std::unordered_set<std::string> aliasesUpper_;
  std::unordered_set<std::string> givenUpper_;
  // Next number to try for each alias basis, so that many long names with
  // the same beginning cost no repeated probing.
  std::unordered_map<std::string, uint32_t> nextAliasNumber_;
};
}  // namespace posix
