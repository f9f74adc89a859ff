#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace orbeko {

// Where the pointer is now, for the pointer-travel counter.
class CursorSource {
 public:
  virtual ~CursorSource() = default;
  // false when there is nothing to read (no display); the sample is then skipped.
  virtual bool Read(std::int64_t& x, std::int64_t& y) = 0;
};

// The X server's pointer (XQueryPointer on the root window), through a connection of its own opened at
// the first read.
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

// The travel between cursor samples: |dx| + |dy| from one sample to the next. The caller decides when to
// sample (after the pointer moved); a pointer lying still adds nothing, so samples it skips lose nothing.
class CursorSampler {
 public:
  explicit CursorSampler(std::unique_ptr<CursorSource> source) : source_(std::move(source)) {}

  // Reads the source; the distance from the previous sample (0 for the first one, and when nothing could
  // be read). The sum wraps at 32 bits as the counter does.
  std::uint32_t Sample();
  // The last sample; false before the first one.
  bool Last(std::int64_t& x, std::int64_t& y) const;

 private:
  std::unique_ptr<CursorSource> source_;
  std::int64_t x_ = 0, y_ = 0;
  bool sampled_ = false;
};

// The ticks a repeating timer started at `origin` would fire on. Work that only matters after something
// happened (the pointer moved, a count changed) runs on the first tick after it, so it sees exactly what
// the repeating timer saw, and nothing runs while nothing happens.
class SampleGrid {
 public:
  using Clock = std::chrono::steady_clock;
  explicit SampleGrid(std::chrono::milliseconds interval) : interval_(interval) {}

  void Restart(Clock::time_point origin) { origin_ = origin; }
  // The first tick strictly after `now`.
  Clock::time_point NextTick(Clock::time_point now) const;
  std::chrono::milliseconds interval() const { return interval_; }

 private:
  std::chrono::milliseconds interval_;
  Clock::time_point origin_{};
};

// Tells when the X pointer moves anywhere on the screen: XInput 2 raw motion on the root window, on a
// connection of its own, so that nobody has to ask where the pointer is while it lies still.
class X11PointerMotion {
 public:
  enum class Read { kNothing, kMoved, kLost };

  X11PointerMotion() = default;
  ~X11PointerMotion();
  X11PointerMotion(const X11PointerMotion&) = delete;
  X11PointerMotion& operator=(const X11PointerMotion&) = delete;

  // false without a display or without XInput 2.
  bool Open();
  // The descriptor to watch for readability; -1 before Open.
  int fd() const { return fd_; }
  // Takes what arrived: whether the pointer moved, or the connection is gone.
  Read Take();

 private:
  void* conn_ = nullptr;  // xcb_connection_t*
  int fd_ = -1;
  std::uint8_t xiOpcode_ = 0;
};

}  // namespace orbeko
