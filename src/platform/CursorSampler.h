#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace orbeko {

// Where the pointer is now, for the pointer-travel counter. Read only on the sampler's thread.
class CursorSource {
 public:
  virtual ~CursorSource() = default;
  // false when there is nothing to read (no display); the sample is then skipped.
  virtual bool Read(std::int64_t& x, std::int64_t& y) = 0;
};

// The X server's pointer (XQueryPointer on the root window), through a connection of its own made on
// the sampler's thread.
class X11CursorSource final : public CursorSource {
 public:
  ~X11CursorSource() override;
  bool Read(std::int64_t& x, std::int64_t& y) override;

 private:
  void* display_ = nullptr;  // Display*, opened at the first read
  bool failed_ = false;
};

// Without a display that shows the pointer (Wayland): the distance the mouse itself reported, as x.
class TravelCursorSource final : public CursorSource {
 public:
  explicit TravelCursorSource(std::function<std::uint64_t()> travel) : travel_(std::move(travel)) {}
  bool Read(std::int64_t& x, std::int64_t& y) override {
    x = static_cast<std::int64_t>(travel_());
    y = 0;
    return true;
  }

 private:
  std::function<std::uint64_t()> travel_;
};

// The source for the input hooks' backend: the X pointer with the x11 backend (and with none while a
// display is there), the mouse's own motion with evdev; `why` says which.
std::unique_ptr<CursorSource> ChooseCursorSource(const std::string& hooksBackend, std::function<std::uint64_t()> travel,
                                                 std::string* why = nullptr);

// Reads the source every `interval` on a thread of its own and calls `onSample` after each read (from
// that thread); the last position is kept for the reader.
class CursorSampler {
 public:
  CursorSampler(std::unique_ptr<CursorSource> source, std::chrono::milliseconds interval,
                std::function<void()> onSample);
  ~CursorSampler();
  CursorSampler(const CursorSampler&) = delete;
  CursorSampler& operator=(const CursorSampler&) = delete;

  void Start();
  void Stop();
  // The last sample; false before the first one.
  bool Last(std::int64_t& x, std::int64_t& y) const;

 private:
  void Run();

  std::unique_ptr<CursorSource> source_;
  std::chrono::milliseconds interval_;
  std::function<void()> onSample_;
  std::atomic<std::int64_t> x_{0}, y_{0};
  std::atomic<bool> sampled_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace orbeko
