// libFuzzer target for a macro export file, imported as the macro page's import does, then shown and
// encoded for the mouse.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "config/Charset.h"
#include "device/MacroEncoder.h"
#include "macro/MacroEventList.h"
#include "macro/MacroLibrary.h"
#include "platform/FileUtil.h"

using namespace orbeko;

namespace {

// A data folder that cannot be made (its parent is a file): a successful import saves the library,
// and that save fails at once instead of writing two megabytes per run.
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
  if (result != MacroLibrary::ImportResult::kImported) {
    fuzz::Check(result == MacroLibrary::ImportResult::kUnreadable && !message.empty());
    return 0;
  }
  fuzz::Check(size == sizeof(MacroRecord));
  fuzz::Check(group >= 0 && group <= 0xFF);
  std::int32_t id = 0;
  std::memcpy(&id, data + offsetof(MacroRecord, id), sizeof id);
  const MacroRecord* record = library.FindMacroRecord(id);
  fuzz::Check(record && std::memcmp(record, data, sizeof(MacroRecord)) == 0);

  // What the macro page and the apply sequence do with it.
  fuzz::Check(IsValidUtf8(record->Name()));
  const MacroEventList lines = MacroEventList::FromRecord(*record);
  fuzz::Check(lines.size() <= record->EventCount());
  for (const auto& line : lines.lines()) fuzz::Check(IsValidUtf8(MacroEventList::LineText(line)));
  MacroStreamBytes stream{};
  const int encoded = EncodeMacroStream(*record, stream);
  fuzz::Check(encoded > 0 && encoded <= static_cast<int>(kMacroStreamBytes) + 1);
  library.DeleteMacroRecord(id);
  fuzz::Check(library.FindMacroRecord(id) == nullptr);
  return 0;
}
