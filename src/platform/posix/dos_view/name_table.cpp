/*
 * Hands out DOS names for one directory and looks them up in both directions. Absorb sorts new
 * host names into shown ones and ones needing an alias, and NextAlias tries numbers until
 * givenUpper_ lacks the result. Both maps point into entries_, which only grows, so returned
 * pointers last as long as the table.
 */
#include "platform/posix/dos_view/name_table.h"

#include "platform/posix/dos_view/dos_names.h"
#include "platform/posix/dos_view/letter_case.h"

namespace posix {

void NameTable::Add(std::string_view hostName, std::string dosName) {
  givenUpper_.insert(UpperCase(dosName));
  // Stored before indexing, since the maps' keys are views of the entry's own strings, not of the
  // arguments.
  entries_.push_back(Entry{std::string(hostName), std::move(dosName)});
  const Entry& entry = entries_.back();
  byHostName_.emplace(entry.hostName, &entry);
  byDosName_.emplace(entry.dosName, &entry);
}

std::string NameTable::NextAlias(std::string_view hostName) {
  const AliasBasis basis = MakeAliasBasis(hostName);
  // A new basis starts at 0, so its first try is ~1; the reference saves each number tried.
  uint32_t& number = nextAliasNumber_[basis.name + "." + basis.extension];
  for (;;) {
    std::string alias = FormatAlias(basis, ++number);
    if (givenUpper_.count(alias) == 0) return alias;  // aliases are upper case
  }
}

void NameTable::Absorb(const std::vector<std::string_view>& hostNames,
                       size_t capacity) {
  std::vector<std::string_view> fresh;
  for (const std::string_view name : hostNames) {
    if (byHostName_.count(name) == 0) fresh.push_back(name);
  }
  // Shown names first, so that no alias takes a name a file shows.
  std::vector<std::string_view> needAliases;
  for (const std::string_view name : fresh) {
    std::string shown;
    // If FOO~1 was given as an alias earlier, a new file foo~1 becomes FOO~1~1.
    if (ShowAsCodePage437(name, capacity, shown) &&
        aliasesUpper_.count(UpperCase(shown)) == 0) {
      Add(name, std::move(shown));
    } else {
      needAliases.push_back(name);
    }
  }
  for (const std::string_view name : needAliases) {
    std::string alias = NextAlias(name);
    aliasesUpper_.insert(alias);
    Add(name, std::move(alias));
  }
}

const std::string* NameTable::DosNameOf(std::string_view hostName) const {
  const auto found = byHostName_.find(hostName);
  return found == byHostName_.end() ? nullptr : &found->second->dosName;
}

const std::string* NameTable::HostNameOf(std::string_view dosName) const {
  // Matches the exact letter case, so an alias FOO~1 is not found as foo~1.
  const auto found = byDosName_.find(dosName);
  return found == byDosName_.end() ? nullptr : &found->second->hostName;
}
}  // namespace posix
