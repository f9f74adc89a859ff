#include "platform/CursorSampler.h"
#include "platform/ThreadName.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace orbeko {

X11CursorSource::~X11CursorSource() {
  if (display_) XCloseDisplay(static_cast<Display*>(display_));
}

bool X11CursorSource::Read(std::int64_t& x, std::int64_t& y) {
  if (!display_ && !failed_) {
    const char* name = std::getenv("DISPLAY");
    display_ = name && *name ? XOpenDisplay(nullptr) : nullptr;
    failed_ = display_ == nullptr;
  }
  auto* display = static_cast<Display*>(display_);
  if (!display) return false;
  Window root = 0, child = 0;
  int rootX = 0, rootY = 0, winX = 0, winY = 0;
  unsigned mask = 0;
  if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &winX, &winY, &mask)) {
    return false;  // the pointer is on another screen
  }
  x = rootX;
  y = rootY;
  return true;
}

std::unique_ptr<CursorSource> ChooseCursorSource(const std::string& hooksBackend, std::function<std::uint64_t()> travel,
                                                 std::string* why) {
  if (hooksBackend == "evdev") {
    if (why) *why = "pointer travel from the mouse's own motion";
    return std::make_unique<TravelCursorSource>(std::move(travel));
  }
  if (why) *why = "pointer travel from the X pointer";
  return std::make_unique<X11CursorSource>();
}

CursorSampler::CursorSampler(std::unique_ptr<CursorSource> source, std::chrono::milliseconds interval,
                             std::function<void()> onSample)
    : source_(std::move(source)), interval_(interval), onSample_(std::move(onSample)) {}

CursorSampler::~CursorSampler() {
  Stop();
}

void CursorSampler::Start() {
  if (thread_.joinable() || !source_) return;
  {
    std::lock_guard lock(mutex_);
    stop_ = false;
  }
  thread_ = std::thread([this] {
    NameThisThread("orbeko-sampler");
    Run();
  });
}

void CursorSampler::Stop() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

bool CursorSampler::Last(std::int64_t& x, std::int64_t& y) const {
  if (!sampled_) return false;
  x = x_;
  y = y_;
  return true;
}

void CursorSampler::Run() {
  std::unique_lock lock(mutex_);
  while (!stop_) {
    lock.unlock();
    std::int64_t x = 0, y = 0;
    if (source_->Read(x, y)) {
      x_ = x;
      y_ = y;
      sampled_ = true;
      if (onSample_) onSample_();
    }
    lock.lock();
    wake_.wait_for(lock, interval_, [this] { return stop_; });
  }
}

}  // namespace orbeko
