/*
 * Runs the control tool's apply and macro commands. Each command checks its arguments first. If
 * context.owner is set, it then hands the work to the running program over the driver bus.
 * Otherwise it works in a local CtlSession: it loads the profile store and macro library, switches
 * slot if asked, opens the mouse, writes with progress on stderr, and saves. Return values are
 * exit codes, and messages go to stderr or through the context's notifier.
 */
#include "cli/ApplyCommands.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

#include "cli/CtlRoute.h"
#include "cli/CtlSession.h"
#include "cli/DriverBusClient.h"
#include "config/FileMessages.h"
#include "config/MacroLibrary.h"
#include "config/ProfileState.h"
#include "device/ApplySequence.h"
#include "platform/FileUtil.h"
#include "platform/PointerSettings.h"
#include "platform/TextUtil.h"
#include "session/BusNames.h"

namespace orbeko::ctl {

namespace {

// A progress bar on a terminal; plain percentages otherwise (logs, pipes).
class ProgressBar {
 public:
  // Only a terminal on stderr gets the redrawn bar; pipes and logs get one line per percent
  // report.
  ProgressBar() : terminal_(::isatty(STDERR_FILENO) == 1) {}
  void Show(int percent) {
    if (terminal_) {
      // The bar has 30 cells: 50 percent fills 15 with '#' and leaves 15 '-'. percent is expected
      // to be within 0 to 100.
      const int filled = percent * 30 / 100;
      std::fprintf(stderr, "\rwriting to the mouse [%s%s] %3d%%", std::string(filled, '#').c_str(),
                   std::string(30 - filled, '-').c_str(), percent);
      // The carriage return redraws the bar in place. The newline at 100 ends it, so later text
      // starts on a fresh line.
      if (percent >= 100) std::fprintf(stderr, "\n");
    } else {
      std::fprintf(stderr, "progress %d%%\n", percent);
    }
    std::fflush(stderr);
    last_ = percent;
  }
  // Ends an unfinished bar before a message.
  void Abort() {
    // last_ stays -1 until the first Show, so an abort before any progress prints nothing.
    if (terminal_ && last_ >= 0 && last_ < 100) std::fprintf(stderr, "\n");
  }

