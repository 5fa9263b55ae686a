#include "platform/posix/files/trash_moves.h"

#include <time.h>

#include <atomic>

namespace posix {
namespace {
enum State { kIdle, kMoving, kMovingAwaited, kClosed };
std::atomic<int> state{kIdle};
}  // namespace

bool BeginTrashMove() {
  int idle = kIdle;
  return state.compare_exchange_strong(idle, kMoving);
}

void EndTrashMove() {
  int moving = kMoving;
  // Awaited: the ending thread takes the state from here.
  if (!state.compare_exchange_strong(moving, kIdle)) state = kClosed;
}

bool CloseTrashMoves(int waitMs) {
  for (int waited = 0;; ++waited) {
    int now = state;
    if (now == kClosed) return true;
    if (now == kIdle && state.compare_exchange_strong(now, kClosed)) {
      return true;
    }
    if (now == kMoving) state.compare_exchange_strong(now, kMovingAwaited);
    if (waited >= waitMs) return false;
    const struct timespec pause = {0, 1000000};
    nanosleep(&pause, nullptr);
  }
}

bool TrashMoveAwaited() { return state == kMovingAwaited; }
}  // namespace posix
