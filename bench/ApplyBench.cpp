// How much the apply sequence adds to the pauses the mouse needs: writes the default profile, and a profile
// with three macros, to the emulated mouse with real pauses, and prints the wall time beside the sum of
// the mandated pauses. The sequence's own work must stay far below the pauses.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

#include "config/MacroLibrary.h"
#include "device/ApplySequence.h"
#include "device/CUSBDriver.h"
#include "device/EmulatedMouse.h"
#include "platform/FileUtil.h"
#include "platform/PointerSettings.h"
#include "platform/UserNotifier.h"

namespace {

// Sleeps for real and adds up what was asked for.
class CountingSleeper final : public orbeko::Sleeper {
 public:
  void Sleep(std::uint32_t ms) override {
    {
      std::lock_guard lock(mutex_);
      total_ += ms;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
  std::uint64_t total() const {
    std::lock_guard lock(mutex_);
    return total_;
  }

 private:
  mutable std::mutex mutex_;
  std::uint64_t total_ = 0;
};

void Measure(const char* name, const orbeko::ProfileConfig& profile,
             const std::array<std::int32_t, orbeko::kButtonCount>& table, const orbeko::MacroLibrary& macros) {
  orbeko::EmulatedMouse mouse;
  CountingSleeper sleeper;
  orbeko::CUSBDriver device(mouse, sleeper);
  device.OpenDevice();
  orbeko::RecordingPointerSettings pointer;
  orbeko::ApplySequence sequence(device, macros, pointer, sleeper);
  const std::uint64_t before = sleeper.total();
  const auto start = std::chrono::steady_clock::now();
  const int result = sequence.Run(profile, table, nullptr, nullptr).code;
  const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  const double pauses = static_cast<double>(sleeper.total() - before);
  std::printf("%-24s result %-3s wall %8.1f ms  pauses %8.0f ms  ratio %.4f  overhead %.1f ms\n", name,
              result == orbeko::ApplySequence::kSucceeded ? "ok" : "bad", wall, pauses, wall / pauses, wall - pauses);
}

}  // namespace

int main() {
  char folder[] = "/tmp/orbeko-bench-XXXXXX";
  if (!::mkdtemp(folder)) return 1;
  orbeko::StderrNotifier notifier;
  orbeko::RealSleeper noPause;
  orbeko::MacroLibrary macros(folder, notifier, noPause);

  orbeko::ProfileConfig profile;
  orbeko::FillDefaultProfile(profile);
  std::array<std::int32_t, orbeko::kButtonCount> table{};
  Measure("default profile", profile, table, macros);

  for (int k = 0; k < 3; ++k) {
    orbeko::MacroRecord m;
    std::memset(&m, 0, sizeof m);
    m.size = 4104 + 4 * 200;
    m.magic = orbeko::kMacroMagic;
    m.id = 0x16000001 + k;
    m.loop = 1;
    m.count = 200;
    for (int i = 0; i < 200; ++i) {
      m.events[i] = orbeko::MakeMacroEvent(i % 2 ? orbeko::kMacroKeyUp : orbeko::kMacroKeyDown, 0x41 + k);
    }
    macros.slot(k) = m;
    profile.buttons[3 + k].functionCode = orbeko::kFunctionMacro;
    table[static_cast<std::size_t>(3 + k)] = m.id;
  }
  Measure("three macros", profile, table, macros);
  std::filesystem::remove_all(folder);
  return 0;
}
