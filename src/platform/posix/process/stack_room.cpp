#include "platform/posix/process/stack_room.h"

#include <pthread.h>
#include <stdint.h>

namespace posix {
namespace {
// The lowest address the stack may grow to; 0 when it is not known, and
// then every level is taken to fit, as before the stack was measured.
uintptr_t stackFloor = 0;
}  // namespace

void MeasureStack() {
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return;
  void* lowest = nullptr;
  size_t size = 0;
  if (pthread_attr_getstack(&attributes, &lowest, &size) == 0) {
    stackFloor = reinterpret_cast<uintptr_t>(lowest);
  }
  pthread_attr_destroy(&attributes);
}

bool StackHasRoom(size_t bytes) {
  const char here = 0;
  const uintptr_t top = reinterpret_cast<uintptr_t>(&here);
  return stackFloor == 0 || (top > stackFloor && top - stackFloor >= bytes);
}
}  // namespace posix
