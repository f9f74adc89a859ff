#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "config/InterceptList.h"
#include "platform/CursorSampler.h"
#include "platform/FdWatcher.h"
#include "platform/InputHookBackend.h"
#include "platform/MessageSink.h"

namespace orbeko {

// Messages the hooks post.
inline constexpr std::uint32_t kMsgRecordedInput = 0x40A;   // wParam: virtual key or mouse code; lParam: key flags
inline constexpr std::uint32_t kMsgButtonActivity = 0x7EB;  // wParam: mouse code of a press or wheel turn

// The process-wide keyboard and mouse hooks: every key and mouse button event of the session becomes a
// posted message to the target window, and the presses of intercepted mouse buttons are swallowed so that
// the program performs their function itself. One per process, owned by the application object.
//
// Events come from an InputHookBackend (X11, evdev or none) on the watcher's thread, the user-interface
// thread. SetIntercept may be called from the apply worker: each entry is one atomic word, and the backend
// learns of the change on the user-interface thread.
class InputHooks final : public InterceptList {
 public:
  static constexpr std::size_t kInterceptSlots = 12;

  // `watcher` runs on the thread that makes the hooks and must outlive them. A null backend sees nothing.
  InputHooks(std::unique_ptr<InputHookBackend> backend, FdWatcher& watcher);
  ~InputHooks() override;
  InputHooks(const InputHooks&) = delete;
  InputHooks& operator=(const InputHooks&) = delete;

  // home = target = window; starts the backend. 1 when it delivers events, else 0 (the reason is written
  // to standard error once, and kept in lastError()).
  int InstallHooks(MessageSink* window);
  // Stops the backend; the lists and flags stay.
  int RemoveHooks();
  void SetTarget(MessageSink* window);
  // keys 0 and mouse 0 also send the target home.
  void SetRecording(int keys, int mouse);
  void SetReporting(int flag);
  // remove 1: clear the entry holding code; remove 0: add code to the first empty entry unless it is there
  // (nothing when all entries are used).
  void SetIntercept(std::uint32_t code, int remove) override;
  int IsIntercepted(std::uint32_t code) const;

  // A window that goes away: it is no longer posted to (the target goes home; when it was home, nowhere).
  void ForgetWindow(MessageSink* window);

  bool installed() const { return installed_; }
  const char* backendName() const { return backend_->name(); }
  // Whether keys of other programs are seen (false on Wayland: keys come from the program's own window).
  bool capturesKeys() const { return backend_->capturesKeys(); }
  // The mouse's own travel where the backend sees no pointer position (evdev); any thread.
  std::uint64_t PointerTravel() const { return backend_->PointerTravel(); }
  const std::string& lastError() const { return lastError_; }
  MessageSink* target() const { return target_; }
  std::vector<std::uint32_t> InterceptedCodes() const;

  // Calls `onMotion` on this thread whenever the pointer moves, often while it does (keep it cheap), never
  // while it lies still: from the backend where it reads the mouse itself, otherwise from the X server
  // (whether or not the hooks are installed). The returned number removes it.
  int AddMotionListener(std::function<void()> onMotion);
  void RemoveMotionListener(int id);
  // The pointer moved: tells the motion listeners (the backend and tests).
  void OnPointerMotion();

  // The mouse event handler, for the backend and for tests: posts what the hook posts and returns whether
  // the event is swallowed.
  bool OnMouseEvent(std::uint32_t message, std::uint32_t data);
  void OnKeyEvent(std::uint32_t vk, std::uint32_t flags);

 private:
  // What the backend talks to.
  class BackendSink final : public InputHookSink {
   public:
    explicit BackendSink(InputHooks& hooks) : hooks_(hooks) {}
    void OnKeyEvent(std::uint32_t vk, std::uint32_t flags) override { hooks_.OnKeyEvent(vk, flags); }
    bool OnMouseEvent(std::uint32_t message, std::uint32_t data) override { return hooks_.OnMouseEvent(message, data); }
    bool IsIntercepted(std::uint32_t code) const override { return hooks_.IsIntercepted(code) != 0; }
    void OnPointerMotion() override { hooks_.OnPointerMotion(); }
    void OnBackendLost(const std::string& reason) override { hooks_.OnBackendLost(reason); }

   private:
    InputHooks& hooks_;
  };

  void OnBackendLost(const std::string& reason);
  void SayOnce(const std::string& reason);
  void WatchXMotion();
  void UnwatchXMotion();
  void SyncSwallowed();
  void Post(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);

  std::unique_ptr<InputHookBackend> backend_;
  FdWatcher& watcher_;
  BackendSink sink_{*this};
  std::thread::id ownerThread_;
  int wakeFd_ = -1;  // eventfd: the intercept list changed on another thread

  MessageSink* home_ = nullptr;
  MessageSink* target_ = nullptr;
  std::atomic<bool> recordKeys_{true};
  std::atomic<bool> recordMouse_{true};
  std::atomic<bool> reportButtons_{true};
  std::array<std::atomic<std::uint32_t>, kInterceptSlots> intercept_{};
  std::uint32_t pendingRelease_ = 0;  // mouse message whose next occurrence is swallowed

  std::vector<std::pair<int, std::function<void()>>> motionListeners_;
  int nextMotionListener_ = 1;
  std::unique_ptr<X11PointerMotion> xMotion_;  // while someone listens and the backend reports no motion

  bool installed_ = false;
  std::string lastError_;
  std::string said_;
};

}  // namespace orbeko
