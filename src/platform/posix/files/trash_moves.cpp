#include "platform/posix/files/trash_moves.h"

#include <time.h>

#include <atomic>

namespace posix {
namespace {
// Sequentially consistent, both: a move that begins as the moves close
// either sees them closed, or is seen under way and waited for.
std::atomic<int> movesUnderWay{0};
std::atomic<bool> closed{false};
}  // namespace

bool BeginTrashMove() {
  ++movesUnderWay;
  if (!closed) return true;
  --movesUnderWay;
  return false;
}

void EndTrashMove() { --movesUnderWay; }

bool CloseTrashMoves(int waitMs) {
  closed = true;
  for (int waited = 0; movesUnderWay != 0; ++waited) {
    if (waited >= waitMs) return false;
    const struct timespec pause = {0, 1000000};
    nanosleep(&pause, nullptr);
  }
  return true;
}

bool TrashMoveAwaited() { return closed && movesUnderWay != 0; }
}  // namespace posix
