/*
 * Turns the input backend's key and mouse events into messages posted to the target window, and
 * swallows the presses of intercepted mouse buttons together with their matching release. The
 * intercept list is an array of atomic words that any thread may change. A change made off the
 * owner thread is signalled through an eventfd, whose watcher callback then hands the new list to
 * the backend on the owner thread. Motion listeners are fed by the backend when it reports motion;
 * otherwise an X11 pointer-motion watch runs while at least one listener exists.
 */
#include "session/InputHooks.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdio>

namespace orbeko {

namespace {

// The sign of the data decides the direction. For example, 0xFFFFFF88 reads as -120 and gives
// kWheelDown, while 120 gives kWheelUp.
std::uint32_t WheelCode(std::uint32_t data) {
  // Away from the user when the 32-bit wheel data, read as signed, is not negative.
  return static_cast<std::int32_t>(data) >= 0 ? MouseCode::kWheelUp : MouseCode::kWheelDown;
}

}  // namespace

// A null backend is replaced by a NullInputHookBackend, so backend_ is never null and no later
// call checks it. ownerThread_ is the thread SetIntercept compares against.
InputHooks::InputHooks(std::unique_ptr<InputHookBackend> backend, FdWatcher& watcher)
    : backend_(backend ? std::move(backend) : std::make_unique<NullInputHookBackend>("no input backend")),
      watcher_(watcher),
      ownerThread_(std::this_thread::get_id()) {
  // A value of 0 marks an empty slot; IsIntercepted never treats 0 as intercepted.
  for (auto& entry : intercept_) entry.store(0, std::memory_order_relaxed);
  // The eventfd is non-blocking so that the drain loop below ends. When it cannot be made, wakeFd_
  // stays negative and a change from another thread reaches the backend only at the next sync on
  // the owner thread.
  wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wakeFd_ >= 0) {
    watcher_.Watch(wakeFd_, [this] {
      std::uint64_t count;
      // Each read empties the counter, so several writes before the callback runs collapse into
      // one sync.
      while (::read(wakeFd_, &count, sizeof count) == static_cast<ssize_t>(sizeof count)) {
      }
      SyncSwallowed();
    });
  }
}

// The wake descriptor is unwatched before it is closed, so the watcher never polls a closed
// descriptor.
InputHooks::~InputHooks() {
  UnwatchXMotion();
  RemoveHooks();
  if (wakeFd_ >= 0) {
    watcher_.Unwatch(wakeFd_);
    ::close(wakeFd_);
  }
}

int InputHooks::InstallHooks(MessageSink* window) {
  // Both pointers are set here; SetRecording and ForgetWindow later fall back to home.
  home_ = target_ = window;
  // Installing twice would deliver every event twice.
  if (installed_) backend_->Stop();
  installed_ = backend_->Start(sink_, watcher_);
  if (!installed_) {
    lastError_ = backend_->error();
    SayOnce(lastError_);
    return 0;
  }
  lastError_.clear();
  // Entries added while the hooks were not installed reach the backend here, because SyncSwallowed
  // does nothing while installed_ is false.
  SyncSwallowed();
  return 1;
}

int InputHooks::RemoveHooks() {
  if (installed_) backend_->Stop();
  installed_ = false;
  // Clearing the pending release keeps a release seen after a later install from being swallowed.
  pendingRelease_ = 0;
  return 1;
}

void InputHooks::SetTarget(MessageSink* window) {
  target_ = window;
}

void InputHooks::SetRecording(int keys, int mouse) {
  recordKeys_ = keys != 0;
  recordMouse_ = mouse != 0;
  if (!keys && !mouse) target_ = home_;
}

void InputHooks::SetReporting(int flag) {
  reportButtons_ = flag != 0;
}

void InputHooks::SetIntercept(std::uint32_t code, int remove) {
  // Remove clears every entry equal to code. Add only fills the first empty slot and does nothing
  // once all kInterceptSlots are used.
  if (remove) {
    for (auto& entry : intercept_) {
      if (entry.load() == code) entry.store(0);
    }
  } else if (!IsIntercepted(code)) {
    for (auto& entry : intercept_) {
      if (entry.load() == 0) {
        entry.store(code);
        break;
      }
    }
  }
  // The backend lives on the user-interface thread; from the apply worker it is woken there.
  if (std::this_thread::get_id() == ownerThread_) {
    SyncSwallowed();
  } else if (wakeFd_ >= 0) {
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(wakeFd_, &one, sizeof one);
  }
}

int InputHooks::IsIntercepted(std::uint32_t code) const {
  if (code == 0) return 0;
  for (const auto& entry : intercept_) {
    if (entry.load(std::memory_order_relaxed) == code) return 1;
  }
  return 0;
}

