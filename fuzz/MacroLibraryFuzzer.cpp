// libFuzzer target for the macro library (Macro.cfg): loaded as at start-up, then every slot the lists
// would show is named, listed and encoded for the mouse.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "config/Charset.h"
#include "config/MacroEventList.h"
#include "config/MacroLibrary.h"
#include "device/MacroEncoder.h"

using namespace orbeko;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One library for the process (it is two megabytes); every load starts from a cleared table.
  static fuzz::QuietNotifier notifier;
  static RecordingSleeper sleeper;
  static MacroLibrary library(fuzz::TempFolder() + "/library", notifier, sleeper);
  fuzz::WriteInput("library/Macro.cfg", data, size);
  fuzz::Check(library.LoadMacroLibrary() == 1);
  // Only the slots the file reached can hold anything; the rest are zero.
  const std::size_t reached = (size + sizeof(MacroRecord) - 1) / sizeof(MacroRecord);
  for (std::size_t i = 0; i < MacroLibrary::kSlotCount; ++i) {
    const MacroRecord& record = library.slot(static_cast<int>(i));
    if (i >= reached) {
      fuzz::Check(record.IsFree() && record.id == 0);
      continue;
    }
    if (!record.IsInUse()) continue;
    fuzz::Check(IsValidUtf8(record.Name()));
    fuzz::Check(library.FindMacroRecord(record.id) != nullptr);
    const MacroEventList lines = MacroEventList::FromRecord(record);
    for (const auto& line : lines.lines()) fuzz::Check(IsValidUtf8(MacroEventList::LineText(line)));
    MacroStreamBytes stream{};
    const int encoded = EncodeMacroStream(record, stream);
    fuzz::Check(encoded > 0 && encoded <= static_cast<int>(kMacroStreamBytes) + 1);
  }
  return 0;
}
