// orbeko-ctl with a running program on the session bus: a stand-in that holds a data folder answers the
// commands, and what the user sees is what the same commands print working alone on that folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "StandInOwner.h"
#include "config/MacroLibrary.h"
#include "config/ProfileConfig.h"
#include "config/ProfileState.h"
#include "config/ProgramRules.h"
#include "config/Statistics.h"
#include "platform/FileUtil.h"
#include "session/BusNames.h"
#include "session/DriverSession.h"
#include "support/TestSupport.h"

namespace orbeko {
namespace {

namespace fs = std::filesystem;

// Macro id the fixture stores in the library and binds to button 3 of the third profile.
constexpr std::int32_t kGrenade = 0x03001234;  // in the fixture's library
// Macro id present only in reload.mcr, so importing that file adds a new macro.
constexpr std::int32_t kReload = 0x05000001;   // in a file beside it, not in the library

// How the stand-in behaves.
struct OwnerSetup {
  // Also returned as the DataFolder property. AnOwnerOfAnotherDataFolder shows that a value
  // different from the command line's own folder changes what the command line does.
  std::string dataFolder;    // the folder it holds and names
  bool emulated = true;      // what it says of its mouse
  bool failExports = false;  // writes part of an export, then answers BadFile
  bool endOnApply = false;   // ends after the first progress of an apply
  bool noMouse = false;      // the mouse is away: commands on it answer NoMouse
  // Set by StartOwner. Each handler except Property appends its name once on entry, so property
  // reads never show up in this log.
  std::string callLog;       // every method call's name, a line each
};

// The stand-in: a driver session on the data folder answers as the running program does, so its answers
// are the data a command working alone reads there.
class FolderOwner {
 public:
  // setup_, notifier_ and session_ are declared in this order, so setup_.dataFolder and notifier_
  // are already built when session_ uses them. The session is always emulated with model "NULL",
  // whatever setup_.emulated says. The store and the library are loaded once, here.
  explicit FolderOwner(OwnerSetup setup)
      : setup_(std::move(setup)),
        session_({.dataFolder = setup_.dataFolder, .deviceModel = "NULL", .emulate = true}, notifier_) {
    session_.LinkAvailable();
    session_.profiles().LoadProfileStore();
    session_.macros().LoadMacroLibrary();
  }

  // Hands the vtable and this object to test::ServeStandIn and never returns.
  [[noreturn]] void Serve(int readyFd);

 private:
  // userdata is the `this` that Serve registers with the vtable.
  static FolderOwner& Of(void* userdata) { return *static_cast<FolderOwner*>(userdata); }
  // Rewrites the whole log with one more line at the end, so calls keep their order.
  void Log(const char* member) const {
    test::WriteFile(setup_.callLog, test::ReadFile(setup_.callLog) + member + "\n");
  }
  // An export through the caller's descriptor; a failing one writes part of the file first, as a full disk
  // would have it.
  int Export(sd_bus_message* m, sd_bus_error* error, int fd, const std::string& name,
             const std::function<Result<std::string>(const FileRef& file)>& write);

  static int Apply(sd_bus_message* m, void* userdata, sd_bus_error* error);
  static int ImportProfile(sd_bus_message* m, void* userdata, sd_bus_error* error);
  static int ExportProfile(sd_bus_message* m, void* userdata, sd_bus_error* error);
  static int ImportMacro(sd_bus_message* m, void* userdata, sd_bus_error* error);
  static int ExportMacro(sd_bus_message* m, void* userdata, sd_bus_error* error);
  static int GetProfileState(sd_bus_message* m, void* userdata, sd_bus_error* error);
  static int GetMacroLibrary(sd_bus_message* m, void* userdata, sd_bus_error* error);
  static int GetStatistics(sd_bus_message* m, void* userdata, sd_bus_error* error);
  static int ResetStatistics(sd_bus_message* m, void* userdata, sd_bus_error* error);
  static int GetFirmwareVersion(sd_bus_message* m, void* userdata, sd_bus_error* error);
  static int ListInterfaces(sd_bus_message* m, void* userdata, sd_bus_error* error);
  static int ListRules(sd_bus_message* m, void* userdata, sd_bus_error* error);
  static int EditRules(sd_bus_message* m, void* userdata, sd_bus_error* error);
  static int Property(sd_bus*, const char*, const char*, const char* property, sd_bus_message* reply, void* userdata,
                      sd_bus_error*);
  // Maps every bus member and property of the interface to the handlers below.
  static const sd_bus_vtable kVtable[];