std::vector<std::uint32_t> InputHooks::InterceptedCodes() const {
  std::vector<std::uint32_t> codes;
  for (const auto& entry : intercept_) {
    if (std::uint32_t code = entry.load(std::memory_order_relaxed)) codes.push_back(code);
  }
  return codes;
}

void InputHooks::ForgetWindow(MessageSink* window) {
  if (!window) return;
  // When the forgotten window was both home and target, the target becomes null and Post drops
  // every message.
  if (home_ == window) home_ = nullptr;
  if (target_ == window) target_ = home_;
}

void InputHooks::OnKeyEvent(std::uint32_t vk, std::uint32_t flags) {
  // Keys are never swallowed.
  if (recordKeys_) Post(kMsgRecordedInput, vk, flags);
}

// The code is message + data, except for the wheel, which gets its direction code. An intercepted
// press is always posted as button activity, even when reporting is off, and is not recorded. It
// arms pendingRelease_: kXUp for an extra button, or message + 1 for the other buttons. For
// example, kLeftDown arms kLeftDown + 1, and the next event with that message is swallowed and
// clears the pending value. Only one release is pending at a time, so a newer intercepted press
// replaces it.
bool InputHooks::OnMouseEvent(std::uint32_t message, std::uint32_t data) {
  using namespace MouseMessage;
  std::uint32_t code = message + data;
  switch (message) {
    case kLeftDown:
    case kRightDown:
    case kMiddleDown:
    case kXDown:
    case kWheel: {
      std::uint32_t pressCode = message;
      if (message == kXDown) pressCode = message + data;
      if (message == kWheel) pressCode = code = WheelCode(data);
      if (IsIntercepted(pressCode)) {
        Post(kMsgButtonActivity, pressCode, 0);
        // The wheel has no release to swallow.
        if (message == kXDown) {
          pendingRelease_ = kXUp;
        } else if (message != kWheel) {
          pendingRelease_ = message + 1;
        }
        return true;
      }
      if (reportButtons_) Post(kMsgButtonActivity, pressCode, 0);
      break;
    }
    default:
      break;
  }
  if (pendingRelease_ != 0 && message == pendingRelease_) {
    pendingRelease_ = 0;
    return true;
  }
  if (recordMouse_ && message != kMove) Post(kMsgRecordedInput, code, 0);
  return false;
}

int InputHooks::AddMotionListener(std::function<void()> onMotion) {
  const int id = nextMotionListener_++;
  motionListeners_.emplace_back(id, std::move(onMotion));
  // The X watch starts only when the backend reports no motion and no watch runs yet.
  if (!backend_->reportsMotion() && !xMotion_) WatchXMotion();
  return id;
}

void InputHooks::RemoveMotionListener(int id) {
  std::erase_if(motionListeners_, [id](const auto& listener) { return listener.first == id; });
  if (motionListeners_.empty()) UnwatchXMotion();
}

void InputHooks::OnPointerMotion() {
  // By index: a listener may add or remove listeners.
  for (std::size_t i = 0; i < motionListeners_.size(); ++i) motionListeners_[i].second();
}

void InputHooks::WatchXMotion() {
  auto motion = std::make_unique<X11PointerMotion>();
  // Without a display, listeners stay registered but receive nothing from X.
  if (!motion->Open()) return;  // no display: nobody can ask where the pointer is either
  xMotion_ = std::move(motion);
  watcher_.Watch(xMotion_->fd(), [this] {
    switch (xMotion_->Take()) {
      case X11PointerMotion::Read::kMoved:
        OnPointerMotion();
        break;
      // After a lost connection, xMotion_ is null, so the next AddMotionListener tries to open it
      // again.
      case X11PointerMotion::Read::kLost:
        UnwatchXMotion();
        break;
      case X11PointerMotion::Read::kNothing:
        break;
    }
  });
}

void InputHooks::UnwatchXMotion() {
  if (!xMotion_) return;
  watcher_.Unwatch(xMotion_->fd());
  xMotion_.reset();
}

void InputHooks::OnBackendLost(const std::string& reason) {
  // installed_ false stops SyncSwallowed; InstallHooks must run again to restart the backend.
  installed_ = false;
  pendingRelease_ = 0;
  lastError_ = reason;
  SayOnce(reason);
}

void InputHooks::SayOnce(const std::string& reason) {
  // Only a reason that differs from the last one printed is written, so two reasons that alternate
  // are each printed every time.
  if (reason.empty() || reason == said_) return;
  said_ = reason;
  std::fprintf(stderr, "orbeko: input hooks (%s) are off: %s\n", backend_->name(), reason.c_str());
}

void InputHooks::SyncSwallowed() {
  if (installed_) backend_->SetSwallowed(InterceptedCodes());
}

void InputHooks::Post(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  if (target_) target_->Post(message, wParam, lParam);
}

}  // namespace orbeko
