/*
 * Gives every name in a directory listing a DOS name and remembers the pair. Names already known
 * keep their entry; a new valid 8.3 name takes its upper-case form if that is free, and the rest
 * get numbered aliases. Entries are only appended, so an entry number stays good across later
 * listings.
 */
#include "platform/posix/name_table.h"

#include "platform/posix/dos_names.h"

namespace posix {

uint32_t NameTable::Add(const std::string& hostName, std::string dosName) {
  const uint32_t entry = static_cast<uint32_t>(entries_.size());
  entries_.push_back(Entry{hostName, std::move(dosName), {}, {}});
  // The map keys are views, so they must point into the stored entry, not at the arguments, which
  // end with the call.
  byHostName_.emplace(entries_.back().hostName, entry);
  byDosName_.emplace(entries_.back().dosName, entry);
  return entry;
}

std::string NameTable::NextAlias(std::string_view hostName) {
  const AliasBasis basis = MakeAliasBasis(hostName);
  std::string key = basis.name;
  key.push_back('.');
  key.append(basis.extension);
  uint32_t& number = nextAliasNumber_[key];
  for (;;) {
    // A new basis starts at 0, so the first number tried is 1; a number tried is never tried
    // again.
    std::string alias = FormatAlias(basis, ++number);
    if (byDosName_.find(alias) == byDosName_.end()) return alias;
  }
}

std::vector<uint32_t> NameTable::Absorb(
    const std::vector<std::string>& hostNames) {
  std::vector<uint32_t> listed(hostNames.size(), kNotFound);
  std::vector<size_t> fresh;
  std::unordered_map<std::string, int> shortNameUses;
  for (size_t i = 0; i < hostNames.size(); ++i) {
    const auto known = byHostName_.find(hostNames[i]);
    if (known != byHostName_.end()) {
      listed[i] = known->second;
      continue;
    }
    fresh.push_back(i);
    if (IsValidShortName(hostNames[i]))
      ++shortNameUses[UpperAscii(hostNames[i])];
  }
  // Valid 8.3 names first, so that no alias takes a name that a file
  // already has. Two names that differ only in case both get aliases.
  for (const size_t i : fresh) {
    if (!IsValidShortName(hostNames[i])) continue;
    std::string upper = UpperAscii(hostNames[i]);
    // The count covers only new names of this listing; the lookup catches one given out earlier.
    // With foo.txt known as FOO.TXT, a later Foo.txt falls through to an alias.
    if (shortNameUses[upper] != 1 || FindDosName(upper) != kNotFound) continue;
    listed[i] = Add(hostNames[i], std::move(upper));
  }
  for (const size_t i : fresh) {
    if (listed[i] == kNotFound) {
      listed[i] = Add(hostNames[i], NextAlias(hostNames[i]));
    }
  }
  return listed;
}

uint32_t NameTable::FindDosName(std::string_view dosName) const {
  const auto found = byDosName_.find(dosName);
  return found == byDosName_.end() ? kNotFound : found->second;
}
}  // namespace posix