  OwnerSetup setup_;
  StderrNotifier notifier_{2, "stand-in"};
  DriverSession session_;
};

// Replies with a byte array. The result is 0 or above on success, otherwise the first negative
// sd-bus error. The reply is unreferenced on every path.
int ReplyBytes(sd_bus_message* m, const void* data, std::size_t size) {
  sd_bus_message* reply = nullptr;
  int r = sd_bus_message_new_method_return(m, &reply);
  if (r >= 0) r = sd_bus_message_append_array(reply, 'y', data, size);
  if (r >= 0) r = sd_bus_send(nullptr, reply, nullptr);
  sd_bus_message_unref(reply);
  return r;
}

// Steps run in this order: log, read the slot, the endOnApply exit, the slot check, the optional
// profile switch, open the mouse, apply while emitting progress, turn the rehearsed pointer calls
// into notes, save, then reply with the 1-based current slot and the notes.
int FolderOwner::Apply(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  FolderOwner& o = Of(userdata);
  o.Log("Apply");
  std::uint32_t slot = 0;
  // Slot 0 keeps the current profile, and 1 to 5 pick one. For example, --slot 5 arrives as 5 and
  // switches to index 4.
  sd_bus_message_read(m, "u", &slot);
  sd_bus* bus = sd_bus_message_get_bus(m);
  const auto progress = [bus](int percent) {
    sd_bus_emit_signal(bus, bus::kObjectPath, bus::kInterface, bus::kSignalApplyProgress, "u",
                       static_cast<std::uint32_t>(percent));
  };
  // Emits a 7% progress signal and flushes it so it leaves the process before the SIGKILL.
  // AnOwnerThatEndsMidApplyIsReported expects "progress 7%" and then the ended-before-answering
  // error.
  if (o.setup_.endOnApply) {
    progress(7);
    sd_bus_flush(bus);
    ::raise(SIGKILL);
  }
  if (slot > 5) return sd_bus_error_setf(error, SD_BUS_ERROR_INVALID_ARGS, "no profile %u", slot);
  if (slot != 0) {
    if (const Status switched = o.session_.SwitchProfile(static_cast<int>(slot) - 1); !switched) {
      return sd_bus_error_set(error, bus::kErrorFailed, switched.error().reason.c_str());
    }
  }
  // noMouse is checked first, so in that case Open is never attempted.
  if (o.setup_.noMouse || !o.session_.Open(DriverSession::kStartRetries)) {
    return sd_bus_error_set(error, bus::kErrorNoMouse, "the mouse is not connected");
  }
  o.session_.pointer();
  const ApplySequence::Outcome outcome = o.session_.ApplyNow(progress);
  if (!outcome.succeeded()) return sd_bus_error_set(error, bus::kErrorApplyFailed, outcome.Line().c_str());
  std::vector<std::string> notes;
  // Each rehearsed pointer call becomes one note, for example "pointer <what> <a> (not applied
  // with --emulate)".
  for (const auto& call : o.session_.pointerRehearsal()->calls) {
    notes.push_back("pointer " + call.what + " " + std::to_string(call.a) + " (not applied with --emulate)");
  }
  // The profiles are saved before the reply, so the data folder matches what the command does when
  // working alone.
  if (!o.session_.profiles().SaveAfterWrite()) return sd_bus_error_set(error, bus::kErrorFailed, "not saved");
  sd_bus_message* reply = nullptr;
  int r = sd_bus_message_new_method_return(m, &reply);
  if (r >= 0)
    r = sd_bus_message_append(reply, "u", static_cast<std::uint32_t>(o.session_.profiles().currentSlot() + 1));
  if (r >= 0) r = sd_bus_message_open_container(reply, 'a', "s");
  for (const auto& note : notes) {
    if (r >= 0) r = sd_bus_message_append(reply, "s", note.c_str());
  }
  if (r >= 0) r = sd_bus_message_close_container(reply);
  if (r >= 0) r = sd_bus_send(nullptr, reply, nullptr);
  sd_bus_message_unref(reply);
  return r;
}

// The caller opens the file and passes its descriptor together with its name. The name only
// appears in the message texts. A successful import is saved before the success text is sent back.
int FolderOwner::ImportProfile(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  FolderOwner& o = Of(userdata);
  o.Log("ImportProfile");
  int fd = -1;
  const char* name = nullptr;
  sd_bus_message_read(m, "hs", &fd, &name);
  const Result<std::string> done = o.session_.ImportProfile(FileRef(fd, name));
  if (!done) return sd_bus_error_set(error, bus::kErrorBadFile, done.error().reason.c_str());
  if (!o.session_.profiles().SaveAfterWrite()) return sd_bus_error_set(error, bus::kErrorFailed, "not saved");
  return sd_bus_reply_method_return(m, "s", done->c_str());
}

// When failExports is set, four bytes go into the caller's descriptor before BadFile is returned.
// AFailedExportLeavesTheTargetAsItWas then checks that the target still holds its earlier content
// and that nothing extra remains beside it.
int FolderOwner::Export(sd_bus_message* m, sd_bus_error* error, int fd, const std::string& name,
                        const std::function<Result<std::string>(const FileRef& file)>& write) {
  if (setup_.failExports) {
    if (::write(fd, "part", 4) != 4) return -errno;
    return sd_bus_error_set(error, bus::kErrorBadFile, (name + " export failed! (No space left on device)").c_str());
  }
  const Result<std::string> done = write(FileRef(fd, name));
  if (!done) {
    // EINVAL marks an out-of-range request, such as the missing macro 0x0300FFFF, and becomes
    // InvalidArgs. Every other failure becomes BadFile.
    const bool range = done.error().error == EINVAL;
    return sd_bus_error_set(error, range ? SD_BUS_ERROR_INVALID_ARGS : bus::kErrorBadFile, done.error().reason.c_str());
  }
  return sd_bus_reply_method_return(m, "s", done->c_str());
}

int FolderOwner::ExportProfile(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  FolderOwner& o = Of(userdata);
  o.Log("ExportProfile");
  int fd = -1;
  const char* name = nullptr;
  sd_bus_message_read(m, "hs", &fd, &name);
  // The lambda captures o by reference. That is fine because Export calls it before returning.
  return o.Export(m, error, fd, name, [&](const FileRef& file) { return o.session_.ExportProfile(file); });
}

int FolderOwner::ImportMacro(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  FolderOwner& o = Of(userdata);
  o.Log("ImportMacro");
  int fd = -1;
  const char* name = nullptr;
  sd_bus_message_read(m, "hs", &fd, &name);
  const auto done = o.session_.ImportMacro(FileRef(fd, name));
  if (!done) return sd_bus_error_set(error, bus::kErrorBadFile, done.error().reason.c_str());
  // Replies with the session's message and the macro's group as an int32, matching the "si" output
  // signature.
  return sd_bus_reply_method_return(m, "si", done->message.c_str(), done->group);
}

int FolderOwner::ExportMacro(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  FolderOwner& o = Of(userdata);
  o.Log("ExportMacro");
  std::uint32_t id = 0;
  int fd = -1;
  const char* name = nullptr;
  // The id arrives as unsigned and is cast to int32. For example, 0x03001234 stays 0x03001234.
  sd_bus_message_read(m, "uhs", &id, &fd, &name);
  return o.Export(m, error, fd, name,
                  [&](const FileRef& file) { return o.session_.ExportMacro(static_cast<std::int32_t>(id), file); });
}

// The "uayayai" reply carries the 1-based current slot, the raw bytes of the current
// ProfileConfig, the raw bytes of the whole ProfileStore, and the button-macro table as int32s.
// append_array takes its size in bytes, hence sizeof table.
int FolderOwner::GetProfileState(sd_bus_message* m, void* userdata, sd_bus_error*) {
  FolderOwner& o = Of(userdata);
  o.Log("GetProfileState");
  const ProfileState& p = o.session_.profiles();
  const auto& table = p.buttonMacroTable();
  sd_bus_message* reply = nullptr;
  int r = sd_bus_message_new_method_return(m, &reply);
  if (r >= 0) r = sd_bus_message_append(reply, "u", static_cast<std::uint32_t>(p.currentSlot() + 1));
  if (r >= 0) r = sd_bus_message_append_array(reply, 'y', &p.current(), sizeof(ProfileConfig));
  if (r >= 0) r = sd_bus_message_append_array(reply, 'y', &p.store(), sizeof(ProfileStore));
  if (r >= 0) r = sd_bus_message_append_array(reply, 'i', table.data(), sizeof table);
  if (r >= 0) r = sd_bus_send(nullptr, reply, nullptr);
  sd_bus_message_unref(reply);
  return r;
}

int FolderOwner::GetMacroLibrary(sd_bus_message* m, void* userdata, sd_bus_error*) {
  FolderOwner& o = Of(userdata);
  o.Log("GetMacroLibrary");
  // Sends MacroLibrary::kFileSize bytes read from the address of slot 0.
  return ReplyBytes(m, &o.session_.macros().slot(0), MacroLibrary::kFileSize);
}

int FolderOwner::GetStatistics(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  FolderOwner& o = Of(userdata);
  o.Log("GetStatistics");
  // Statistics are read from the session on every call, so a reset made earlier on the same owner
  // is seen.
  const Result<StatisticsRecord> record = o.session_.ReadStatistics();
  if (!record) return sd_bus_error_set(error, bus::kErrorFailed, record.error().reason.c_str());
  return ReplyBytes(m, &*record, sizeof(StatisticsRecord));
}

int FolderOwner::ResetStatistics(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  FolderOwner& o = Of(userdata);
  o.Log("ResetStatistics");
  if (const Status done = o.session_.ResetStatistics(); !done) {
    return sd_bus_error_set(error, bus::kErrorFailed, done.error().reason.c_str());
  }
  return sd_bus_reply_method_return(m, "");
}

// Opens the mouse on first use. The bool says whether the device answered (nonzero), and the int
// carries the version it gave.
int FolderOwner::GetFirmwareVersion(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  FolderOwner& o = Of(userdata);
  o.Log("GetFirmwareVersion");
  if (o.setup_.noMouse || (!o.session_.IsOpen() && !o.session_.Open(DriverSession::kStartRetries))) {
    return sd_bus_error_set(error, bus::kErrorNoMouse, "the mouse is not connected");
  }
  int version = 0;
  const int answered = o.session_.device().GetFirmwareVersion(&version);
  return sd_bus_reply_method_return(m, "bi", answered != 0, version);
}

int FolderOwner::ListInterfaces(sd_bus_message* m, void* userdata, sd_bus_error*) {
  FolderOwner& o = Of(userdata);
  o.Log("ListInterfaces");
  // Interfaces are listed even when opening fails. The trailing bool tells the caller whether the
  // mouse opened.
  const bool opened = o.session_.IsOpen() || o.session_.Open(DriverSession::kStartRetries);
  sd_bus_message* reply = nullptr;
  int r = sd_bus_message_new_method_return(m, &reply);
  if (r >= 0) r = sd_bus_message_open_container(reply, 'a', "(ssss)");
  for (const auto& row : o.session_.Interfaces()) {
    if (r >= 0) {
      r = sd_bus_message_append(reply, "(ssss)", row.path.c_str(), row.reportId.c_str(), row.reportLength.c_str(),
                                row.note.c_str());
    }
  }
  if (r >= 0) r = sd_bus_message_close_container(reply);
  if (r >= 0) r = sd_bus_message_append(reply, "b", opened);
  if (r >= 0) r = sd_bus_send(nullptr, reply, nullptr);
  sd_bus_message_unref(reply);
  return r;
}

int FolderOwner::ListRules(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  FolderOwner& o = Of(userdata);
  o.Log("ListRules");
  // The rules file is loaded on every call rather than kept in memory, so edits saved by EditRules
  // show up in the next listing. Slots are sent 1-based.
  const auto rules = ProgramRules::Load(ProgramRules::PathIn(o.setup_.dataFolder));
  if (!rules) return sd_bus_error_set(error, bus::kErrorBadFile, rules.error().reason.c_str());
  sd_bus_message* reply = nullptr;
  int r = sd_bus_message_new_method_return(m, &reply);
  if (r >= 0) r = sd_bus_message_open_container(reply, 'a', "(su)");
  for (const ProgramRule& rule : rules->rules()) {
    if (r >= 0)
      r = sd_bus_message_append(reply, "(su)", rule.program.c_str(), static_cast<std::uint32_t>(rule.slot + 1));
  }
  if (r >= 0) r = sd_bus_message_close_container(reply);
  if (r >= 0)
    r = sd_bus_message_append(reply, "bu", rules->enabled(), static_cast<std::uint32_t>(rules->defaultSlot() + 1));
  if (r >= 0) r = sd_bus_send(nullptr, reply, nullptr);
  sd_bus_message_unref(reply);
  return r;
}

// The four edits of the rules, as the program makes them: load, edit, save.
int FolderOwner::EditRules(sd_bus_message* m, void* userdata, sd_bus_error* error) {
  FolderOwner& o = Of(userdata);
  // The member is copied to std::string so the == comparisons below compare text, not pointers.
  // The last branch handles SetRulesEnabled.
  const std::string member = sd_bus_message_get_member(m);
  o.Log(member.c_str());
  const std::string path = ProgramRules::PathIn(o.setup_.dataFolder);
  auto rules = ProgramRules::Load(path);
  if (!rules) return sd_bus_error_set(error, bus::kErrorBadFile, rules.error().reason.c_str());
  const char* program = nullptr;
  std::uint32_t profile = 0;
  int on = 0;
  Status edited;
  if (member == bus::kMethodSetRule) {
    sd_bus_message_read(m, "su", &program, &profile);
    // The bus profile is 1-based, and Set takes it minus one. For example, "lutris 5" calls
    // Set("lutris", 4).
    edited = rules.value().Set(program, static_cast<int>(profile) - 1);
  } else if (member == bus::kMethodRemoveRule) {
    sd_bus_message_read(m, "s", &program);
    // A missing rule, such as the second "rules remove lutris" case, becomes a failure named after
    // the program.
    if (!rules.value().Remove(program)) edited = Failure{std::string("no rule for ") + program};
  } else if (member == bus::kMethodSetDefaultProfile) {
    sd_bus_message_read(m, "u", &profile);
    edited = rules.value().SetDefaultSlot(static_cast<int>(profile) - 1);
  } else {
    sd_bus_message_read(m, "b", &on);
    rules.value().SetEnabled(on != 0);
  }
  // Edit failures, such as the "#lutris" name, become InvalidArgs. Only an edit that succeeds is
  // saved.
  if (!edited) return sd_bus_error_set(error, SD_BUS_ERROR_INVALID_ARGS, edited.error().reason.c_str());
  if (const Status saved = rules->Save(path); !saved) {
    return sd_bus_error_set(error, bus::kErrorBadFile, saved.error().reason.c_str());
  }
  return sd_bus_reply_method_return(m, "");
}

// Model is always "NULL". Busy and any name not matched here get false. Property reads are never
// logged.
int FolderOwner::Property(sd_bus*, const char*, const char*, const char* property, sd_bus_message* reply,
                          void* userdata, sd_bus_error*) {
  FolderOwner& o = Of(userdata);
  const std::string name = property;
  if (name == bus::kPropertyModel) return sd_bus_message_append(reply, "s", "NULL");
  if (name == bus::kPropertyDataFolder) return sd_bus_message_append(reply, "s", o.setup_.dataFolder.c_str());
  if (name == bus::kPropertyCurrentProfile) {
    return sd_bus_message_append(reply, "u", static_cast<std::uint32_t>(o.session_.profiles().currentSlot() + 1));
  }
  if (name == bus::kPropertyEmulated) return sd_bus_message_append(reply, "b", o.setup_.emulated);
  if (name == bus::kPropertyConnected) return sd_bus_message_append(reply, "b", o.session_.IsOpen());
  return sd_bus_message_append(reply, "b", false);
}

// SetRule, RemoveRule, SetDefaultProfile and SetRulesEnabled all share EditRules, which tells them
// apart by member name.
const sd_bus_vtable FolderOwner::kVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD(bus::kMethodApply, "u", "uas", FolderOwner::Apply, 0),
    SD_BUS_METHOD(bus::kMethodImportProfile, "hs", "s", FolderOwner::ImportProfile, 0),
    SD_BUS_METHOD(bus::kMethodExportProfile, "hs", "s", FolderOwner::ExportProfile, 0),
    SD_BUS_METHOD(bus::kMethodImportMacro, "hs", "si", FolderOwner::ImportMacro, 0),
    SD_BUS_METHOD(bus::kMethodExportMacro, "uhs", "s", FolderOwner::ExportMacro, 0),
    SD_BUS_METHOD(bus::kMethodGetProfileState, "", "uayayai", FolderOwner::GetProfileState, 0),
    SD_BUS_METHOD(bus::kMethodGetMacroLibrary, "", "ay", FolderOwner::GetMacroLibrary, 0),
    SD_BUS_METHOD(bus::kMethodGetStatistics, "", "ay", FolderOwner::GetStatistics, 0),
    SD_BUS_METHOD(bus::kMethodResetStatistics, "", "", FolderOwner::ResetStatistics, 0),
    SD_BUS_METHOD(bus::kMethodGetFirmwareVersion, "", "bi", FolderOwner::GetFirmwareVersion, 0),
    SD_BUS_METHOD(bus::kMethodListInterfaces, "", "a(ssss)b", FolderOwner::ListInterfaces, 0),
    SD_BUS_METHOD(bus::kMethodListRules, "", "a(su)bu", FolderOwner::ListRules, 0),
    SD_BUS_METHOD(bus::kMethodSetRule, "su", "", FolderOwner::EditRules, 0),
    SD_BUS_METHOD(bus::kMethodRemoveRule, "s", "", FolderOwner::EditRules, 0),
    SD_BUS_METHOD(bus::kMethodSetDefaultProfile, "u", "", FolderOwner::EditRules, 0),
    SD_BUS_METHOD(bus::kMethodSetRulesEnabled, "b", "", FolderOwner::EditRules, 0),
    SD_BUS_PROPERTY(bus::kPropertyModel, "s", FolderOwner::Property, 0, 0),
    SD_BUS_PROPERTY(bus::kPropertyConnected, "b", FolderOwner::Property, 0, 0),
    SD_BUS_PROPERTY(bus::kPropertyCurrentProfile, "u", FolderOwner::Property, 0, 0),
    SD_BUS_PROPERTY(bus::kPropertyBusy, "b", FolderOwner::Property, 0, 0),
    SD_BUS_PROPERTY(bus::kPropertyEmulated, "b", FolderOwner::Property, 0, 0),
    SD_BUS_PROPERTY(bus::kPropertyDataFolder, "s", FolderOwner::Property, 0, 0),
    SD_BUS_SIGNAL(bus::kSignalApplyProgress, "u", 0),
    SD_BUS_VTABLE_END,
};

void FolderOwner::Serve(int readyFd) {
  test::ServeStandIn(kVtable, this, readyFd);
}

// Every file under `folder` with its permissions and bytes.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
  std::map<std::string, std::string> files;
  if (!fs::exists(folder)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    const auto mode = static_cast<unsigned>(entry.status().permissions());
    files[fs::relative(entry.path(), folder).string()] = std::to_string(mode) + ":" + test::ReadFile(entry.path());
  }
  return files;
}

class RoutedCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without a private bus address the owner could not take its name, so the test stops here.
    ASSERT_FALSE(bus_.address().empty());
    MakeFixture();
  }

  void TearDown() override { StopOwner(); }

  std::string Home() const { return dir_ / "home"; }
  // Has the same relative layout as the fixture folder, so after Restore it holds the fixture's
  // files.
  std::string Folder() const { return dir_ / "home/ORBEKO/7316"; }

  // A data folder with five profiles (the third current, running a macro), a library of one macro and
  // counted usage.
  void MakeFixture() {
    const std::string folder = dir_ / "fixture/ORBEKO/7316";
    fs::create_directories(folder + "/Profile");
    test::RecordingNotifier notifier;
    auto store = std::make_unique<ProfileStore>();
    // Zeroes the whole store, so slots and fields not set below read as 0.
    std::memset(store.get(), 0, sizeof(ProfileStore));
    for (int i = 0; i < 5; ++i) {
      auto profile = std::make_unique<ProfileConfig>();
      FillDefaultProfile(*profile);
      // Gives slots 0 to 4 first DPI levels of 400, 800, 1200, 1600 and 2000, so the profiles can
      // be told apart.
      profile->dpiLevels[0] = 400 * (i + 1);
      ASSERT_TRUE(WriteFileAtomic(ProfileState::ProfilePathIn(folder, i), profile.get(), sizeof(ProfileConfig)));
      store->slots[i].slotMagic = kSlotMagic;
    }
    // Index 2 is the third profile. It is made active, and its button 3 runs kGrenade.
    store->slots[2].active = 1;
    store->slots[2].buttonMacroIds[3] = kGrenade;
    ASSERT_TRUE(WriteFileAtomic(ProfileState::StorePathIn(folder), store.get(), sizeof(ProfileStore)));
    MacroLibrary macros(folder, notifier);
    macros.LoadMacroLibrary();
    const MacroRecord grenade = test::SampleMacro(kGrenade, "Grenade");
    ASSERT_TRUE(macros.StoreMacroRecord(&grenade));
    const StatisticsRecord counted{60000, 12, 40000, 7, 3, 123456};
    ASSERT_EQ(SaveStatisticsFile(folder + "/" + kStatisticsFileName, counted), 0);
    ProgramRules rules;
    rules.SetEnabled(true);
    // Set takes 0-based slots, so the listing shows supertuxkart on profile 3 and steam on profile
    // 2.
    ASSERT_TRUE(rules.Set("/usr/games/supertuxkart", 2));
    ASSERT_TRUE(rules.Set("steam", 1));
    ASSERT_TRUE(rules.Save(ProgramRules::PathIn(folder)));

    // Files to import: another profile, a macro not in the library.
    auto other = std::make_unique<ProfileConfig>();
    FillDefaultProfile(*other);
    // Differs from the default in sensorHeight and the second DPI level, so its import changes the
    // stored profile.
    other->sensorHeight = 2;
    other->dpiLevels[1] = 3200;
    test::WriteFile(dir_ / "other.cfg", std::string(reinterpret_cast<const char*>(other.get()), sizeof(ProfileConfig)));
    const MacroRecord reload = test::SampleMacro(kReload, "Reload", 4);
    test::WriteFile(dir_ / "reload.mcr", std::string(reinterpret_cast<const char*>(&reload), sizeof reload));
    // A copy of the macro already in the library, for the "already there" import case.
    test::WriteFile(dir_ / "grenade.mcr", std::string(reinterpret_cast<const char*>(&grenade), sizeof grenade));
  }

  // The home as the fixture has it, with nothing exported yet.
  void Restore() {
    // Both runs of a case start from identical homes and an empty out folder.
    fs::remove_all(Home());
    fs::remove_all(dir_ / "out");
    fs::create_directories(dir_ / "out");
    fs::copy(dir_ / "fixture", Home(), fs::copy_options::recursive);
  }

  void StartOwner(OwnerSetup setup) {
    // The call log starts empty for each owner, so Calls() shows only that owner's calls.
    setup.callLog = dir_ / "calls";
    test::WriteFile(setup.callLog, "");
    // The bus address only has to be set while the owner is started.
    test::ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", bus_.address());
    // FolderOwner copies `setup` into itself, and Serve never returns.
    owner_ = test::StartStandIn([&setup](int readyFd) { FolderOwner(setup).Serve(readyFd); });
    ASSERT_GT(owner_, 0) << "the stand-in did not take the name";
  }

  void StartOwnerOnTheFolder(bool failExports = false, bool endOnApply = false) {
    OwnerSetup setup;
    setup.dataFolder = Folder();
    setup.failExports = failExports;
    setup.endOnApply = endOnApply;
    StartOwner(setup);
  }

  void StopOwner() {
    // Calling this again is a no-op, since owner_ is reset after the kill. That is why TearDown
    // may call it after a test already has.
    if (owner_ <= 0) return;
    ::kill(owner_, SIGKILL);
    ::waitpid(owner_, nullptr, 0);
    owner_ = -1;
  }

  std::string Calls() const { return test::ReadFile(dir_ / "calls"); }

  test::ProgramRun Ctl(std::vector<std::string> args) {
    args.insert(args.begin(), ORBEKO_CTL);
    // Each run uses the private bus and XDG_DATA_HOME=Home(), never the user's own.
    return test::RunProgram(args, {{"DBUS_SESSION_BUS_ADDRESS", bus_.address()}, {"XDG_DATA_HOME", Home()}});
  }

  test::TempDir dir_;
  test::PrivateSessionBus bus_;
  pid_t owner_ = -1;
};

