#include "cli/ApplyCommands.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "cli/CtlSession.h"
#include "config/MacroLibrary.h"
#include "config/ProfileState.h"
#include "device/ApplySequence.h"
#include "platform/FileUtil.h"
#include "platform/PointerSettings.h"

namespace orbeko::ctl {

namespace {

// A progress bar on a terminal; plain percentages otherwise (logs, pipes).
class ProgressBar {
 public:
  ProgressBar() : terminal_(::isatty(STDERR_FILENO) == 1) {}
  void Show(int percent) {
    if (terminal_) {
      const int filled = percent * 30 / 100;
      std::fprintf(stderr, "\rwriting to the mouse [%s%s] %3d%%", std::string(filled, '#').c_str(),
                   std::string(30 - filled, '-').c_str(), percent);
      if (percent >= 100) std::fprintf(stderr, "\n");
    } else {
      std::fprintf(stderr, "progress %d%%\n", percent);
    }
    std::fflush(stderr);
    last_ = percent;
  }
  // Ends an unfinished bar before a message.
  void Abort() {
    if (terminal_ && last_ >= 0 && last_ < 100) std::fprintf(stderr, "\n");
  }

 private:
  bool terminal_;
  int last_ = -1;
};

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

}  // namespace

int RunApply(CtlContext& context, const std::vector<std::string>& args) {
  int slot = 0;
  if (!ParseSlot(args, slot)) return UsageError("apply takes [--slot N] with N from 1 to 5");

  CtlSession session(context);
  ProfileState& profiles = session.profiles();
  {
    QuietWhileMissing fresh(context.notifier, profiles.StorePath());
    profiles.LoadProfileStore();
  }
  if (slot != 0 && slot - 1 != profiles.currentSlot()) {
    // A slot never saved has no file yet: the first switch puts the factory profile there (and fails, as a
    // click in the window does), so the second takes that profile, which is the one applied.
    const std::string path = profiles.ProfilePath(slot - 1);
    const bool fresh = !FileExists(path);
    QuietWhileMissing quiet(context.notifier, path);
    if (!profiles.SwitchProfile(slot - 1) && !(fresh && FileExists(path) && profiles.SwitchProfile(slot - 1))) {
      return kExitFailure;
    }
  }

  MacroLibrary& macros = session.macros();
  {
    QuietWhileMissing fresh(context.notifier, macros.Path());
    macros.LoadMacroLibrary();
  }
  if (const Status ready = session.CheckApply(); !ready) return Failure(ready.error().reason);

  if (!session.Open(DriverSession::kStartRetries)) return MouseNotOpened(session, true);

  std::string pointerChoice;
  PointerSettings& pointer = session.pointer(&pointerChoice);
  ProgressBar bar;
  const ApplySequence::Outcome outcome = session.ApplyNow([&](int percent) { bar.Show(percent); });
  if (!outcome.succeeded()) {
    bar.Abort();
    // The step's text alone does not say why the mouse refused it: its reason follows on the same line.
    context.notifier.ShowInfoBox(outcome.Line(), false);
    return kExitFailure;
  }
  if (const RecordingPointerSettings* rehearsal = session.pointerRehearsal()) {
    for (const auto& call : rehearsal->calls) {
      std::fprintf(stderr, "pointer %s %d (not applied with --emulate)\n", call.what.c_str(), call.a);
    }
  } else {
    std::fprintf(stderr, "%s\n", pointerChoice.c_str());
    for (const auto& line : pointer.log) std::fprintf(stderr, "%s\n", line.c_str());
  }
  if (!profiles.SaveAfterWrite()) {
    std::fprintf(stderr, "Profile %d written to the mouse, but not saved.\n", profiles.currentSlot() + 1);
    return kExitFailure;
  }
  std::fprintf(stderr, "Profile %d written to the mouse and saved.\n", profiles.currentSlot() + 1);
  return kExitOk;
}

namespace {

std::string LoopText(std::int32_t loop) {
  if (loop == static_cast<std::int32_t>(kLoopContinuousA)) return "continuous (0xFFFE)";
  if (loop == static_cast<std::int32_t>(kLoopContinuousB)) return "continuous (0xFFFF)";
  return std::to_string(loop);
}

bool ParseId(const std::string& text, std::int32_t& id) {
  char* end = nullptr;
  const unsigned long long v = std::strtoull(text.c_str(), &end, 0);
  if (text.empty() || !end || *end != '\0' || v == 0 || v > 0xFFFFFFFFull) return false;
  id = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
  return true;
}

int MacroList(MacroLibrary& macros) {
  std::printf("%-10s %-5s %-34s %-24s %6s  %s\n", "ID", "GROUP", "GAME", "NAME", "EVENTS", "LOOP");
  for (int i = 0; i < MacroLibrary::kSlotCount; ++i) {
    const MacroRecord& m = macros.slot(i);
    // What the editor shows.
    if (m.IsFree() || !m.IsInUse()) continue;
    std::printf("0x%08X %-5d %-34s %-24s %6d  %s\n", static_cast<std::uint32_t>(m.id), m.Group(),
                MacroGroupButtonText(m.Group()).c_str(), m.Name().c_str(), m.EventCount(), LoopText(m.loop).c_str());
  }
  return kExitOk;
}

}  // namespace

int RunMacro(CtlContext& context, const std::vector<std::string>& args) {
  if (args.empty()) return UsageError("macro needs list, export or import");
  const std::string& verb = args[0];
  CtlSession session(context);
  MacroLibrary& macros = session.macros();
  if (verb == "list") {
    if (args.size() != 1) return UsageError("macro list takes no arguments");
    {
      QuietWhileMissing fresh(context.notifier, macros.Path());
      macros.LoadMacroLibrary();
    }
    if (!macros.IsLoaded()) return kExitFailure;
    return MacroList(macros);
  }
  if (verb == "export") {
    std::int32_t id = 0;
    if (args.size() != 3 || !ParseId(args[1], id)) return UsageError("macro export takes ID FILE");
    {
      QuietWhileMissing fresh(context.notifier, macros.Path());
      macros.LoadMacroLibrary();
    }
    if (!macros.IsLoaded()) return kExitFailure;
    if (!macros.FindMacroRecord(id)) {
      char text[40];
      std::snprintf(text, sizeof text, "no macro with id 0x%08X", static_cast<std::uint32_t>(id));
      return Failure(text);
    }
    std::string result;
    const bool ok = macros.ExportMacroRecord(id, args[2], result);
    context.notifier.ShowSystemMessage(result);
    return ok ? kExitOk : kExitFailure;
  }
  if (verb == "import") {
    if (args.size() != 2) return UsageError("macro import takes FILE");
    {
      QuietWhileMissing fresh(context.notifier, macros.Path());
      macros.LoadMacroLibrary();
    }
    std::string message;
    int group = 0;
    orbeko::Failure fault;
    switch (macros.ImportMacroRecord(args[1], message, &group, &fault)) {
      case MacroLibrary::ImportResult::kImported:
        std::fprintf(stderr, "%s imported into \"%s\".\n", args[1].c_str(), MacroGroupButtonText(group).c_str());
        return kExitOk;
      case MacroLibrary::ImportResult::kAlreadyPresent:
        std::fprintf(stderr, "%s is already in the macro library.\n", args[1].c_str());
        return kExitOk;
      case MacroLibrary::ImportResult::kNoFreeSlot:
        Failure("the macro library is full (" + std::to_string(MacroLibrary::kSlotCount) + " macros)");
        return kExitFailure;
      case MacroLibrary::ImportResult::kUnreadable:
        context.notifier.ShowSystemMessage(WithReason(message, fault.reason));
        return kExitFailure;
      case MacroLibrary::ImportResult::kNotSaved:
        std::fprintf(stderr, "%s was not imported.\n", args[1].c_str());
        return kExitFailure;
    }
  }
  return UsageError("unknown macro command " + verb);
}

}  // namespace orbeko::ctl
