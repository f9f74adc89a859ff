// What the file-reading fuzz targets share: one private temporary folder per process, the input written
// into it, and a notifier that keeps quiet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/UserNotifier.h"

namespace orbeko::fuzz {

// A folder made once per process under $TMPDIR (else /dev/shm or /tmp), removed when the process exits. Every
// file a target writes lies inside it.
const std::string& TempFolder();

// Writes the input to `name` inside the temporary folder (sub-folders are made) and returns its path.
std::string WriteInput(const std::string& name, const std::uint8_t* data, std::size_t size);

// Aborts the run, so libFuzzer keeps the input as a crash.
inline void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// Answers every question with Cancel and shows nothing: messages are not what is fuzzed.
class QuietNotifier final : public UserNotifier {
 public:
  int ShowInfoBox(const std::string&, bool withCancel) override { return withCancel ? 2 : 1; }
  int ShowCountdownNotice(const std::string&) override { return 2; }
  void ShowSystemMessage(const std::string&) override {}
};

}  // namespace orbeko::fuzz
