// libFuzzer target for a macro export file, imported as the macro page's import does, then shown and
// encoded for the mouse.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "config/Charset.h"
#include "config/MacroEventList.h"
#include "config/MacroLibrary.h"
#include "device/MacroEncoder.h"
#include "platform/FileUtil.h"

using namespace orbeko;

namespace {

// A data folder that cannot be made (its parent is a file): an accepted import saves the library, and
// that save fails at once instead of writing two megabytes per run.
const std::string& UnwritableDataFolder() {
  static const std::string folder = [] {
    const std::string file = fuzz::TempFolder() + "/not-a-folder";
    fuzz::Check(WriteFileAtomic(file, "x", 1));
    return file + "/data";
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One library for the process (it is two megabytes); each run leaves it empty again.
  static fuzz::QuietNotifier notifier;
  static RecordingSleeper sleeper;
  static MacroLibrary library(UnwritableDataFolder(), notifier, sleeper);
  const std::string path = fuzz::WriteInput("import.kmacro", data, size);
  std::string message;
  int group = -1;
  const auto result = library.ImportMacroRecord(path, message, &group);
  if (result == MacroLibrary::ImportResult::kUnreadable) {
    fuzz::Check(!message.empty());
    return 0;
  }
  // The library's save fails here by design: a record it took in is rolled back, never left unsaved.
  fuzz::Check(result == MacroLibrary::ImportResult::kNotSaved);
  fuzz::Check(size == sizeof(MacroRecord));
  auto record = std::make_unique<MacroRecord>();
  std::memcpy(record.get(), data, sizeof(MacroRecord));
  fuzz::Check(library.FindMacroRecord(record->id) == nullptr);

  // What the macro page and the apply sequence do with a record the import accepts.
  fuzz::Check(IsValidUtf8(record->Name()));
  const MacroEventList lines = MacroEventList::FromRecord(*record);
  fuzz::Check(lines.size() <= record->EventCount());
  for (const auto& line : lines.lines()) fuzz::Check(IsValidUtf8(MacroEventList::LineText(line)));
  MacroStreamBytes stream{};
  const int encoded = EncodeMacroStream(*record, stream);
  fuzz::Check(encoded > 0 && encoded <= static_cast<int>(kMacroStreamBytes) + 1);
  return 0;
}
