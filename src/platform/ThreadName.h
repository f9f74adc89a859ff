#pragma once

#include <pthread.h>

namespace orbeko {

// Names the calling thread (at most 15 characters), so top, perf and the start-up benchmark can
// tell the program's threads apart.
inline void NameThisThread(const char* name) {
  pthread_setname_np(pthread_self(), name);
}

}  // namespace orbeko
