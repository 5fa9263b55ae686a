// The name tables of the directories the run has seen lately. A table in
// use by an open search is never dropped, so the DOS names a search shows
// stay the names its caller deletes by; the tables of directories the walk
// has left are dropped once more than a handful are held.
#pragma once

#include <memory>

#include "platform/posix/directory_listing.h"
#include "platform/posix/host_drive.h"
#include "platform/posix/name_table.h"

namespace posix {
// The table of the directory open as dirFd; lists the directory when the
// table is new. Null when the directory cannot be read.
std::shared_ptr<NameTable> NameTableFor(const DirectoryId& id, int dirFd);
// The table, brought up to date with a fresh listing; entries receives the
// table entry of each listed name.
std::shared_ptr<NameTable> NameTableWithListing(const DirectoryId& id,
                                                const DirectoryListing& listing,
                                                std::vector<uint32_t>& entries);
// The entry named dosName; lists the directory once more when the name is
// not known yet (an entry made since the last listing).
uint32_t FindEntry(const DirectoryId& id, int dirFd, const std::string& dosName,
                   std::shared_ptr<NameTable>& table);
void ForgetNameTables();
}  // namespace posix
