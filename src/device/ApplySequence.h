#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "config/InterceptList.h"
#include "config/ProfileConfig.h"
#include "platform/ManualResetEvent.h"
#include "platform/MessageSink.h"
#include "platform/PointerSettings.h"
#include "platform/Result.h"
#include "platform/Sleeper.h"

namespace orbeko {

class CUSBDriver;
class MacroLibrary;

// The mouse event the hooks report for button index 0..6 (0 for the DPI button, which has none).
std::uint32_t InterceptedMouseEvent(int index);

// Messages of the apply worker.
inline constexpr std::uint32_t kMsgApplyProgress = 0x42B;  // to the progress window, wParam = percent
inline constexpr std::uint32_t kMsgApplySucceeded = 0x703;
inline constexpr std::uint32_t kMsgApplyFailed = 0x704;  // lParam = failure code

// Writes a whole profile to the mouse: button map (with macro downloads), lighting colour and effect,
// body light, DPI table and level, pointer settings, report rate, with the fixed pauses between them.
class ApplySequence {
 public:
  static constexpr int kSucceeded = -1;
  // Failure codes and the command that failed.
  static constexpr int kFailButtonMap = 0;
  static constexpr int kFailLedColor = 1;
  static constexpr int kFailLedEffect = 2;
  static constexpr int kFailBodyLight = 4;
  static constexpr int kFailDpi = 5;

  // How a run ended: kSucceeded, or the failure code and the failed command's reason.
  struct Outcome {
    int code = kSucceeded;
    Failure cause;
    bool succeeded() const { return code == kSucceeded; }
    // The step's fixed text and the reason on one line: "write mousekey metix fail. (… Broken pipe)".
    std::string Line() const;
  };

  ApplySequence(CUSBDriver& device, const MacroLibrary& macros, PointerSettings& pointer, Sleeper& sleeper);

  // Runs the sequence once. `progress` receives 0, 7, ... 49, 60, 70, 75, 80, 90, 100; `intercepts` may be
  // null. Nothing after a failed command is sent.
  Outcome Run(const ProfileConfig& profile, const std::array<std::int32_t, kButtonCount>& buttonMacroTable,
              const std::function<void(int)>& progress, InterceptList* intercepts);

  // The fixed English text shown for a failure code, ending in a line break ("" for other codes).
  static const char* FailureText(int code);
  // The device's DPI table for the first five levels; `codedLevels` receives how many had a code.
  static std::array<std::uint8_t, 16> BuildDpiTable(const std::int32_t (&dpiLevels)[kDpiLevelCount], int* codedLevels);
  // The lighting effect command's arguments for a lighting mode.
  static std::array<int, 3> LedEffectFor(const ProfileConfig& profile);

 private:
  CUSBDriver& device_;
  const MacroLibrary& macros_;
  PointerSettings& pointer_;
  Sleeper& sleeper_;
};

// The worker thread of the desktop program: waits for the apply event, runs the sequence on the current
// profile and reports through posted messages (progress to one sink, the outcome to another).
class ApplyWorker {
 public:
  struct Target {
    MessageSink* progress;  // the progress window
    MessageSink* owner;     // the main window
  };
  // `profile` and `buttonMacroTable` are read while the progress window keeps the pages idle.
  ApplyWorker(ApplySequence& sequence, const ProfileConfig& profile,
              const std::array<std::int32_t, kButtonCount>& buttonMacroTable, ManualResetEvent& applyEvent,
              Target target, InterceptList* intercepts, Sleeper& sleeper);
  ~ApplyWorker();

  void Start();
  // Clears the run flag, wakes the thread and joins it.
  void Stop();
  // 1 while no write runs; the worker clears it when it takes a request, the owner sets it back.
  std::atomic<int> idle{1};
  // The outcome of the last run, for the owner when the failure message arrives (it carries the code only).
  ApplySequence::Outcome lastOutcome() const;

 private:
  void Body();

  ApplySequence& sequence_;
  const ProfileConfig& profile_;
  const std::array<std::int32_t, kButtonCount>& macroTable_;
  ManualResetEvent& applyEvent_;
  Target target_;
  InterceptList* intercepts_;
  Sleeper& sleeper_;
  std::atomic<int> run_{1};
  mutable std::mutex outcomeMutex_;
  ApplySequence::Outcome lastOutcome_;
  std::thread thread_;
};

}  // namespace orbeko
