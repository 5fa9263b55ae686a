// The terminal build with a memory that runs out: every allocation after
// the first VUME_TEST_ALLOCATIONS fails, as it would on an exhausted
// machine (the new handler is called, then std::bad_alloc is thrown).
#include <stdlib.h>

#include <new>

namespace {
long allocationsLeft = -1;  // -1: not read yet

bool MayAllocate() {
  if (allocationsLeft == -1) {
    const char* limit = getenv("VUME_TEST_ALLOCATIONS");
    allocationsLeft = limit != nullptr ? atol(limit) : 1L << 40;
  }
  if (allocationsLeft == 0) return false;
  --allocationsLeft;
  return true;
}
}  // namespace

void* operator new(size_t size) {
  for (;;) {
    if (MayAllocate()) {
      if (void* memory = malloc(size == 0 ? 1 : size)) return memory;
    }
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

void* operator new[](size_t size) { return operator new(size); }
void operator delete(void* memory) noexcept { free(memory); }
void operator delete[](void* memory) noexcept { free(memory); }
void operator delete(void* memory, size_t) noexcept { free(memory); }
void operator delete[](void* memory, size_t) noexcept { free(memory); }
