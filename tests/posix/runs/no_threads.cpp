// The terminal build on a machine where no thread can be made (the
// process limit reached, too little address space for a thread's stack):
// every thread creation fails, as it would there. The linker hands the
// program's calls of pthread_create to this (--wrap).
#include <errno.h>
#include <pthread.h>

extern "C" int __wrap_pthread_create(pthread_t*, const pthread_attr_t*,
                                     void* (*)(void*), void*) {
  return EAGAIN;
}
