// The memory routines that the compiler may call even in freestanding code
// (struct copies, array initialisers). Everything lives in one segment.
#include <stddef.h>

extern "C" {
void* memcpy(void* dest, const void* src, size_t count) {
  void* d = dest;
  asm volatile("rep movsb" : "+D"(d), "+S"(src), "+c"(count) : : "memory");
  return dest;
}

void* memmove(void* dest, const void* src, size_t count) {
  if (dest <= src) return memcpy(dest, src, count);
  // Backwards, so an overlapping source is read before it is overwritten.
  char* d = static_cast<char*>(dest) + count - 1;
  const char* s = static_cast<const char*>(src) + count - 1;
  asm volatile("std\n\trep movsb\n\tcld"
               : "+D"(d), "+S"(s), "+c"(count)
               :
               : "memory");
  return dest;
}

void* memset(void* dest, int value, size_t count) {
  void* d = dest;
  asm volatile("rep stosb" : "+D"(d), "+c"(count) : "a"(value) : "memory");
  return dest;
}

int memcmp(const void* a, const void* b, size_t count) {
  const unsigned char* x = static_cast<const unsigned char*>(a);
  const unsigned char* y = static_cast<const unsigned char*>(b);
  for (size_t i = 0; i < count; ++i) {
    if (x[i] != y[i]) return x[i] - y[i];
  }
  return 0;
}
}