// Each case runs twice from the same restored home: first alone with no owner running, then routed
// through an owner on the same folder. Status, both streams, the data folder and the exports must
// match. The call log must name exactly the one member the routed run used.
TEST_F(RoutedCommandsTest, ThroughTheRunningProgramCommandsPrintAndDoWhatTheyDoAlone) {
  const std::string out = dir_ / "out/exported";
  struct Case {
    std::vector<std::string> args;
    const char* asked;  // the owner's member the routed run calls; null: the owner is not asked at all
  };
  const Case cases[] = {
      {{"profile", "show"}, "GetProfileState"},
      {{"profile", "export", out}, "ExportProfile"},
      {{"profile", "import", dir_ / "other.cfg"}, "ImportProfile"},
      {{"macro", "list"}, "GetMacroLibrary"},
      {{"macro", "export", "0x03001234", out}, "ExportMacro"},
      {{"macro", "export", "0x0300FFFF", out}, "ExportMacro"},  // no such macro: the owner's range error
      {{"macro", "import", dir_ / "reload.mcr"}, "ImportMacro"},
      {{"macro", "import", dir_ / "grenade.mcr"}, "ImportMacro"},  // already there
      {{"stats"}, "GetStatistics"},
      {{"stats", "--reset"}, "ResetStatistics"},
      {{"version"}, "GetFirmwareVersion"},
      {{"firmware", "check", "--offline"}, "GetFirmwareVersion"},
      {{"list"}, "ListInterfaces"},
      {{"apply"}, "Apply"},
      {{"apply", "--slot", "5"}, "Apply"},
      {{"rules", "list"}, "ListRules"},
      {{"rules", "add", "Steam", "4"}, "SetRule"},
      {{"rules", "add", "lutris", "5"}, "SetRule"},
      {{"rules", "add", "#lutris", "5"}, "SetRule"},  // a name the file cannot hold: the owner's range error
      {{"rules", "remove", "/usr/games/supertuxkart"}, "RemoveRule"},
      {{"rules", "remove", "lutris"}, "RemoveRule"},  // no rule
      {{"rules", "default", "3"}, "SetDefaultProfile"},
      {{"rules", "off"}, "SetRulesEnabled"},
      {{"rules", "add", "lutris", "6"}, nullptr},  // a usage error, said here
      // Files this user cannot open: said here as alone, and the owner never sees them.
      {{"profile", "import", dir_ / "missing.cfg"}, nullptr},
      {{"macro", "import", dir_.path()}, nullptr},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "--emulate");
    std::string what;
    for (const auto& a : c.args) what += a + " ";

    Restore();
    // No owner is running here, because the previous iteration ended with StopOwner.
    const test::ProgramRun alone = Ctl(args);
    const auto aloneFiles = Snapshot(Home());
    const auto aloneOut = Snapshot(dir_ / "out");

    Restore();
    StartOwnerOnTheFolder();
    const test::ProgramRun routed = Ctl(args);
    StopOwner();
    // A null `asked` means an empty log: the owner was not called at all.
    EXPECT_EQ(Calls(), c.asked ? std::string(c.asked) + "\n" : "") << what;

    EXPECT_EQ(routed.status, alone.status) << what << alone.err;
    EXPECT_EQ(routed.out, alone.out) << what;
    EXPECT_EQ(routed.err, alone.err) << what;
    // Routed mutations such as imports, resets and rule edits must leave the same files, with the
    // same permissions, as working alone.
    EXPECT_TRUE(Snapshot(Home()) == aloneFiles) << what << "left the data folder otherwise";
    EXPECT_TRUE(Snapshot(dir_ / "out") == aloneOut) << what << "exported otherwise";
  }
}

