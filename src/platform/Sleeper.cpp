/*
 * The real sleeper blocks the calling thread; DefaultSleeper hands out one shared instance, built
 * on first use.
 */
#include "platform/Sleeper.h"

#include <chrono>
#include <thread>

namespace orbeko {

void RealSleeper::Sleep(std::uint32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

Sleeper& DefaultSleeper() {
  static RealSleeper sleeper;
  return sleeper;
}

}  // namespace orbeko
