// How long the input hooks take from an X input event to the posted message, so that hooks never add a
// felt delay to a click. Two figures under an X server (xvfb-run -a build/bench/hook_latency_bench):
//  - dispatch: 10,000 synthetic raw button and key events handed to the X11 backend's event handler,
//    timed from the handler's entry to the return of the Qt post (median, p99, max);
//  - end to end: real button presses sent through XTest on another connection, timed from the flush of
//    the fake press to the posted message (includes the X server's own work).
// The goal is a dispatch p99 far below 100 µs.
// Qt before Xlib, whose macros (Bool, Status) break Qt's headers.
#include <QCoreApplication>
#include <QObject>
// clang-format off
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
// clang-format on
#include <xcb/xinput.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/PollFdWatcher.h"
#include "platform/QtMessageSink.h"
#include "platform/X11HookBackend.h"
#include "session/InputHooks.h"

namespace {

using Clock = std::chrono::steady_clock;

// Posts like the program (into the Qt event queue of a window) and notes when each post returned.
class TimedSink final : public orbeko::MessageSink {
 public:
  explicit TimedSink(QObject* target) : qt_(target) {}
  void Post(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override {
    qt_.Post(message, wParam, lParam);
    lastPost = Clock::now();
    ++posts;
  }
  Clock::time_point lastPost;
  std::size_t posts = 0;

 private:
  orbeko::QtMessageSink qt_;
};

void Print(const char* name, std::vector<double> us) {
  if (us.empty()) {
    std::printf("%-34s no samples\n", name);
    return;
  }
  std::sort(us.begin(), us.end());
  auto at = [&](double q) { return us[std::min(us.size() - 1, static_cast<std::size_t>(q * us.size()))]; };
  std::printf("%-34s n=%zu  median %.2f µs  p99 %.2f µs  max %.2f µs\n", name, us.size(), at(0.5), at(0.99), us.back());
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "hook_latency_bench: needs an X server (xvfb-run -a %s)\n", argv[0]);
    return 1;
  }
  QObject window;
  TimedSink sink(&window);
  orbeko::PollFdWatcher watcher;
  auto backendOwner = std::make_unique<orbeko::X11HookBackend>();
  orbeko::X11HookBackend* backend = backendOwner.get();
  orbeko::InputHooks hooks(std::move(backendOwner), watcher);
  if (!hooks.InstallHooks(&sink)) {
    std::fprintf(stderr, "hook_latency_bench: %s\n", hooks.lastError().c_str());
    return 1;
  }
  // The program runs with recording off and reporting on; one button is intercepted.
  hooks.SetRecording(0, 0);
  hooks.SetIntercept(orbeko::MouseCode::kForward, 0);

  // The extension opcode the backend reads from the connection it opened.
  Display* xtest = XOpenDisplay(nullptr);
  int xiOpcode = 0, firstEvent = 0, firstError = 0;
  if (!xtest || !XQueryExtension(xtest, "XInputExtension", &xiOpcode, &firstEvent, &firstError)) {
    std::fprintf(stderr, "hook_latency_bench: no XInput extension\n");
    return 1;
  }

  constexpr int kSynthetic = 10000;
  std::vector<double> dispatch;
  dispatch.reserve(kSynthetic);
  const std::uint8_t buttons[] = {1, 3, 2, 4, 5, 8, 9};
  for (int i = 0; i < kSynthetic; ++i) {
    xcb_input_raw_button_press_event_t raw{};
    raw.response_type = XCB_GE_GENERIC;
    raw.extension = static_cast<std::uint8_t>(xiOpcode);
    raw.event_type = XCB_INPUT_RAW_BUTTON_PRESS;
    raw.detail = buttons[i % std::size(buttons)];
    const std::size_t before = sink.posts;
    const auto start = Clock::now();
    backend->HandleEvent(reinterpret_cast<const xcb_generic_event_t*>(&raw));
    if (sink.posts != before) {
      dispatch.push_back(std::chrono::duration<double, std::micro>(sink.lastPost - start).count());
    }
    // Keep the Qt queue short, as the program's loop would.
    if (i % 64 == 0) QCoreApplication::processEvents();
  }
  Print("dispatch (synthetic raw events)", dispatch);

  constexpr int kReal = 500;
  std::vector<double> endToEnd;
  endToEnd.reserve(kReal);
  for (int i = 0; i < kReal; ++i) {
    const std::size_t before = sink.posts;
    XTestFakeButtonEvent(xtest, 2, True, CurrentTime);
    XFlush(xtest);
    const auto start = Clock::now();
    while (sink.posts == before && Clock::now() - start < std::chrono::seconds(1)) watcher.RunOnce(100);
    if (sink.posts != before) {
      endToEnd.push_back(std::chrono::duration<double, std::micro>(sink.lastPost - start).count());
    }
    XTestFakeButtonEvent(xtest, 2, False, CurrentTime);
    XFlush(xtest);
    watcher.RunUntilQuiet(1);
    QCoreApplication::processEvents();
  }
  Print("end to end (XTest press, Xvfb)", endToEnd);
  XCloseDisplay(xtest);
  return 0;
}
