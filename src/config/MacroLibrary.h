#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/MacroRecord.h"
#include "config/ProfileConfig.h"
#include "platform/FileUtil.h"
#include "platform/Result.h"
#include "platform/Sleeper.h"
#include "platform/UserNotifier.h"

namespace orbeko {

// All macros of the user: 500 fixed slots held in memory for the whole run and mirrored byte for byte
// in Macro.cfg in the data folder. Slots are never moved: a deleted slot becomes free in place.
class MacroLibrary {
 public:
  static constexpr int kSlotCount = 500;
  static constexpr std::size_t kFileSize = kSlotCount * sizeof(MacroRecord);

  // kNotSaved: the library could not be saved (or was never read), which the user has been told.
  enum class ImportResult { kImported, kAlreadyPresent, kNoFreeSlot, kUnreadable, kNotSaved };

  MacroLibrary(std::string dataFolder, UserNotifier& notifier, Sleeper& sleeper = DefaultSleeper());

  std::string Path() const;

  // Reads Macro.cfg (a short file leaves the rest free); 0 when it cannot be read. A file that exists but
  // cannot be read (no permission, an I/O error, a folder in its place) is named with the reason, and the
  // library stays not loaded: every save refuses, so the macros in that file are never written over.
  int LoadMacroLibrary();
  // False after a load that found Macro.cfg but could not read it.
  bool IsLoaded() const { return loadError_ == 0; }
  // While the library is not loaded: tells the user that nothing can be saved into it and returns true.
  bool RefusedWhileNotLoaded();
  // Writes the whole library; false when it could not be written, after saying why.
  bool SaveMacroLibrary();
  // Stores an edited record: over the slot with its id, else into the first slot whose magic is 0, and
  // saves. Refuses null, undersized and foreign records, a full library and a library not loaded (0);
  // 0 also when the save failed.
  int StoreMacroRecord(const MacroRecord* rec);
  // Frees the slot with `id` (if any) and saves the library; a library not loaded is left as it is.
  void DeleteMacroRecord(std::int32_t id);
  // Whether a button of any profile slot or of the current profile runs the macro.
  static bool IsMacroInUse(std::int32_t id, const ProfileStore& store, const ProfileConfig& current);
  // Writes one record to `file`; `resultText` receives "<name> export success!" / "... export failed!".
  bool ExportMacroRecord(std::int32_t id, const FileRef& file, std::string& resultText);
  // Reads one record from `file` into the first slot whose id is 0, unless its id is already present.
  // `message` receives the text to show (only for an unreadable file), `fault` why the file is no macro
  // record; `group` the imported group. A library not loaded takes nothing in (kNotSaved).
  ImportResult ImportMacroRecord(const FileRef& file, std::string& message, int* group = nullptr,
                                 Failure* fault = nullptr);
  // Why the bytes of a file (nullopt when reading failed with `readError`) hold no macro record of this
  // program, with the size or the offset at fault.
  static Status CheckMacroRecord(const std::optional<std::vector<std::uint8_t>>& bytes, int readError);
  // The slot whose id equals `id`, or null.
  const MacroRecord* FindMacroRecord(std::int32_t id) const;

  MacroRecord& slot(int index) { return records_[static_cast<std::size_t>(index)]; }
  const MacroRecord& slot(int index) const { return records_[static_cast<std::size_t>(index)]; }

 private:
  MacroRecord* FindSlot(std::int32_t id);

  std::string dataFolder_;
  UserNotifier& notifier_;
  Sleeper& sleeper_;
  struct FreeRecords {
    void operator()(MacroRecord* records) const { std::free(records); }
  };
  std::unique_ptr<MacroRecord[], FreeRecords> records_;
  int loadError_ = 0;  // errno of a Macro.cfg that exists but could not be read
};

}  // namespace orbeko