 private:
  bool terminal_;
  int last_ = -1;
};

// No arguments mean slot 0, the current profile. Otherwise the only accepted form is exactly
// --slot N, with N a whole decimal number from 1 to kProfileCount, so '--slot 3x' and '--slot 0'
// are refused.
bool ParseSlot(const std::vector<std::string>& args, int& slot) {
  slot = 0;
  if (args.empty()) return true;
  if (args.size() != 2 || args[0] != "--slot") return false;
  char* end = nullptr;
  const long n = std::strtol(args[1].c_str(), &end, 10);
  if (!end || *end != '\0' || n < 1 || n > kProfileCount) return false;
  slot = static_cast<int>(n);
  return true;
}

constexpr char kApplyUsage[] = "apply takes [--slot N] with N from 1 to 5";

void PrintSaved(int profile) {
  std::fprintf(stderr, "Profile %d written to the mouse and saved.\n", profile);
}

// The running program switches, writes and saves; its progress and its notes on the desktop's pointer
// settings are shown as an apply here shows them.
int ApplyThroughOwner(CtlContext& context, int slot) {
  ProgressBar bar;
  // The callback passes the owner's percent reports to this process's bar.
  const Result<ApplyReport> done =
      context.owner->Apply(static_cast<unsigned>(slot), [&](int percent) { bar.Show(percent); });
  if (!done) {
    bar.Abort();
    // An invalid-arguments answer from the owner is reported as a usage error, the same as a bad
    // --slot here.
    if (IsInvalidArgs(done.error())) return UsageError(kApplyUsage);
    return OwnerFailed(done.error());
  }
  for (const auto& note : done->notes) std::fprintf(stderr, "%s\n", note.c_str());
  PrintSaved(static_cast<int>(done->profile));
  return kExitOk;
}

}  // namespace

int RunApply(CtlContext& context, const std::vector<std::string>& args) {
  int slot = 0;
  if (!ParseSlot(args, slot)) return UsageError(kApplyUsage);
  if (context.owner) return ApplyThroughOwner(context, slot);

  CtlSession session(context);
  ProfileState& profiles = session.profiles();
  {
    // The block scope limits QuietWhileMissing to the store load alone.
    QuietWhileMissing fresh(context.notifier, profiles.StorePath());
    profiles.LoadProfileStore();
  }
  // slot is 1-based and currentSlot is 0-based, so --slot 2 switches only when the current slot is
  // not 1.
  if (slot != 0 && slot - 1 != profiles.currentSlot()) {
    // A slot never saved has no file yet: the first switch puts the factory profile there (and fails, as a
    // click in the window does), so the second takes that profile, which is the one applied.
    const std::string path = profiles.ProfilePath(slot - 1);
    const bool fresh = !FileExists(path);
    QuietWhileMissing quiet(context.notifier, path);
    // The second attempt happens only when the file did not exist before and the first attempt
    // created it.
    if (!profiles.SwitchProfile(slot - 1) && !(fresh && FileExists(path) && profiles.SwitchProfile(slot - 1))) {
      return kExitFailure;
    }
  }

  MacroLibrary& macros = session.macros();
  {
    QuietWhileMissing fresh(context.notifier, macros.Path());
    macros.LoadMacroLibrary();
  }
  // This check runs before the mouse is opened, so a profile that cannot be applied fails without
  // touching the device.
  if (const Status ready = session.CheckApply(); !ready) return Failure(ready.error().reason);

  if (!session.Open(DriverSession::kStartRetries)) return MouseNotOpened(session, true);

  std::string pointerChoice;
  // pointer() fills pointerChoice, which is printed only after a successful write.
  PointerSettings& pointer = session.pointer(&pointerChoice);
  ProgressBar bar;
  const ApplySequence::Outcome outcome = session.ApplyNow([&](int percent) { bar.Show(percent); });
  if (!outcome.succeeded()) {
    bar.Abort();
    // The step's text alone does not say why the mouse refused it: its reason follows on the same line.
    context.notifier.ShowInfoBox(outcome.Line(), false);
    return kExitFailure;
  }
  // When a rehearsal object is present, the pointer calls were only recorded, so each one is
  // printed in place of the real log.
  if (const RecordingPointerSettings* rehearsal = session.pointerRehearsal()) {
    for (const auto& call : rehearsal->calls) {
      std::fprintf(stderr, "pointer %s %d (not applied with --emulate)\n", call.what.c_str(), call.a);
    }
  } else {
    std::fprintf(stderr, "%s\n", pointerChoice.c_str());
    for (const auto& line : pointer.log) std::fprintf(stderr, "%s\n", line.c_str());
  }
  // Saving comes after the write, so a failed save leaves the mouse holding the profile; the
  // message says so and the command still exits with a failure.
  if (!profiles.SaveAfterWrite()) {
    std::fprintf(stderr, "Profile %d written to the mouse, but not saved.\n", profiles.currentSlot() + 1);
    return kExitFailure;
  }
  PrintSaved(profiles.currentSlot() + 1);
  return kExitOk;
}

namespace {

// The two continuous markers are printed by name with their raw value; any other loop count is
// printed as a number.
std::string LoopText(std::int32_t loop) {
  if (loop == static_cast<std::int32_t>(kLoopContinuousA)) return "continuous (0xFFFE)";
  if (loop == static_cast<std::int32_t>(kLoopContinuousB)) return "continuous (0xFFFF)";
  return std::to_string(loop);
}

bool ParseId(const std::string& text, std::int32_t& id) {
  char* end = nullptr;
  // Base 0 accepts decimal, 0x hex and leading-0 octal. Empty text, trailing characters, zero and
  // values above 32 bits are refused. For example, 0xFFFFFFFF is stored as -1 in the int32 id.
  const unsigned long long v = std::strtoull(text.c_str(), &end, 0);
  if (text.empty() || !end || *end != '\0' || v == 0 || v > 0xFFFFFFFFull) return false;
  id = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
  return true;
}

// The macros the editor shows, from the library's records.
void PrintMacroList(std::span<const MacroRecord> records) {
  std::printf("%-10s %-5s %-34s %-24s %6s  %s\n", "ID", "GROUP", "GAME", "NAME", "EVENTS", "LOOP");
  for (const MacroRecord& m : records) {
    // Free or unused records are not listed.
    if (m.IsFree() || !m.IsInUse()) continue;
    std::printf("0x%08X %-5d %-34s %-24s %6d  %s\n", static_cast<std::uint32_t>(m.id), m.Group(),
                MacroGroupButtonText(m.Group()).c_str(), m.Name().c_str(), m.EventCount(), LoopText(m.loop).c_str());
  }
}

int MacroListThroughOwner(DriverBusClient& owner) {
  const auto bytes = owner.GetMacroLibrary();
  if (!bytes) return OwnerFailed(bytes.error());
  // The owner sends whole records back to back, so a length that is not a multiple of the record
  // size cannot be split into records.
  if (bytes->size() % sizeof(MacroRecord) != 0) {
    return Failure(std::string(bus::kOwnerProgram) + " answered with a macro library of " +
                   std::to_string(bytes->size()) + " bytes");
  }
  std::vector<MacroRecord> records(bytes->size() / sizeof(MacroRecord));
  // The copy is skipped for an empty reply, since an empty vector's data() may be null.
  if (!records.empty()) std::memcpy(records.data(), bytes->data(), bytes->size());
  PrintMacroList(records);
  return kExitOk;
}

// The library is the running program's; the files are opened here, so it reads and writes only what this
// user could.
int MacroThroughOwner(CtlContext& context, const std::string& verb, const std::vector<std::string>& args,
                      std::int32_t id) {
  DriverBusClient& owner = *context.owner;
  if (verb == "list") return MacroListThroughOwner(owner);
  if (verb == "export") {
    // RunMacro has already checked that args is exactly export, ID and FILE.
    const std::string& path = args[2];
    FileReplacement target(path);
    if (const Status created = target.Create(); !created) {
      return Failure(ExportFailedText(path, created.error().error));
    }
    // The owner writes into the descriptor opened by this process, and Commit runs only after the
    // owner reports success.
    const Result<std::string> done = owner.ExportMacro(static_cast<std::uint32_t>(id), target.fd(), path);
    // A missing id comes back in the session's words, as working alone.
    if (!done) return OwnerFailed(done.error());
    if (const Status kept = target.Commit(); !kept) return Failure(ExportFailedText(path, kept.error().error));
    context.notifier.ShowSystemMessage(*done);
    return kExitOk;
  }
  // For import the file is args[1]. This process opens it and passes the descriptor, then closes
  // its own copy once the owner has answered.
  const std::string& path = args[1];
  const Result<int> fd = OpenForOwner(path);
  if (!fd) return Failure(WithReason(InvalidProfileText(path), fd.error().reason));
  const Result<MacroImport> done = owner.ImportMacro(*fd, path);
  ::close(*fd);
  if (!done) return OwnerFailed(done.error());
  std::fprintf(stderr, "%s\n", done->message.c_str());
  return kExitOk;
}

}  // namespace

int RunMacro(CtlContext& context, const std::vector<std::string>& args) {
  if (args.empty()) return UsageError("macro needs list, export or import");
  const std::string& verb = args[0];
  std::int32_t id = 0;
  // All argument checks run before any owner or local work, so a malformed command neither loads
  // files nor contacts the owner.
  if (verb == "list" && args.size() != 1) return UsageError("macro list takes no arguments");
  if (verb == "export" && (args.size() != 3 || !ParseId(args[1], id))) return UsageError("macro export takes ID FILE");
  if (verb == "import" && args.size() != 2) return UsageError("macro import takes FILE");
  if (verb != "list" && verb != "export" && verb != "import") return UsageError("unknown macro command " + verb);
  if (context.owner) return MacroThroughOwner(context, verb, args, id);

  CtlSession session(context);
  MacroLibrary& macros = session.macros();
  if (verb == "list") {
    {
      QuietWhileMissing fresh(context.notifier, macros.Path());
      macros.LoadMacroLibrary();
    }
    if (!macros.IsLoaded()) return kExitFailure;
    // The local library's records are read as one contiguous run of kSlotCount records starting at
    // slot 0.
    PrintMacroList(std::span<const MacroRecord>(&macros.slot(0), MacroLibrary::kSlotCount));
    return kExitOk;
  }
  if (verb == "export") {
    {
      QuietWhileMissing fresh(context.notifier, macros.Path());
      macros.LoadMacroLibrary();
    }
    if (!macros.IsLoaded()) return kExitFailure;
    const Result<std::string> done = session.ExportMacro(id, args[2]);
    if (!done) return Failure(done.error().reason);
    context.notifier.ShowSystemMessage(*done);
    return kExitOk;
  }
  {
    QuietWhileMissing fresh(context.notifier, macros.Path());
    macros.LoadMacroLibrary();
  }
  const auto done = session.ImportMacro(args[1]);
  if (!done) return Failure(done.error().reason);
  std::fprintf(stderr, "%s\n", done->message.c_str());
  return kExitOk;
}

}  // namespace orbeko::ctl
