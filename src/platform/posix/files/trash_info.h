// The text of the trash: the info file that tells where a trashed file
// came from and when it went, and the names a file takes in the trash.
#pragma once

#include <stddef.h>
#include <time.h>

#include <string>

namespace posix {
// "[Trash Info]", Path= the absolute path escaped as a URL's path is, and
// DeletionDate= the local time as YYYY-MM-DDThh:mm:ss.
std::string TrashInfoText(const std::string& absolutePath, time_t when);

// Every byte but letters, digits, "-", ".", "_", "~" and "/" as %XX.
std::string PercentEncoded(const std::string& path);

// The name of the nth try for name in the trash: the name itself, then a
// number before its extension (name.bak, name.2.bak, name.3.bak; Makefile,
// Makefile.2), its stem cut at a character's start so that the info
// file's name (the name and ".trashinfo") fits in a host name.
std::string TrashName(const std::string& name, unsigned attempt);

// What the info file of a trashed file is called beside its name.
constexpr char kTrashInfoSuffix[] = ".trashinfo";
// The longest name the host takes.
constexpr size_t kLongestHostName = 255;
}  // namespace posix
