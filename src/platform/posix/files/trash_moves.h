// Moves into the trash as the process ends. A move begins with its info
// file and ends with the file moved in, or with the info file removed
// again: cut off in between, it would leave an info file telling of a file
// the trash never got. The thread that ends the process on a signal lets
// the move under way end, and no other begins after.
#pragma once

namespace posix {
// The run's thread: a move begins, true, unless the process is ending.
// Every move that began ends with EndTrashMove.
bool BeginTrashMove();
void EndTrashMove();

// The thread that ends the process: waits, up to waitMs milliseconds, for
// the move under way to end, and lets none begin afterwards. False when
// one is still under way (a rename that hangs in the file system).
bool CloseTrashMoves(int waitMs);
// Whether CloseTrashMoves waits for a move under way now.
bool TrashMoveAwaited();
}  // namespace posix
