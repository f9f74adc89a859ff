/*
 * Implements the profile subcommands of orbeko-ctl. Each one either goes through the running
 * program on the session bus when context.owner is set, or works alone on the data folder through
 * a CtlSession. RunProfile dispatches to Show or ExportOrImport. Show prints the current profile,
 * the button macro table and the slot store, or decodes a profile file given by path. Export and
 * import through the owner hand it a file descriptor opened here, while the owner does the
 * conversion and saving. Used alone, the command loads the profile store itself and saves an
 * import at once.
 */
#include "cli/ProfileCommands.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <span>

#include "cli/CtlRoute.h"
#include "cli/CtlSession.h"
#include "cli/DriverBusClient.h"
#include "config/DeviceValues.h"
#include "config/FileMessages.h"
#include "config/ProfileState.h"
#include "platform/FileUtil.h"
#include "platform/TextUtil.h"
#include "session/BusNames.h"

namespace orbeko::ctl {

namespace {

// Lowest byte first: 0x11223344 prints as "44 33 22 11".
std::string DeviceBytes(std::uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02X %02X %02X %02X", v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF, v >> 24);
  return buf;
}

const char* ActionKindName(std::int32_t kind) {
  switch (kind) {
    case kActionPlaySound:
      return "play sound";
    case kActionRunProgram:
      return "run program";
    case kActionOpenFile:
      return "open file";
    case kActionOpenFolder:
      return "open folder";
    default:
      return "unknown action";
  }
}

// What the button does, in words.
std::string Describe(const ButtonAssignment& b) {
  // A combo, macro or advanced-action button is spelled out from its fields; any other code falls
  // back to FunctionName, and an empty name yields "unknown function".
  switch (b.functionCode) {
    case kFunctionKeyCombo:
      return "key combination " + ComboText(b.comboCode);
    case kFunctionMacro:
      return "macro id " + std::to_string(b.macroId);
    case kFunctionAdvanced:
      return std::string(ActionKindName(b.actionKind)) + " " + TargetPathOf(b);
    default: {
      const std::string name = FunctionName(b.functionCode);
      return name.empty() ? "unknown function" : name;
    }
  }
}

void PrintProfile(const ProfileConfig& p) {
  std::printf("magic            0x%08X%s\n", p.magic, p.magic == kProfileMagic ? "" : " (invalid)");
  std::printf("buttons\n");
  for (int k = 0; k < kButtonCount; ++k) {
    const ButtonAssignment& b = p.buttons[k];
    // A macro button's device code is not printed because it is set when the profile is applied.
    const std::string device =
        b.functionCode == kFunctionMacro ? "set when applied" : DeviceBytes(DeviceButtonCode(b, k));
    std::printf("  %d %-20s code %-4d %-34s device %-16s shown as \"%s\"\n", k, ButtonAt(k).name, b.functionCode,
                Describe(b).c_str(), device.c_str(), DisplayNameOf(b).c_str());
  }
  std::printf("DPI levels      ");
  for (int i = 0; i < kDpiLevelCount; ++i) std::printf(" %d", p.dpiLevels[i]);
  std::printf("  (the first %d are sent)\n", kDpiLevelsSent);
  std::printf("sensor height    %d\n", p.sensorHeight);
  std::printf("report rate      %d ms (%d reports per second)\n", p.reportRate, ReportsPerSecond(p.reportRate));
  std::printf("lighting mode    %d\n", p.ledMode);
  // The low byte is printed first, as red: ledColor 0x00332211 prints as "#112233".
  std::printf("lighting colour  #%02X%02X%02X (%s, swatch %d)\n", p.ledColor & 0xFF, (p.ledColor >> 8) & 0xFF,
              (p.ledColor >> 16) & 0xFF, p.ledCustomColor ? "picked freely" : "preset swatch", p.ledSwatchIndex);
  std::printf("brightness       %d\n", p.ledBrightness);
  std::printf("breathing speed  %d\n", p.breathingSpeed);
  std::printf("body light       %s\n", p.bodyLight ? "on" : "off");
  std::printf("pointer speed    %d\n", p.pointerSpeed);
  std::printf("pointer precision %s\n", p.enhancePointerPrecision ? "enhanced" : "off");
  if (p.wheelScrollLines == kScreenPerNotch) {
    std::printf("wheel scrolling  one screen per notch\n");
  } else {
    std::printf("wheel scrolling  %d lines per notch\n", p.wheelScrollLines);
  }
}

// `currentSlot` is 0-based; Show passes -1 for a file, so no slot is marked current.
void PrintStore(const ProfileStore& store, int currentSlot) {
  std::printf("profile slots\n");
  for (int i = 0; i < kProfileCount; ++i) {
    const ProfileSlot& s = store.slots[i];
    std::printf("  %d %s%s%s  macros", i + 1, s.slotMagic == kSlotMagic ? "in use" : "unused",
                s.active ? ", active" : "", i == currentSlot ? ", current" : "");
    for (std::int32_t id : s.buttonMacroIds) std::printf(" %d", id);
    std::printf("\n");
  }
}

// The current profile as the program holds it: the slot (0..4) and its file, the profile, the button
// macro table and the store.
void PrintCurrent(int slot, const std::string& path, const ProfileConfig& profile,
                  std::span<const std::int32_t> macroTable, const ProfileStore& store) {
  std::printf("profile %d: %s\n", slot + 1, path.c_str());
  PrintProfile(profile);
  std::printf("button macro table");
  for (std::int32_t id : macroTable) std::printf(" %d", id);
  std::printf("\n");
  PrintStore(store, slot);
}

int ShowThroughOwner(CtlContext& context) {
  const auto state = context.owner->GetProfileState();
  if (!state) return OwnerFailed(state.error());
  const ProfileStateImage& image = *state;
  // Every size is checked against the local structs before the memcpy calls below, so an answer
  // built for another layout is refused instead of copied short or past its end.
  if (image.slot < 1 || image.slot > static_cast<unsigned>(kProfileCount) ||
      image.profile.size() != sizeof(ProfileConfig) || image.store.size() != sizeof(ProfileStore) ||
      image.macroTable.size() != static_cast<std::size_t>(kButtonCount)) {
    return Failure(std::string(bus::kOwnerProgram) + " answered with a profile state of another layout");
  }
  auto profile = std::make_unique<ProfileConfig>();
  auto store = std::make_unique<ProfileStore>();
  std::memcpy(profile.get(), image.profile.data(), sizeof(ProfileConfig));
  std::memcpy(store.get(), image.store.data(), sizeof(ProfileStore));
  // The owner's slot is 1..5 and PrintCurrent takes 0..4, so slot 3 prints as "profile 3".
  const int slot = static_cast<int>(image.slot) - 1;
  // The owner holds this very folder: its file is named as this command line names it.
  PrintCurrent(slot, ProfileState::ProfilePathIn(context.paths.dataFolder, slot), *profile, image.macroTable, *store);
  return kExitOk;
}

int Show(CtlContext& context, const std::vector<std::string>& args) {
  if (args.size() > 1) return UsageError("profile show takes at most one FILE");
  if (args.empty()) {
    if (context.owner) return ShowThroughOwner(context);
    // The profile the program would start with; nothing is written.
    CtlSession session(context);
    ProfileState& state = session.profiles();
    // The session is made read-only before loading, so showing the startup profile writes nothing
    // to the data folder.
    state.SetReadOnly(true);
    {
      // `fresh` lives only for the LoadProfileStore call.
      QuietWhileMissing fresh(context.notifier, state.StorePath());
      state.LoadProfileStore();
    }
    PrintCurrent(state.currentSlot(), state.ProfilePath(state.currentSlot()), state.current(), state.buttonMacroTable(),
                 state.store());
    return kExitOk;
  }
  const std::string& path = args[0];
  int readError = 0;
  // At most one byte more than an export file holds is read. CheckProfileRecord then judges the
  // bytes together with any read error.
  auto data = ReadFileBytes(path, kExportFileSize + 1, &readError);
  if (const Status valid = CheckProfileRecord(data, readError); !valid) {
    return Failure(WithReason(InvalidProfileText(path), valid.error().reason));
  }
  auto profile = std::make_unique<ProfileConfig>();
  // Zeroing first means a record shorter than ProfileConfig prints its missing tail as zeros, not
  // as leftover memory.
  std::memset(profile.get(), 0, sizeof(ProfileConfig));
  if (!data->empty()) std::memcpy(profile.get(), data->data(), std::min(data->size(), sizeof(ProfileConfig)));
  // A file at least as long as an export also carries a ProfileStore, which starts right after the
  // ProfileConfig bytes.
  const bool exportFile = data->size() >= kExportFileSize;
  std::printf("%s: %s (%zu bytes)\n", path.c_str(), exportFile ? "exported profile" : "profile", data->size());
  PrintProfile(*profile);
  if (exportFile) {
    auto store = std::make_unique<ProfileStore>();
    std::memcpy(store.get(), data->data() + sizeof(ProfileConfig), sizeof(ProfileStore));
    PrintStore(*store, -1);
  }
  return kExitOk;
}

// The running program imports into its own profile and saves it; the file is opened here, so it reads
// only what this user could.
int ImportThroughOwner(CtlContext& context, const std::string& path) {
  // The file is opened by this process, so the owner reads only what this user could open.
  const Result<int> fd = OpenForOwner(path);
  if (!fd) return Failure(WithReason(InvalidProfileText(path), fd.error().reason));
  const Result<std::string> done = context.owner->ImportProfile(*fd, path);
  ::close(*fd);
  if (!done) return OwnerFailed(done.error());
  std::fprintf(stderr, "%s\n", done->c_str());
  return kExitOk;
}

int ExportThroughOwner(CtlContext& context, const std::string& path) {
  // The owner writes into the replacement's descriptor. The file at `path` is replaced only by
  // Commit, which runs after the owner reports success, so a failed export leaves any old file in
  // place.
  FileReplacement target(path);
  if (const Status created = target.Create(); !created) {
    return Failure(ExportFailedText(path, created.error().error));
  }
  const Result<std::string> done = context.owner->ExportProfile(target.fd(), path);
  if (!done) return OwnerFailed(done.error());
  if (const Status kept = target.Commit(); !kept) return Failure(ExportFailedText(path, kept.error().error));
  std::fprintf(stderr, "%s\n", done->c_str());
  return kExitOk;
}

int ExportOrImport(CtlContext& context, const std::string& verb, const std::vector<std::string>& args) {
  if (args.size() != 1) return UsageError("profile " + verb + " takes one FILE");
  // When an owner exists, the command goes through it and this process opens no session of its
  // own.
  if (context.owner) {
    return verb == "export" ? ExportThroughOwner(context, args[0]) : ImportThroughOwner(context, args[0]);
  }
  CtlSession session(context);
  {
    QuietWhileMissing fresh(context.notifier, session.profiles().StorePath());
    session.profiles().LoadProfileStore();
  }
  // Session failures already carry the full text, so their reason is printed as it is.
  const Result<std::string> done = verb == "export" ? session.ExportProfile(args[0]) : session.ImportProfile(args[0]);
  if (!done) return Failure(done.error().reason);
  // The tool keeps no state between runs: what was imported is saved now, or it is not imported at all.
  if (verb == "import" && !session.profiles().SaveAfterWrite()) {
    return Failure(FormatText("%s was imported, but could not be saved.", {args[0]}));
  }
  std::fprintf(stderr, "%s\n", done->c_str());
  return kExitOk;
}

}  // namespace

// The first argument picks the subcommand, and the rest become that subcommand's arguments.
int RunProfile(CtlContext& context, const std::vector<std::string>& args) {
  if (args.empty()) return UsageError("profile needs show, export or import");
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (args[0] == "show") return Show(context, rest);
  if (args[0] == "export" || args[0] == "import") return ExportOrImport(context, args[0], rest);
  return UsageError("unknown profile command " + args[0]);
}

}  // namespace orbeko::ctl
