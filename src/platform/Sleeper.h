#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

namespace orbeko {

// Every fixed pause of the program goes through a sleeper, so tests can record the waits instead
// of spending them.
class Sleeper {
 public:
  virtual ~Sleeper() = default;
  virtual void Sleep(std::uint32_t milliseconds) = 0;
};

class RealSleeper final : public Sleeper {
 public:
  void Sleep(std::uint32_t milliseconds) override;
};

// The process-wide real sleeper.
Sleeper& DefaultSleeper();

// Records each requested pause and returns at once.
class RecordingSleeper final : public Sleeper {
 public:
  void Sleep(std::uint32_t milliseconds) override {
    std::lock_guard lock(mutex_);
    waits_.push_back(milliseconds);
  }
  std::vector<std::uint32_t> waits() const {
    std::lock_guard lock(mutex_);
    return waits_;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    waits_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::uint32_t> waits_;
};

}  // namespace orbeko
