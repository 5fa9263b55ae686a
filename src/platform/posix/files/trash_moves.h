// Moves into the trash as the process ends. A move begins with its info
// file and ends with the file moved in, or with the info file removed
// again: cut off in between, it would leave an info file telling of a file
// the trash never got. The thread that ends the process on a signal lets
// moves under way end, and no other begins after.
#pragma once

namespace posix {
// A thread that moves a file: a move begins, true, unless the process is
// ending. Every move that began ends with EndTrashMove; any number may be
// under way at once.
bool BeginTrashMove();
void EndTrashMove();

// The thread that ends the process: lets no move begin any more, and
// waits, up to waitMs milliseconds, for the moves under way to end. False
// when one is still under way (a rename that hangs in the file system).
bool CloseTrashMoves(int waitMs);
// Whether CloseTrashMoves waits for a move under way now.
bool TrashMoveAwaited();
}  // namespace posix
