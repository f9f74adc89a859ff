/*
 * Talks to the running driver program over the session bus with sd-bus functions looked up from
 * libsystemd at the first Connect. FindOwner turns the well-known name into the owner's unique
 * connection name plus the pid and uid the bus reports for it, and caches it; Target reuses that
 * cache and refuses another user's owner. Every method call goes through Call to the cached unique
 * name, except Apply, which sends asynchronously and pumps the connection so progress signals
 * arrive before the reply. FailureOf rewords bus errors to say whether the connection dropped or
 * the program ended. Sd() may only be used once Connect has loaded the library.
 */
#include "cli/DriverBusClient.h"

#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/SharedLibrary.h"
#include "session/BusNames.h"

namespace orbeko::ctl {

namespace {

// sd-bus, loaded at the first connection: a command that finds no session bus, or nobody holding the
// driver's name on it (BusProbe.h), never loads libsystemd and the libraries it stands on.
struct SdBusCalls {
  // decltype gives each pointer the exact type of the sd-bus declaration, so every call through it
  // is checked against the header's signature.
  decltype(&::sd_bus_call) call;
  decltype(&::sd_bus_call_async) call_async;
  decltype(&::sd_bus_call_method) call_method;
  decltype(&::sd_bus_error_copy) error_copy;
  decltype(&::sd_bus_error_free) error_free;
  decltype(&::sd_bus_error_get_errno) error_get_errno;
  decltype(&::sd_bus_flush_close_unref) flush_close_unref;
  decltype(&::sd_bus_is_open) is_open;
  decltype(&::sd_bus_match_signal) match_signal;
  decltype(&::sd_bus_message_append) message_append;
  decltype(&::sd_bus_message_enter_container) message_enter_container;
  decltype(&::sd_bus_message_exit_container) message_exit_container;
  decltype(&::sd_bus_message_get_error) message_get_error;
  decltype(&::sd_bus_message_is_method_error) message_is_method_error;
  decltype(&::sd_bus_message_new_method_call) message_new_method_call;
  decltype(&::sd_bus_message_read) message_read;
  decltype(&::sd_bus_message_read_array) message_read_array;
  decltype(&::sd_bus_message_ref) message_ref;
  decltype(&::sd_bus_message_skip) message_skip;
  decltype(&::sd_bus_message_unref) message_unref;
  decltype(&::sd_bus_open_user) open_user;
  decltype(&::sd_bus_process) process;
  decltype(&::sd_bus_slot_unref) slot_unref;
  decltype(&::sd_bus_wait) wait;
};

const Result<SdBusCalls>& LoadedSdBus() {
  // A function-local static: the load runs once, on first use, and its outcome, success or
  // failure, is kept for the rest of the process, so a failed load is not retried.
  static const Result<SdBusCalls> calls = []() -> Result<SdBusCalls> {
    SdBusCalls c{};
    SharedLibrary sd("libsystemd.so.0");
    sd.Bind(c.call, "sd_bus_call");
    sd.Bind(c.call_async, "sd_bus_call_async");
    sd.Bind(c.call_method, "sd_bus_call_method");
    sd.Bind(c.error_copy, "sd_bus_error_copy");
    sd.Bind(c.error_free, "sd_bus_error_free");
    sd.Bind(c.error_get_errno, "sd_bus_error_get_errno");
    sd.Bind(c.flush_close_unref, "sd_bus_flush_close_unref");
    sd.Bind(c.is_open, "sd_bus_is_open");
    sd.Bind(c.match_signal, "sd_bus_match_signal");
    sd.Bind(c.message_append, "sd_bus_message_append");
    sd.Bind(c.message_enter_container, "sd_bus_message_enter_container");
    sd.Bind(c.message_exit_container, "sd_bus_message_exit_container");
    sd.Bind(c.message_get_error, "sd_bus_message_get_error");
    sd.Bind(c.message_is_method_error, "sd_bus_message_is_method_error");
    sd.Bind(c.message_new_method_call, "sd_bus_message_new_method_call");
    sd.Bind(c.message_read, "sd_bus_message_read");
    sd.Bind(c.message_read_array, "sd_bus_message_read_array");
    sd.Bind(c.message_ref, "sd_bus_message_ref");
    sd.Bind(c.message_skip, "sd_bus_message_skip");
    sd.Bind(c.message_unref, "sd_bus_message_unref");
    sd.Bind(c.open_user, "sd_bus_open_user");
    sd.Bind(c.process, "sd_bus_process");
    sd.Bind(c.slot_unref, "sd_bus_slot_unref");
    sd.Bind(c.wait, "sd_bus_wait");
    // The status is checked once after all the binds; its error becomes the cached failure that
    // Connect reports.
    if (!sd.status()) return sd.status().error();
    return c;
  }();
  return calls;
}

// Only after Connect has loaded it: every other call has a connection.
const SdBusCalls& Sd() {
  // value() on a failed load would not hold a call table, which is why only code behind a
  // successful Connect may call this.
  return LoadedSdBus().value();
}

constexpr char kDBusName[] = "org.freedesktop.DBus";
constexpr char kDBusPath[] = "/org/freedesktop/DBus";
constexpr char kPropertiesInterface[] = "org.freedesktop.DBus.Properties";
constexpr char kNoReply[] = "org.freedesktop.DBus.Error.NoReply";
constexpr char kServiceUnknown[] = "org.freedesktop.DBus.Error.ServiceUnknown";
constexpr char kNameHasNoOwner[] = "org.freedesktop.DBus.Error.NameHasNoOwner";
constexpr char kDisconnected[] = "org.freedesktop.DBus.Error.Disconnected";

// An apply may first wait for the mouse to open, then writes the whole profile: far longer than the bus's
// usual 25 seconds, but not for ever.
constexpr std::uint64_t kApplyTimeoutUsec = 120ull * 1000 * 1000;

// A null name, as on an error sd-bus did not name, never matches.
bool Is(const char* name, const char* what) {
  return name && std::strcmp(name, what) == 0;
}

// Frees an error filled by sd-bus.
struct ScopedError {
  // The value-initialized error is sd-bus's empty error, and freeing one that sd-bus never filled
  // does nothing.
  sd_bus_error error{};
  ~ScopedError() { Sd().error_free(&error); }
};

// The size sd-bus reports is in bytes: 12 bytes read as 'i' give 3 int32 values; the data points
// into the message and is copied out before the message is freed.
template <typename T>
Result<std::vector<T>> ReadArray(sd_bus_message* m, char type) {
  const void* data = nullptr;
  std::size_t size = 0;
  const int r = Sd().message_read_array(m, type, &data, &size);
  // sd-bus returns negative errno values; the failure stores the positive one.
  if (r < 0) return orbeko::Failure{std::strerror(-r), -r};
  const T* begin = static_cast<const T*>(data);
  return std::vector<T>(begin, begin + size / sizeof(T));
}

// message_read returns 0 at the end of the array, which ends the loop without an error and lets
// the container be closed.
Result<std::vector<std::string>> ReadStrings(sd_bus_message* m) {
  std::vector<std::string> strings;
  int r = Sd().message_enter_container(m, 'a', "s");
  const char* s = nullptr;
  while (r >= 0 && (r = Sd().message_read(m, "s", &s)) > 0) strings.emplace_back(s);
  if (r >= 0) r = Sd().message_exit_container(m);
  if (r < 0) return orbeko::Failure{std::strerror(-r), -r};
  return strings;
}

}  // namespace

// The bus-reported uid of the owner is compared with this process's real uid.
bool BusOwner::SameUser() const {
  return uid == ::getuid();
}

void DriverBusClient::MessageUnref::operator()(sd_bus_message* m) const {
  Sd().message_unref(m);
}

Result<std::unique_ptr<DriverBusClient>> DriverBusClient::Connect() {
  // The load is tried once per process; a missing library or symbol is reported with ENOENT.
  if (const auto& loaded = LoadedSdBus(); !loaded) {
    return orbeko::Failure{"no session bus client (" + loaded.error().reason + ")", ENOENT};
  }
  sd_bus* bus = nullptr;
  // sd_bus_open_user connects to the user's session bus, found from DBUS_SESSION_BUS_ADDRESS or
  // XDG_RUNTIME_DIR.
  const int r = Sd().open_user(&bus);
  if (r < 0) {
    // sd-bus says "No medium found" when it has no address to try.
    const std::string why =
        r == -ENOMEDIUM ? "neither DBUS_SESSION_BUS_ADDRESS nor XDG_RUNTIME_DIR is set" : std::strerror(-r);
    return orbeko::Failure{"no session bus (" + why + ")", -r};
  }
  // The new client owns the connection; the destructor releases it.
  return std::unique_ptr<DriverBusClient>(new DriverBusClient(bus));
}

DriverBusClient::~DriverBusClient() {
  // Flushing first sends any queued outgoing messages before the connection is closed.
  Sd().flush_close_unref(bus_);
}

Result<std::optional<BusOwner>> DriverBusClient::FindOwner() {
  ScopedError error;
  sd_bus_message* reply = nullptr;
  int r = Sd().call_method(bus_, kDBusName, kDBusPath, kDBusName, "GetNameOwner", &error.error, &reply, "s",
                           bus::kServiceName);
  // The reply is owned at once, so it is freed on every return path; it stays null when the call
  // failed.
  Message owned(reply);
  if (r < 0) {
    // NameHasNoOwner is the ordinary "not running" answer, returned as an empty optional rather
    // than a failure.
    if (Is(error.error.name, kNameHasNoOwner)) return std::optional<BusOwner>();
    return FailureOf(error.error.name, error.error.message, r);
  }
  const char* unique = nullptr;
  // unique points into the reply, which stays alive until the end of this function; it is copied
  // into uniqueName here and also used for the credential calls below.
  if ((r = Sd().message_read(reply, "s", &unique)) < 0) return BadReply("GetNameOwner", r);
  BusOwner owner;
  owner.uniqueName = unique;

  // The bus says who is behind the connection; the program cannot claim it.
  struct Credential {
    const char* member;
    std::uint32_t value;
  } credentials[] = {{"GetConnectionUnixProcessID", 0}, {"GetConnectionUnixUser", 0}};
  // The credentials are asked for the unique name just found, not the well-known name, so both
  // answers describe the same connection; entry 0 is the pid and entry 1 the uid, as read below.
  for (Credential& c : credentials) {
    ScopedError credsError;
    sd_bus_message* credsReply = nullptr;
    r = Sd().call_method(bus_, kDBusName, kDBusPath, kDBusName, c.member, &credsError.error, &credsReply, "s", unique);
    Message creds(credsReply);
    // It went away just now: nobody owns the name.
    if (r < 0 && Is(credsError.error.name, kNameHasNoOwner)) return std::optional<BusOwner>();
    if (r < 0) return FailureOf(credsError.error.name, credsError.error.message, r);
    if ((r = Sd().message_read(credsReply, "u", &c.value)) < 0) return BadReply(c.member, r);
  }
  owner.pid = static_cast<pid_t>(credentials[0].value);
  owner.uid = static_cast<uid_t>(credentials[1].value);
  // The cache is written only after all three answers arrived; every early return leaves any
  // earlier cache as it was.
  owner_ = owner;
  return std::optional<BusOwner>(owner);
}

// After the first lookup the cached owner is reused, so calls keep going to that unique connection
// and never to a later holder of the well-known name.
Result<BusOwner> DriverBusClient::Target() {
  if (!owner_) {
    const auto found = FindOwner();
    if (!found) return found.error();
    if (!found.value()) {
      // The ServiceUnknown name is attached so callers see the same error name as when the bus
      // itself finds nobody.
      return orbeko::Failure{std::string(bus::kOwnerProgram) + " is not running", 0, kServiceUnknown};
    }
  }
  // The user check runs on every call, cached owner or not.
  if (!owner_->SameUser()) {
    return orbeko::Failure{std::string(bus::kServiceName) + " is held by another user's program (pid " +
                               std::to_string(owner_->pid) + ", user " + std::to_string(owner_->uid) + ")",
                           EACCES, bus::kErrorNotAllowed};
  }
  return *owner_;
}

// The reason prefers sd-bus's message and falls back to the text of r; without a cached owner, as
// during FindOwner itself, the failure is returned unreworded.
orbeko::Failure DriverBusClient::FailureOf(const char* name, const char* message, int r) {
  orbeko::Failure failure{message && *message ? message : std::strerror(-r), -r, name ? name : ""};
  if (!owner_) return failure;
  // A negative is_open result counts as closed, as does zero.
  const bool lost = r == -ECONNRESET || r == -ENOTCONN || Is(name, kDisconnected) || Sd().is_open(bus_) <= 0;
  const bool unanswered = Is(name, kNoReply) || Is(name, kServiceUnknown) || Is(name, kNameHasNoOwner);
  if (lost) {
    failure.reason = "the session bus closed the connection before " + std::string(bus::kOwnerProgram) + " answered (" +
                     failure.reason + ")";
  } else if (unanswered) {
    // No reply also comes from a timeout: only a connection that is gone means the program ended.
    ScopedError error;
    sd_bus_message* reply = nullptr;
    // A unique name is never given to another connection, so NameHasNoOwner for it means the
    // owner's connection is gone.
    const int still = Sd().call_method(bus_, kDBusName, kDBusPath, kDBusName, "GetNameOwner", &error.error, &reply, "s",
                                       owner_->uniqueName.c_str());
    // The reply is only needed for its error; it is freed at once.
    Sd().message_unref(reply);
    // Any other outcome keeps the original reason, so a NoReply from a timeout on a still-present
    // owner is not reported as the program ending.
    if (still < 0 && Is(error.error.name, kNameHasNoOwner)) {
      failure.reason =
          std::string(bus::kOwnerProgram) + " (pid " + std::to_string(owner_->pid) + ") ended before it answered";
    }
  }
  return failure;
}

// r is a negative errno, as sd-bus returns it.
orbeko::Failure DriverBusClient::BadReply(const char* member, int r) const {
  return orbeko::Failure{std::string("unexpected answer to ") + member + ": " + std::strerror(-r), -r};
}

// An empty append adds no arguments; the call always goes to the cached owner's unique name and
// the driver's object path.
Result<DriverBusClient::Message> DriverBusClient::Call(const char* interface, const char* member,
                                                       const Append& append) {
  const auto target = Target();
  if (!target) return target.error();
  sd_bus_message* call = nullptr;
  int r = Sd().message_new_method_call(bus_, &call, target->uniqueName.c_str(), bus::kObjectPath, interface, member);
  Message owned(call);
  if (r >= 0 && append) r = append(call);
  // This one failure covers both building the message and appending its arguments.
  if (r < 0) return orbeko::Failure{std::string("cannot make the call ") + member + ": " + std::strerror(-r), -r};
  ScopedError error;
  sd_bus_message* reply = nullptr;
  // A timeout of 0 lets sd-bus use its default call timeout.
  r = Sd().call(bus_, call, 0, &error.error, &reply);
  if (r < 0) return FailureOf(error.error.name, error.error.message, r);
  return Message(reply);
}

// Unknown properties are skipped, so an owner offering more properties than these is still read.
Result<DriverState> DriverBusClient::ReadState() {
  auto reply = Call(kPropertiesInterface, "GetAll",
                    [](sd_bus_message* m) { return Sd().message_append(m, "s", bus::kInterface); });
  if (!reply) return reply.error();
  sd_bus_message* m = reply->get();
  DriverState state;
  int r = Sd().message_enter_container(m, 'a', "{sv}");
  // Entering a dict entry returns 0 once the array is exhausted, which ends the loop with r at 0
  // and lets the outer container close.
  while (r >= 0 && (r = Sd().message_enter_container(m, 'e', "sv")) > 0) {
    const char* name = nullptr;
    if ((r = Sd().message_read(m, "s", &name)) < 0) break;
    int flag = 0;
    if (Is(name, bus::kPropertyModel)) {
      const char* model = nullptr;
      // The string points into the reply; assigning it to the std::string copies it before the
      // reply is freed.
      r = Sd().message_read(m, "v", "s", &model);
      if (r >= 0) state.model = model;
    } else if (Is(name, bus::kPropertyDataFolder)) {
      const char* folder = nullptr;
      r = Sd().message_read(m, "v", "s", &folder);
      if (r >= 0) state.dataFolder = folder;
    } else if (Is(name, bus::kPropertyCurrentProfile)) {
      std::uint32_t profile = 0;
      r = Sd().message_read(m, "v", "u", &profile);
      state.currentProfile = profile;
    } else if (Is(name, bus::kPropertyConnected) || Is(name, bus::kPropertyBusy) || Is(name, bus::kPropertyEmulated)) {
      r = Sd().message_read(m, "v", "b", &flag);
      // The three booleans share one read; the destination is picked by the name a second time,
      // and 'b' is read into an int as sd-bus requires.
      bool& field = Is(name, bus::kPropertyConnected) ? state.connected
                    : Is(name, bus::kPropertyBusy)    ? state.busy
                                                      : state.emulated;
      field = flag != 0;
    } else {
      r = Sd().message_skip(m, "v");
    }
    if (r >= 0) r = Sd().message_exit_container(m);
  }
  if (r >= 0) r = Sd().message_exit_container(m);
  if (r < 0) return BadReply("GetAll", r);
  return state;
}

// The call is sent asynchronously so progress signals can be handled while the reply is awaited,
// and the signal match is set up before the call goes out so no early progress is missed.
Result<ApplyReport> DriverBusClient::Apply(unsigned slot, const std::function<void(int)>& progress) {
  const auto target = Target();
  if (!target) return target.error();

  struct Waiting {
    const std::function<void(int)>* progress;
    Message reply;
    ScopedError error;
    bool done = false;
  } waiting{&progress, nullptr, {}, false};

  // The progress signals come from the owner's connection before its reply, in order.
  sd_bus_slot* progressSlot = nullptr;
  int r = Sd().match_signal(
      bus_, &progressSlot, target->uniqueName.c_str(), bus::kObjectPath, bus::kInterface, bus::kSignalApplyProgress,
      [](sd_bus_message* m, void* userdata, sd_bus_error*) {
        auto* w = static_cast<Waiting*>(userdata);
        std::uint32_t percent = 0;
        // Progress is passed on only when a callback was given; a signal whose value cannot be
        // read is ignored.
        if (Sd().message_read(m, "u", &percent) > 0 && *w->progress) (*w->progress)(static_cast<int>(percent));
        return 0;
      },
      &waiting);
  if (r < 0) return orbeko::Failure{std::string("cannot follow the apply's progress: ") + std::strerror(-r), -r};

  sd_bus_message* call = nullptr;
  r = Sd().message_new_method_call(bus_, &call, target->uniqueName.c_str(), bus::kObjectPath, bus::kInterface,
                                   bus::kMethodApply);
  Message owned(call);
  if (r >= 0) r = Sd().message_append(call, "u", static_cast<std::uint32_t>(slot));
  sd_bus_slot* callSlot = nullptr;
  if (r >= 0) {
    r = Sd().call_async(
        bus_, &callSlot, call,
        [](sd_bus_message* m, void* userdata, sd_bus_error*) {
          auto* w = static_cast<Waiting*>(userdata);
          // The reply message is freed after the callback, so an error is copied out and a success
          // is kept by taking a reference.
          if (Sd().message_is_method_error(m, nullptr)) {
            Sd().error_copy(&w->error.error, Sd().message_get_error(m));
          } else {
            w->reply.reset(Sd().message_ref(m));
          }
          w->done = true;
          return 0;
        },
        &waiting, kApplyTimeoutUsec);
  }
  orbeko::Failure failure;
  if (r < 0) failure = orbeko::Failure{std::string("cannot ask for the apply: ") + std::strerror(-r), -r};
  // sd_bus_process handles one pending item per pass; when it has nothing, sd_bus_wait blocks
  // until the socket is ready; an interrupted wait is retried rather than failing.
  while (r >= 0 && !waiting.done) {
    r = Sd().process(bus_, nullptr);
    if (r == 0) r = Sd().wait(bus_, UINT64_MAX);
    if (r == -EINTR) r = 0;
    // A null name leaves FailureOf to tell a dropped connection from another errno.
    if (r < 0) failure = FailureOf(nullptr, nullptr, r);
  }
  // Releasing the slots removes both callbacks; unreffing a null slot does nothing.
  Sd().slot_unref(callSlot);
  Sd().slot_unref(progressSlot);
  // done is false only when the loop broke on an error, so failure has been set.
  if (!waiting.done) return failure;
  if (!waiting.reply) {
    const sd_bus_error& e = waiting.error.error;
    // sd_bus_error_get_errno returns a positive value; it is negated to the negative-errno
    // convention FailureOf takes.
    return FailureOf(e.name, e.message, -Sd().error_get_errno(&e));
  }

  ApplyReport report;
  std::uint32_t profile = 0;
  // The reply carries the applied profile followed by an array of note strings, read in that
  // order.
  if ((r = Sd().message_read(waiting.reply.get(), "u", &profile)) < 0) return BadReply(bus::kMethodApply, r);
  report.profile = profile;
  auto notes = ReadStrings(waiting.reply.get());
  // The stored error is a positive errno, negated again for BadReply.
  if (!notes) return BadReply(bus::kMethodApply, -notes.error().error);
  report.notes = std::move(notes.value());
  return report;
}

Status DriverBusClient::SwitchProfile(unsigned slot) {
  const auto reply = Call(bus::kInterface, bus::kMethodSwitchProfile, [slot](sd_bus_message* m) {
    return Sd().message_append(m, "u", static_cast<std::uint32_t>(slot));
  });
  if (!reply) return reply.error();
  return {};
}

// The descriptor travels as a Unix file descriptor ('h'); this process keeps its own copy and the
// caller still closes it.
Result<std::string> DriverBusClient::ImportProfile(int fd, const std::string& name) {
  const auto reply = Call(bus::kInterface, bus::kMethodImportProfile,
                          [&](sd_bus_message* m) { return Sd().message_append(m, "hs", fd, name.c_str()); });
  if (!reply) return reply.error();
  const char* message = nullptr;
  if (const int r = Sd().message_read(reply->get(), "s", &message); r < 0) {
    return BadReply(bus::kMethodImportProfile, r);
  }
  return std::string(message);
}

Result<std::string> DriverBusClient::ExportProfile(int fd, const std::string& name) {
  const auto reply = Call(bus::kInterface, bus::kMethodExportProfile,
                          [&](sd_bus_message* m) { return Sd().message_append(m, "hs", fd, name.c_str()); });
  if (!reply) return reply.error();
  const char* message = nullptr;
  if (const int r = Sd().message_read(reply->get(), "s", &message); r < 0) {
    return BadReply(bus::kMethodExportProfile, r);
  }
  return std::string(message);
}

Result<MacroImport> DriverBusClient::ImportMacro(int fd, const std::string& name) {
  const auto reply = Call(bus::kInterface, bus::kMethodImportMacro,
                          [&](sd_bus_message* m) { return Sd().message_append(m, "hs", fd, name.c_str()); });
  if (!reply) return reply.error();
  const char* message = nullptr;
  std::int32_t group = 0;
  if (const int r = Sd().message_read(reply->get(), "si", &message, &group); r < 0) {
    return BadReply(bus::kMethodImportMacro, r);
  }
  // The reply is the message text followed by a signed group number, both read in one "si" call.
  return MacroImport{message, group};
}

Result<std::string> DriverBusClient::ExportMacro(std::uint32_t id, int fd, const std::string& name) {
  const auto reply = Call(bus::kInterface, bus::kMethodExportMacro,
                          [&](sd_bus_message* m) { return Sd().message_append(m, "uhs", id, fd, name.c_str()); });
  if (!reply) return reply.error();
  const char* message = nullptr;
  if (const int r = Sd().message_read(reply->get(), "s", &message); r < 0) {
    return BadReply(bus::kMethodExportMacro, r);
  }
  return std::string(message);
}

Result<ProfileStateImage> DriverBusClient::GetProfileState() {
  const auto reply = Call(bus::kInterface, bus::kMethodGetProfileState);
  if (!reply) return reply.error();
  sd_bus_message* m = reply->get();
  ProfileStateImage image;
  std::uint32_t slot = 0;
  // All four parts are read in order before any is checked; the first failure is reported with the
  // slot's errno, or EBADMSG when only an array failed.
  int r = Sd().message_read(m, "u", &slot);
  image.slot = slot;
  auto profile = ReadArray<std::uint8_t>(m, 'y');
  auto store = ReadArray<std::uint8_t>(m, 'y');
  auto table = ReadArray<std::int32_t>(m, 'i');
  if (r < 0 || !profile || !store || !table) return BadReply(bus::kMethodGetProfileState, r < 0 ? r : -EBADMSG);
  image.profile = std::move(profile.value());
  image.store = std::move(store.value());
  image.macroTable = std::move(table.value());
  return image;
}

Result<std::vector<std::uint8_t>> DriverBusClient::GetMacroLibrary() {
  const auto reply = Call(bus::kInterface, bus::kMethodGetMacroLibrary);
  if (!reply) return reply.error();
  auto records = ReadArray<std::uint8_t>(reply->get(), 'y');
  if (!records) return BadReply(bus::kMethodGetMacroLibrary, -records.error().error);
  return records;
}

Result<std::vector<std::uint8_t>> DriverBusClient::GetStatistics() {
  const auto reply = Call(bus::kInterface, bus::kMethodGetStatistics);
  if (!reply) return reply.error();
  auto record = ReadArray<std::uint8_t>(reply->get(), 'y');
  if (!record) return BadReply(bus::kMethodGetStatistics, -record.error().error);
  return record;
}

Status DriverBusClient::ResetStatistics() {
  const auto reply = Call(bus::kInterface, bus::kMethodResetStatistics);
  if (!reply) return reply.error();
  return {};
}

Result<FirmwareAnswer> DriverBusClient::GetFirmwareVersion() {
  const auto reply = Call(bus::kInterface, bus::kMethodGetFirmwareVersion);
  if (!reply) return reply.error();
  int answered = 0;
  std::int32_t version = 0;
  // A D-Bus boolean is read into an int, then turned into a bool.
  if (const int r = Sd().message_read(reply->get(), "bi", &answered, &version); r < 0) {
    return BadReply(bus::kMethodGetFirmwareVersion, r);
  }
  return FirmwareAnswer{answered != 0, version};
}

Result<InterfaceTable> DriverBusClient::ListInterfaces() {
  const auto reply = Call(bus::kInterface, bus::kMethodListInterfaces);
  if (!reply) return reply.error();
  sd_bus_message* m = reply->get();
  InterfaceTable table;
  int r = Sd().message_enter_container(m, 'a', "(ssss)");
  const char* fields[4] = {};
  // Each row's four strings are copied into the table before the next read reuses the pointers.
  while (r >= 0 && (r = Sd().message_read(m, "(ssss)", &fields[0], &fields[1], &fields[2], &fields[3])) > 0) {
    table.rows.push_back({fields[0], fields[1], fields[2], fields[3]});
  }
  if (r >= 0) r = Sd().message_exit_container(m);
  int opened = 0;
  // After the rows comes one flag saying whether the owner has the mouse open.
  if (r >= 0) r = Sd().message_read(m, "b", &opened);
  if (r < 0) return BadReply(bus::kMethodListInterfaces, r);
  table.opened = opened != 0;
  return table;
}

Status DriverBusClient::ShowWindow() {
  const auto reply = Call(bus::kInterface, bus::kMethodShowWindow);
  if (!reply) return reply.error();
  return {};
}

Result<RulesAnswer> DriverBusClient::ListRules() {
  const auto reply = Call(bus::kInterface, bus::kMethodListRules);
  if (!reply) return reply.error();
  sd_bus_message* m = reply->get();
  RulesAnswer answer;
  int r = Sd().message_enter_container(m, 'a', "(su)");
  const char* program = nullptr;
  std::uint32_t profile = 0;
  // Each entry is a program name with the profile number assigned to it.
  while (r >= 0 && (r = Sd().message_read(m, "(su)", &program, &profile)) > 0)
    answer.rules.emplace_back(program, profile);
  if (r >= 0) r = Sd().message_exit_container(m);
  int enabled = 0;
  std::uint32_t defaultProfile = 0;
  // After the rules come the rules-enabled flag and the default profile, read together.
  if (r >= 0) r = Sd().message_read(m, "bu", &enabled, &defaultProfile);
  if (r < 0) return BadReply(bus::kMethodListRules, r);
  answer.enabled = enabled != 0;
  answer.defaultProfile = defaultProfile;
  return answer;
}

Status DriverBusClient::SetRule(const std::string& program, unsigned profile) {
  const auto reply = Call(bus::kInterface, bus::kMethodSetRule, [&](sd_bus_message* m) {
    return Sd().message_append(m, "su", program.c_str(), static_cast<std::uint32_t>(profile));
  });
  if (!reply) return reply.error();
  return {};
}

Status DriverBusClient::RemoveRule(const std::string& program) {
  const auto reply = Call(bus::kInterface, bus::kMethodRemoveRule,
                          [&](sd_bus_message* m) { return Sd().message_append(m, "s", program.c_str()); });
  if (!reply) return reply.error();
  return {};
}

Status DriverBusClient::SetDefaultProfile(unsigned profile) {
  const auto reply = Call(bus::kInterface, bus::kMethodSetDefaultProfile, [profile](sd_bus_message* m) {
    return Sd().message_append(m, "u", static_cast<std::uint32_t>(profile));
  });
  if (!reply) return reply.error();
  return {};
}

Status DriverBusClient::SetRulesEnabled(bool enabled) {
  const auto reply = Call(bus::kInterface, bus::kMethodSetRulesEnabled,
                          [enabled](sd_bus_message* m) { return Sd().message_append(m, "b", enabled ? 1 : 0); });
  if (!reply) return reply.error();
  return {};
}

}  // namespace orbeko::ctl
