// The browser build has no threads (scripts/build-web says why). The game
// and engine start a few workers for work that only must not hold up a
// frame on the desktop: taking the sounds out of their pack, opening the
// store, the editor's fewest-moves check. Here a thread runs to its end the
// moment it is started, on the main thread, and joining it finds it done,
// so that code runs unchanged instead of failing to start its worker.
// These replace the C library's stand-ins, which refuse every thread.
#include <errno.h>
#include <pthread.h>
#include <stdint.h>

int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*), void* arg) {
  (void)attr;
  // A handle of its own for each, never 0, which would read as no thread.
  static uintptr_t next = 1;
  *thread = (pthread_t)(next++);
  start(arg);
  return 0;
}

int pthread_join(pthread_t thread, void** result) {
  (void)thread;
  if (result) *result = 0;
  return 0;
}

int pthread_detach(pthread_t thread) {
  (void)thread;
  return 0;
}
