// Lets a test act at the moment a deletion has opened the file's directory
// and is about to check and remove the file: the window in which another
// process could swap the file for something else.
#pragma once

namespace posix {
using DeletionHook = void (*)(int dirFd, const char* hostName);
void SetDeletionHook(DeletionHook hook);
}  // namespace posix
