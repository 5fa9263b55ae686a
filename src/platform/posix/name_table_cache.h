// The name tables of the directories the run has seen lately, by their
// host path below the drive's root ("" for the root). A table in use by
// an open search is never dropped, so the DOS names a search shows stay
// the names its caller deletes by; the tables of directories the walk has
// left are dropped once more than a handful are held.
#pragma once

#include <memory>
#include <string>

#include "platform/posix/directory_listing.h"
#include "platform/posix/name_table.h"

namespace posix {
// The table, brought up to date with a fresh listing; entries receives the
// table entry of each listed name.
std::shared_ptr<NameTable> NameTableWithListing(const std::string& hostPath,
                                                const DirectoryListing& listing,
                                                std::vector<uint32_t>& entries);
// The entry named dosName in the directory at hostPath, whose table comes
// back in table; the directory is listed when its table is new or does
// not know the name yet (an entry made since the last listing).
uint32_t FindEntry(const std::string& hostPath, const std::string& dosName,
                   std::shared_ptr<NameTable>& table);
void ForgetNameTables();
}  // namespace posix
