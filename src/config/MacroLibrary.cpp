#include "config/MacroLibrary.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "config/FileMessages.h"
#include "config/UiText.h"
#include "platform/FileUtil.h"
#include "platform/TextUtil.h"

namespace orbeko {

MacroLibrary::MacroLibrary(std::string dataFolder, UserNotifier& notifier, Sleeper& sleeper)
    : dataFolder_(std::move(dataFolder)),
      notifier_(notifier),
      sleeper_(sleeper),
      // Zeroed by calloc, whose fresh pages come zero from the system: the 2 MB are touched only when
      // used, so a command that never reads the library does not pay for writing zeros into it.
      records_(static_cast<MacroRecord*>(std::calloc(kSlotCount, sizeof(MacroRecord)))) {
  if (!records_) throw std::bad_alloc();
}

std::string MacroLibrary::Path() const {
  return dataFolder_ + "/Macro.cfg";
}

int MacroLibrary::LoadMacroLibrary() {
  std::memset(records_.get(), 0, kFileSize);
  loadError_ = 0;
  int error = 0;
  if (ReadRecordFile(Path(), records_.get(), kFileSize, &error) < 0) {
    std::memset(records_.get(), 0, kFileSize);
    if (IsMissingError(error)) {
      notifier_.ShowInfoBox(FormatText(UiTextOr("str_msg2", kMissingFileText), {Path()}), false);
    } else {
      // An empty library saved over this file would wipe every macro in it, the ones the profiles run
      // included.
      loadError_ = error != 0 ? error : EIO;
      notifier_.ShowInfoBox(UnreadableFileText(Path(), loadError_), false);
    }
    return 0;
  }
  return 1;
}

bool MacroLibrary::RefusedWhileNotLoaded() {
  if (loadError_ == 0) return false;
  notifier_.ShowSystemMessage(SaveRefusedText(Path(), loadError_));
  return true;
}

bool MacroLibrary::SaveMacroLibrary() {
  if (RefusedWhileNotLoaded()) return false;
  const std::string path = Path();
  int error = 0;
  if (FileExists(path)) {
    sleeper_.Sleep(100);
    const bool ok = WriteFileAtomic(path, records_.get(), kFileSize, &error);
    sleeper_.Sleep(100);
    if (!ok) notifier_.ShowSystemMessage(WriteFailedText(path, error));
    return ok;
  }
  notifier_.ShowSystemMessage(FormatText(UiTextOr("str_msg2", kMissingFileText), {path}));
  // On a fresh account the data folder itself may not exist yet.
  CreateDirectories(dataFolder_);
  if (WriteFileAtomic(path, records_.get(), kFileSize, &error)) return true;
  // A missing folder was just said; anything else is said now.
  if (!IsMissingError(error)) notifier_.ShowSystemMessage(WriteFailedText(path, error, "str_msg4"));
  return false;
}

MacroRecord* MacroLibrary::FindSlot(std::int32_t id) {
  for (int i = 0; i < kSlotCount; ++i) {
    if (records_[static_cast<std::size_t>(i)].id == id) return &records_[static_cast<std::size_t>(i)];
  }
  return nullptr;
}

const MacroRecord* MacroLibrary::FindMacroRecord(std::int32_t id) const {
  return const_cast<MacroLibrary*>(this)->FindSlot(id);
}

int MacroLibrary::StoreMacroRecord(const MacroRecord* rec) {
  if (!rec || rec->size < kMacroMinSize || (rec->magic >> 16) != 0xE8E8) return 0;
  if (RefusedWhileNotLoaded()) return 0;
  MacroRecord* target = FindSlot(rec->id);
  for (int i = 0; !target && i < kSlotCount; ++i) {
    if (records_[static_cast<std::size_t>(i)].magic == 0) target = &records_[static_cast<std::size_t>(i)];
  }
  if (!target) return 0;
  // `rec` may be the slot itself (rename): copy through a buffer so its events survive.
  auto copy = std::make_unique<MacroRecord>(*rec);
  const int count = copy->EventCount();
  std::memset(target->events, 0, sizeof target->events);
  std::memcpy(target->events, copy->events, static_cast<std::size_t>(count) * sizeof(std::uint32_t));
  target->id = copy->id;
  target->count = count;
  target->loop = copy->loop;
  target->reserved = copy->reserved;
  std::memcpy(target->name, copy->name, sizeof target->name);
  target->size = copy->size;
  target->magic = copy->magic;
  return SaveMacroLibrary() ? 1 : 0;
}

void MacroLibrary::DeleteMacroRecord(std::int32_t id) {
  if (RefusedWhileNotLoaded()) return;
  if (MacroRecord* slot = FindSlot(id)) std::memset(slot, 0, sizeof(MacroRecord));
  SaveMacroLibrary();
}

bool MacroLibrary::IsMacroInUse(std::int32_t id, const ProfileStore& store, const ProfileConfig& current) {
  for (const auto& slot : store.slots) {
    for (std::int32_t used : slot.buttonMacroIds) {
      if (used == id) return true;
    }
  }
  for (const auto& button : current.buttons) {
    if (button.functionCode == kFunctionMacro && button.macroId == id) return true;
  }
  return false;
}

bool MacroLibrary::ExportMacroRecord(std::int32_t id, const FileRef& file, std::string& resultText) {
  const MacroRecord* rec = FindMacroRecord(id);
  int error = 0;
  const bool ok = rec && WriteWholeFile(file, rec, sizeof(MacroRecord), &error);
  resultText = ok ? FormatText("%s export success!", {file.name}) : ExportFailedText(file.name, error);
  return ok;
}

Status MacroLibrary::CheckMacroRecord(const std::optional<std::vector<std::uint8_t>>& bytes, int readError) {
  if (!bytes) return Failure{ErrorReason(readError), readError};
  constexpr std::size_t kSize = sizeof(MacroRecord);
  if (bytes->size() > kSize) return Failure{"longer than a macro record's " + std::to_string(kSize) + " bytes"};
  if (bytes->size() < kSize) {
    return Failure{std::to_string(bytes->size()) + " bytes where a macro record has " + std::to_string(kSize)};
  }
  MacroRecord rec;
  std::memcpy(&rec, bytes->data(), kSize);
  char text[80];
  if ((rec.magic >> 16) != (kMacroMagic >> 16)) {
    std::snprintf(text, sizeof text, "not a macro record: 0x%08X at offset %zu", rec.magic,
                  offsetof(MacroRecord, magic));
    return Failure{text};
  }
  if (rec.id == 0) {
    std::snprintf(text, sizeof text, "a macro record without an id (0 at offset %zu)", offsetof(MacroRecord, id));
    return Failure{text};
  }
  return {};
}

MacroLibrary::ImportResult MacroLibrary::ImportMacroRecord(const FileRef& file, std::string& message, int* group,
                                                           Failure* fault) {
  message.clear();
  if (RefusedWhileNotLoaded()) return ImportResult::kNotSaved;
  auto rec = std::make_unique<MacroRecord>();
  std::memset(rec.get(), 0, sizeof(MacroRecord));
  // Only a whole macro record written by this program is taken in: any other file would otherwise
  // land in the library as a "macro" and be reported as imported.
  int readError = 0;
  const auto bytes = ReadFileBytes(file, sizeof(MacroRecord) + 1, &readError);
  if (const Status valid = CheckMacroRecord(bytes, readError); !valid) {
    message = InvalidProfileText(file.name);
    if (fault) *fault = valid.error();
    return ImportResult::kUnreadable;
  }
  std::memcpy(rec.get(), bytes->data(), sizeof(MacroRecord));
  // The whole table first: a copy may sit behind a free slot.
  for (int i = 0; i < kSlotCount; ++i) {
    if (records_[static_cast<std::size_t>(i)].id == rec->id) return ImportResult::kAlreadyPresent;
  }
  for (int i = 0; i < kSlotCount; ++i) {
    MacroRecord& slot = records_[static_cast<std::size_t>(i)];
    if (slot.id == 0) {
      slot = *rec;
      if (!SaveMacroLibrary()) {
        // What the file does not hold is not in the library either.
        std::memset(&slot, 0, sizeof slot);
        return ImportResult::kNotSaved;
      }
      if (group) *group = rec->Group();
      return ImportResult::kImported;
    }
  }
  return ImportResult::kNoFreeSlot;
}

}  // namespace orbeko