TEST_F(RoutedCommandsTest, AFailedExportLeavesTheTargetAsItWas) {
  Restore();
  const std::string target = dir_ / "out/kept.cfg";
  test::WriteFile(target, "an earlier export");
  StartOwnerOnTheFolder(/*failExports=*/true);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--emulate", "profile", "export", target},
        std::vector<std::string>{"--emulate", "macro", "export", "0x03001234", target}}) {
    // Both profile and macro exports go through the failing Export path.
    const test::ProgramRun run = Ctl(args);
    EXPECT_EQ(run.status, 1) << args[2];
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "orbeko-ctl: " + target + " export failed! (No space left on device)\n");
    EXPECT_EQ(test::ReadFile(target), "an earlier export");
    // Only kept.cfg may remain in out.
    EXPECT_EQ(Snapshot(dir_ / "out").size(), 1u) << "a temporary was left beside the target";
  }
}

TEST_F(RoutedCommandsTest, AnOwnerThatEndsMidApplyIsReported) {
  Restore();
  StartOwnerOnTheFolder(false, /*endOnApply=*/true);
  // The pid is captured now because the expected message names it.
  const pid_t pid = owner_;
  const test::ProgramRun run = Ctl({"--emulate", "apply", "--slot", "2"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "progress 7%\norbeko-ctl: orbeko-driver (pid " + std::to_string(pid) + ") ended before it answered\n");
}

TEST_F(RoutedCommandsTest, AMouseTheOwnerDoesNotHaveIsSaidInThisToolsWords) {
  Restore();
  OwnerSetup away;
  away.dataFolder = Folder();
  away.noMouse = true;
  StartOwner(away);
  for (const char* command : {"version", "apply"}) {
    const test::ProgramRun run = Ctl({"--emulate", command});
    EXPECT_EQ(run.status, 1) << command;
    // Both the version and the apply path map the owner's NoMouse error to the same line in this
    // tool's words.
    EXPECT_EQ(run.err, "orbeko-ctl: no Orbeko mouse (3a5c:7316) found\n") << command;
  }
}

TEST_F(RoutedCommandsTest, AnOwnerOfAnotherDataFolderLeavesTheFolderAloneButKeepsItsMouse) {
  Restore();
  const test::ProgramRun alone = Ctl({"stats"});
  OwnerSetup elsewhere;
  elsewhere.dataFolder = dir_ / "elsewhere/ORBEKO/7316";
  // The owner claims a real mouse on a folder that is not this home's, so the tests below separate
  // reading commands from mouse commands.
  elsewhere.emulated = false;
  StartOwner(elsewhere);
  const std::string running = "orbeko-driver is running (pid " + std::to_string(owner_) + ")";

  const test::ProgramRun stats = Ctl({"stats"});
  EXPECT_EQ(stats.status, 0);
  // stats does not involve the mouse, so it works alone and prints what it printed before the
  // owner started.
  EXPECT_EQ(stats.out, alone.out);
  const test::ProgramRun version = Ctl({"version"});
  EXPECT_EQ(version.status, 1);
  EXPECT_EQ(version.out, "");
  EXPECT_EQ(version.err, "orbeko-ctl: orbeko-driver (pid " + std::to_string(owner_) +
                             ") holds the mouse with another data folder (" + (dir_ / "elsewhere/ORBEKO/7316") +
                             "): quit it, or run this command with its data folder\n");
  // The emulated mouse is this command line's own.
  const test::ProgramRun emulated = Ctl({"--emulate", "version"});
  EXPECT_EQ(emulated.status, 0);
  EXPECT_EQ(emulated.out, "V 0.1.5\n");
  // An empty log proves that none of the three commands above called the owner.
  EXPECT_EQ(Calls(), "");

  // The owner's properties, as status prints them. Model "NULL" prints as "not chosen yet",
  // Connected is false, the current profile is slot 0 + 1, and the data folder is the owner's.
  const std::string state =
      "model:            not chosen yet\n"
      "mouse:            not connected\n"
      "current profile:  1\n"
      "busy:             no\n"
      "data folder:      " +
      (dir_ / "elsewhere/ORBEKO/7316") + "\n";
  EXPECT_EQ(Ctl({"status"}).out, running +
                                     " with another data folder: commands work alone, but those that use the mouse "
                                     "are refused while it holds it\n" +
                                     state);
  EXPECT_EQ(Ctl({"--emulate", "status"}).out,
            running + " on the real mouse, this command line on the emulated one: commands work alone\n" + state);
}

TEST_F(RoutedCommandsTest, ARoutedCommandLeavesTracingAndSweepingToTheOwner) {
  Restore();
  // The temporary of a save whose process died; the owner's own saves look the same while they run.
  const pid_t gone = ::fork();
  // _exit skips the test framework's exit handlers in the child.
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  const std::string stale = Folder() + "/Sts.cfg.tmp-" + std::to_string(gone) + "-abcdef";
  test::WriteFile(stale, "half");

  StartOwnerOnTheFolder();
  const test::ProgramRun run = Ctl({"--emulate", "--trace-hid", "version"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "V 0.1.5\n");
  EXPECT_EQ(run.err,
            "orbeko-ctl: the HID trace of this command is in orbeko-driver's own (its --trace-hid), not here\n");
  EXPECT_EQ(Ctl({"--emulate", "stats"}).status, 0);
  // While the owner runs, the routed stats must leave the temporary alone.
  EXPECT_TRUE(fs::exists(stale));

  StopOwner();
  // Without an owner, the command traces its own HID traffic.
  EXPECT_NE(test::TraceLines(Ctl({"--emulate", "--trace-hid", "version"}).err), "");
  EXPECT_EQ(Ctl({"--emulate", "stats"}).status, 0);
  // Working alone, the command removes the leftover temporary.
  EXPECT_FALSE(fs::exists(stale));
}

}  // namespace
}  // namespace orbeko
