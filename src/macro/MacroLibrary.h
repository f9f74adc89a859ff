#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "config/ProfileConfig.h"
#include "macro/MacroRecord.h"
#include "platform/Sleeper.h"
#include "platform/UserNotifier.h"

namespace orbeko {

// All macros of the user: 500 fixed slots held in memory for the whole run and mirrored byte for byte
// in Macro.cfg in the data folder. Slots are never moved: a deleted slot becomes free in place.
class MacroLibrary {
 public:
  static constexpr int kSlotCount = 500;
  static constexpr std::size_t kFileSize = kSlotCount * sizeof(MacroRecord);

  enum class ImportResult { kImported, kAlreadyPresent, kNoFreeSlot, kUnreadable };

  MacroLibrary(std::string dataFolder, UserNotifier& notifier, Sleeper& sleeper = DefaultSleeper());

  std::string Path() const;

  // Reads Macro.cfg (a short file leaves the rest free); 0 when it cannot be read.
  int LoadMacroLibrary();
  // Writes the whole library; false when it could not be written.
  bool SaveMacroLibrary();
  // Stores an edited record: over the slot with its id, else into the first slot whose magic is 0.
  // Refuses null, undersized and foreign records, and a full library (0).
  int StoreMacroRecord(const MacroRecord* rec);
  // Frees the slot with `id` (if any) and saves the library.
  void DeleteMacroRecord(std::int32_t id);
  // Whether a button of any profile slot or of the current profile runs the macro.
  static bool IsMacroInUse(std::int32_t id, const ProfileStore& store, const ProfileConfig& current);
  // Writes one record to `path`; `resultText` receives "<path> export success!" / "... export failed!".
  bool ExportMacroRecord(std::int32_t id, const std::string& path, std::string& resultText);
  // Reads one record from `path` into the first slot whose id is 0, unless its id is already present.
  // `message` receives the text to show (only for an unreadable file); `group` the imported group.
  ImportResult ImportMacroRecord(const std::string& path, std::string& message, int* group = nullptr);
  // The slot whose id equals `id`, or null.
  const MacroRecord* FindMacroRecord(std::int32_t id) const;

  MacroRecord& slot(int index) { return records_[static_cast<std::size_t>(index)]; }
  const MacroRecord& slot(int index) const { return records_[static_cast<std::size_t>(index)]; }

 private:
  MacroRecord* FindSlot(std::int32_t id);

  std::string dataFolder_;
  UserNotifier& notifier_;
  Sleeper& sleeper_;
  std::unique_ptr<MacroRecord[]> records_;
};

}  // namespace orbeko
