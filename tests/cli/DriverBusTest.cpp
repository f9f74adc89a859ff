// orbeko-ctl's client of the running program, against a stand-in for that program on a private session bus.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "StandInOwner.h"
#include "cli/DriverBusClient.h"
#include "session/BusNames.h"
#include "support/TestSupport.h"

namespace orbeko {
namespace {

using ctl::DriverBusClient;

// The stand-in's answers.
constexpr std::uint32_t kApplyFails = 4;  // Apply of this slot fails
// Used by AnOwnerThatEndsMidCallIsSaid; like kApplyFails, it is a slot number FakeApply checks
// for.
constexpr std::uint32_t kApplyEnds = 5;   // Apply of this slot ends the program mid-call
// The pointer-and-length constructor keeps all 13 bytes; a constructor that reads up to a
// terminator would stop at the leading zero byte.
const std::string kExported("\x00\x01\xfe\xff exported", 13);

// Two lowercase hex digits per byte, with buf holding two digits plus the terminator; iterating as
// unsigned char keeps bytes from 0x80 up from sign-extending, so "\x00\xff" gives "00ff".
std::string Hex(const std::string& bytes) {
  std::string hex;
  char buf[4];
  for (unsigned char c : bytes) {
    std::snprintf(buf, sizeof buf, "%02x", c);
    hex += buf;
  }
  return hex;
}

// The signal goes out on the same connection the call arrived on, from the driver's object path
// and interface.
int EmitProgress(sd_bus_message* m, std::uint32_t percent) {
  return sd_bus_emit_signal(sd_bus_message_get_bus(m), bus::kObjectPath, bus::kInterface, bus::kSignalApplyProgress,
                            "u", percent);
}

// Serves Apply: one slot kills the process, one fails, and any other emits progress 0, 50 and 100
// before the reply.
int FakeApply(sd_bus_message* m, void*, sd_bus_error* error) {
  std::uint32_t slot = 0;
  sd_bus_message_read(m, "u", &slot);
  if (slot == kApplyEnds) {
    EmitProgress(m, 7);
    // The flush pushes the progress signal out before SIGKILL, so the client sees 7 and then the
    // owner vanishing mid-call.
    sd_bus_flush(sd_bus_message_get_bus(m));
    ::raise(SIGKILL);
  }
  if (slot == kApplyFails) {
    return sd_bus_error_set(error, bus::kErrorApplyFailed, "write DPI fail. (the mouse did not answer)");
  }
  for (std::uint32_t percent : {0u, 50u, 100u}) EmitProgress(m, percent);
  // For "as" the count (2) comes before the strings; slot 0 is answered as profile 2, the same
  // value the CurrentProfile property reports.
  return sd_bus_reply_method_return(m, "uas", slot == 0 ? 2u : slot, 2u, "pointer speed 10", "wheel 3 lines");
}

int FakeSwitchProfile(sd_bus_message* m, void*, sd_bus_error* error) {
  std::uint32_t slot = 0;
  sd_bus_message_read(m, "u", &slot);
  // Slot 3 answers Busy; anything outside 1 to 5 answers InvalidArgs with the number in the text,
  // so 9 gives "no profile 9".
  if (slot == 3) return sd_bus_error_set(error, bus::kErrorBusy, "an apply is running");
  if (slot < 1 || slot > 5) return sd_bus_error_setf(error, SD_BUS_ERROR_INVALID_ARGS, "no profile %u", slot);
  return sd_bus_reply_method_return(m, "");
}

// Answers with the name and the bytes it read from the descriptor.
int FakeImportProfile(sd_bus_message* m, void*, sd_bus_error*) {
  // The descriptor arrives in the message and is read until end of file, so the reply proves which
  // bytes crossed the bus.
  int fd = -1;
  const char* name = nullptr;
  sd_bus_message_read(m, "hs", &fd, &name);
  std::string bytes;
  char buf[256];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) bytes.append(buf, static_cast<std::size_t>(n));
  return sd_bus_reply_method_return(m, "s", (std::string(name) + ": " + Hex(bytes)).c_str());
}

int FakeExportProfile(sd_bus_message* m, void*, sd_bus_error*) {
  int fd = -1;
  const char* name = nullptr;
  sd_bus_message_read(m, "hs", &fd, &name);
  // A short write returns a negative errno, which sd-bus turns into an error reply instead of a
  // success.
  if (::write(fd, kExported.data(), kExported.size()) != static_cast<ssize_t>(kExported.size())) return -errno;
  return sd_bus_reply_method_return(m, "s", (std::string(name) + " was exported").c_str());
}

// These three fixed handlers give the error cases of ErrorsArriveWithTheirNameAndText, each with a
// driver error name and a text.
int FakeImportMacro(sd_bus_message*, void*, sd_bus_error* error) {
  return sd_bus_error_set(error, bus::kErrorBadFile, "m.mcr is no macro record (3 bytes)");
}

int FakeExportMacro(sd_bus_message*, void*, sd_bus_error* error) {
  return sd_bus_error_set(error, bus::kErrorNotAllowed, "not the program's user");
}

int FakeGetFirmwareVersion(sd_bus_message*, void*, sd_bus_error* error) {
  return sd_bus_error_set(error, bus::kErrorNoMouse, "no Orbeko mouse (3A5C:7316) found");
}

// A byte array cannot be passed through the varargs reply helper, so the return is built by hand;
// a null bus sends it on the message's own connection, and each step runs only if the one before
// succeeded.
int ReplyBytes(sd_bus_message* m, const std::string& bytes) {
  sd_bus_message* reply = nullptr;
  int r = sd_bus_message_new_method_return(m, &reply);
  if (r >= 0) r = sd_bus_message_append_array(reply, 'y', bytes.data(), bytes.size());
  if (r >= 0) r = sd_bus_send(nullptr, reply, nullptr);
  sd_bus_message_unref(reply);
  return r;
}

// Builds the "uayayai" reply; for the 'i' array the size is in bytes, sizeof table being 12 for
// three 32-bit ints.
int FakeGetProfileState(sd_bus_message* m, void*, sd_bus_error*) {
  sd_bus_message* reply = nullptr;
  const std::string profile("\x01\x00\x02", 3);
  const std::string store("\xfe", 1);
  const std::int32_t table[] = {5, -1, 0};
  int r = sd_bus_message_new_method_return(m, &reply);
  if (r >= 0) r = sd_bus_message_append(reply, "u", 3u);
  if (r >= 0) r = sd_bus_message_append_array(reply, 'y', profile.data(), profile.size());
  if (r >= 0) r = sd_bus_message_append_array(reply, 'y', store.data(), store.size());
  if (r >= 0) r = sd_bus_message_append_array(reply, 'i', table, sizeof table);
  if (r >= 0) r = sd_bus_send(nullptr, reply, nullptr);
  sd_bus_message_unref(reply);
  return r;
}

int FakeGetStatistics(sd_bus_message* m, void*, sd_bus_error*) {
  // The explicit length keeps the three zero bytes, giving {0x10, 0, 0, 0}.
  return ReplyBytes(m, std::string("\x10\x00\x00\x00", 4));
}

int FakeGetMacroLibrary(sd_bus_message* m, void*, sd_bus_error*) {
  return ReplyBytes(m, "");
}

int FakeListInterfaces(sd_bus_message* m, void*, sd_bus_error*) {
  // The count 2 precedes two groups of four strings, then the bool; RepliesArriveWhole reads
  // rows[0].note and rows[1].path back out of it.
  return sd_bus_reply_method_return(m, "a(ssss)b", 2u, "/dev/hidraw1", "-", "-", "no vendor channel", "/dev/hidraw2",
                                    "6", "33", "opened", 1);
}

int FakeListRules(sd_bus_message* m, void*, sd_bus_error*) {
  // Two rules, each a path and a profile number, then the enabled bool and a final number.
  return sd_bus_reply_method_return(m, "a(su)bu", 2u, "/usr/games/supertuxkart", 3u, "steam", 2u, 1, 4u);
}

int FakeNothing(sd_bus_message* m, void*, sd_bus_error*) {
  return sd_bus_reply_method_return(m, "");
}

// The data folder the stand-in names: set before it starts.
std::string fakeDataFolder;

// Connected and Emulated answer true and every other bool (Busy) false; the status test expects
// exactly "connected (emulated)" and "busy: no".
int FakeProperty(sd_bus*, const char*, const char*, const char* property, sd_bus_message* reply, void*, sd_bus_error*) {
  const std::string name = property;
  if (name == bus::kPropertyModel) return sd_bus_message_append(reply, "s", "K46");
  if (name == bus::kPropertyDataFolder) return sd_bus_message_append(reply, "s", fakeDataFolder.c_str());
  if (name == bus::kPropertyCurrentProfile) return sd_bus_message_append(reply, "u", 2u);
  const bool on = name == bus::kPropertyConnected || name == bus::kPropertyEmulated;
  return sd_bus_message_append(reply, "b", on ? 1 : 0);
}

// sd-bus rejects incoming calls whose signatures do not match this table, and its introspection is
// compared with the installed XML.
const sd_bus_vtable kFakeInterface[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD(bus::kMethodApply, "u", "uas", FakeApply, 0),
    SD_BUS_METHOD(bus::kMethodSwitchProfile, "u", "", FakeSwitchProfile, 0),
    SD_BUS_METHOD(bus::kMethodImportProfile, "hs", "s", FakeImportProfile, 0),
    SD_BUS_METHOD(bus::kMethodExportProfile, "hs", "s", FakeExportProfile, 0),
    SD_BUS_METHOD(bus::kMethodImportMacro, "hs", "si", FakeImportMacro, 0),
    SD_BUS_METHOD(bus::kMethodExportMacro, "uhs", "s", FakeExportMacro, 0),
    SD_BUS_METHOD(bus::kMethodGetProfileState, "", "uayayai", FakeGetProfileState, 0),
    SD_BUS_METHOD(bus::kMethodGetMacroLibrary, "", "ay", FakeGetMacroLibrary, 0),
    SD_BUS_METHOD(bus::kMethodGetStatistics, "", "ay", FakeGetStatistics, 0),
    SD_BUS_METHOD(bus::kMethodResetStatistics, "", "", FakeNothing, 0),
    SD_BUS_METHOD(bus::kMethodGetFirmwareVersion, "", "bi", FakeGetFirmwareVersion, 0),
    SD_BUS_METHOD(bus::kMethodListInterfaces, "", "a(ssss)b", FakeListInterfaces, 0),
    SD_BUS_METHOD(bus::kMethodShowWindow, "", "", FakeNothing, 0),
    SD_BUS_METHOD(bus::kMethodListRules, "", "a(su)bu", FakeListRules, 0),
    SD_BUS_METHOD(bus::kMethodSetRule, "su", "", FakeNothing, 0),
    SD_BUS_METHOD(bus::kMethodRemoveRule, "s", "", FakeNothing, 0),
    SD_BUS_METHOD(bus::kMethodSetDefaultProfile, "u", "", FakeNothing, 0),
    SD_BUS_METHOD(bus::kMethodSetRulesEnabled, "b", "", FakeNothing, 0),
    SD_BUS_METHOD(bus::kMethodFocusChanged, "sssi", "", FakeNothing, 0),
    SD_BUS_PROPERTY(bus::kPropertyModel, "s", FakeProperty, 0, 0),
    SD_BUS_PROPERTY(bus::kPropertyConnected, "b", FakeProperty, 0, 0),
    SD_BUS_PROPERTY(bus::kPropertyCurrentProfile, "u", FakeProperty, 0, 0),
    SD_BUS_PROPERTY(bus::kPropertyBusy, "b", FakeProperty, 0, 0),
    SD_BUS_PROPERTY(bus::kPropertyEmulated, "b", FakeProperty, 0, 0),
    SD_BUS_PROPERTY(bus::kPropertyDataFolder, "s", FakeProperty, 0, 0),
    SD_BUS_SIGNAL(bus::kSignalMouseArrived, "", 0),
    SD_BUS_SIGNAL(bus::kSignalMouseRemoved, "", 0),
    SD_BUS_SIGNAL(bus::kSignalApplyProgress, "u", 0),
    SD_BUS_SIGNAL(bus::kSignalApplyFinished, "bss", 0),
    SD_BUS_SIGNAL(bus::kSignalCurrentProfileChanged, "u", 0),
    SD_BUS_VTABLE_END,
};

// The members of the driver's interface in an introspection document, one line each, argument names and
// annotations left out: "method Apply in u out uas", "property Busy b read", "signal ApplyProgress in  out u".
std::set<std::string> MembersOf(std::string xml) {
  // Comments are stripped first so members inside them are not counted; in ECMAScript regex [^]
  // matches any character, newlines included, and *? stops at the first closing marker.
  xml = std::regex_replace(xml, std::regex("<!--[^]*?-->"), "");
  // Only the driver's own interface counts, not the standard interfaces sd-bus also describes.
  const std::size_t at = xml.find(std::string("<interface name=\"") + bus::kInterface + "\"");
  if (at == std::string::npos) return {};
  // If no closing tag follows, find returns npos and the huge length makes substr take the rest of
  // the text.
  const std::string body = xml.substr(at, xml.find("</interface>", at) - at);
  // Maps each name="value" pair of a tag to its value.
  const auto attributes = [](const std::string& text) {
    static const std::regex attribute(R"re((\w+)="([^"]*)")re");
    std::map<std::string, std::string> found;
    for (std::sregex_iterator it(text.begin(), text.end(), attribute), end; it != end; ++it) {
      found[(*it)[1]] = (*it)[2];
    }
    return found;
  };
  // Matches either a self-closing element or one with a body up to its matching closing tag via
  // \1; group 3 holds the attributes and group 5 the body.
  static const std::regex element(R"re(<(method|signal|property)\s+name="(\w+)"([^>]*?)(/>|>([^]*?)</\1>))re");
  static const std::regex arg(R"re(<arg\b([^>]*)/>)re");
  std::set<std::string> members;
  for (std::sregex_iterator it(body.begin(), body.end(), element), end; it != end; ++it) {
    const std::string kind = (*it)[1];
    std::string line = kind + " " + (*it)[2].str();
    if (kind == "property") {
      auto a = attributes((*it)[3]);
      line += " " + a["type"] + " " + a["access"];
    } else {
      std::string in, out;
      const std::string args = (*it)[5];
      // An arg without direction="in" counts as output, which is how signal arguments come out
      // under "out".
      for (std::sregex_iterator a(args.begin(), args.end(), arg), none; a != none; ++a) {
        auto found = attributes((*a)[1]);
        (found["direction"] == "in" ? in : out) += found["type"];
      }
      line += " in " + in + " out " + out;
    }
    // A set ignores the order of members, so the served and installed documents compare equal
    // however they are ordered.
    members.insert(line);
  }
  return members;
}

class DriverBusTest : public ::testing::Test {
 protected:
  // Every test needs the private bus; an empty address means it did not start.
  void SetUp() override { ASSERT_FALSE(bus_.address().empty()); }

  void TearDown() override {
    // owner_ stays -1 when no test started the owner; otherwise it is killed and reaped so no
    // zombie outlives the test.
    if (owner_ <= 0) return;
    ::kill(owner_, SIGKILL);
    ::waitpid(owner_, nullptr, 0);
  }

  void StartOwner() {
    // A non-positive pid is taken to mean the process serving kFakeInterface never took the
    // service name.
    owner_ = test::StartStandIn([](int readyFd) { test::ServeStandIn(kFakeInterface, nullptr, readyFd); });
    ASSERT_GT(owner_, 0) << "the stand-in did not take the name";
  }

  std::unique_ptr<DriverBusClient> Client() {
    // A failed connect records a non-fatal failure with its reason and yields nullptr, so each
    // caller's ASSERT_TRUE(client) stops the test.
    auto client = DriverBusClient::Connect();
    EXPECT_TRUE(client) << client.error().reason;
    return client ? std::move(client.value()) : nullptr;
  }

  // "" for `address` leaves the bus's address out, and the folder where a login's bus would be.
  test::ProgramRun CtlStatus(const std::string& address) {
    std::map<std::string, std::string> env{{"DBUS_SESSION_BUS_ADDRESS", address}, {"XDG_DATA_HOME", home_.path()}};
    // An empty address also blanks XDG_RUNTIME_DIR, leaving orbeko-ctl no bus to find by either
    // route.
    if (address.empty()) env["XDG_RUNTIME_DIR"] = "";
    // The stand-in runs on the emulated mouse.
    return test::RunProgram({ORBEKO_CTL, "--emulate", "status"}, env);
  }

  test::TempDir home_;
  // A private session bus, for this test alone.
  test::PrivateSessionBus bus_;
  pid_t owner_ = -1;
};

// Four stages in order: no bus at all, an address whose socket does not exist, a bus without the
// service name, and the name held.
TEST_F(DriverBusTest, StatusSaysWhetherCommandsGoThroughTheRunningProgram) {
  test::ProgramRun run = CtlStatus("");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "no session bus (neither DBUS_SESSION_BUS_ADDRESS nor XDG_RUNTIME_DIR is set): commands work alone\n");
  run = CtlStatus("unix:path=" + home_ / "no-bus");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "no session bus (No such file or directory): commands work alone\n");

  run = CtlStatus(bus_.address());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "orbeko-driver is not running: commands work alone\n");

  // The folder is set before the owner starts, and the expected output below uses the same value.
  fakeDataFolder = home_ / "ORBEKO/7316";
  StartOwner();
  run = CtlStatus(bus_.address());
  EXPECT_EQ(run.status, 0);
  // Each line comes from FakeProperty: model K46, Connected and Emulated true, profile 2, Busy
  // false, plus the owner's pid.
  EXPECT_EQ(run.out, "orbeko-driver is running (pid " + std::to_string(owner_) +
                         "): commands go through it\n"
                         "model:            K46\n"
                         "mouse:            connected (emulated)\n"
                         "current profile:  2\n"
                         "busy:             no\n"
                         "data folder:      " +
                         fakeDataFolder + "\n");
  EXPECT_EQ(run.err, "");
}

TEST_F(DriverBusTest, TheDescriptionIsTheInterfaceTheClientCalls) {
  // The stand-in's table is checked by sd-bus against every call the client makes; the installed
  // description must say the same, and name every error.
  StartOwner();
  sd_bus* bus = nullptr;
  ASSERT_GE(sd_bus_open_user(&bus), 0);
  sd_bus_error error{};
  sd_bus_message* reply = nullptr;
  ASSERT_GE(sd_bus_call_method(bus, bus::kServiceName, bus::kObjectPath, "org.freedesktop.DBus.Introspectable",
                               "Introspect", &error, &reply, ""),
            0)
      << error.message;
  const char* served = nullptr;
  ASSERT_GE(sd_bus_message_read(reply, "s", &served), 0);
  const std::set<std::string> servedMembers = MembersOf(served);
  sd_bus_message_unref(reply);
  sd_bus_flush_close_unref(bus);

  const std::string description = test::ReadFile(ORBEKO_BUS_XML);
  // 30 is the table's 19 methods, 6 properties and 5 signals.
  EXPECT_EQ(servedMembers.size(), 30u);
  EXPECT_EQ(MembersOf(description), servedMembers);
  // kErrorFailed is never returned by the fake handlers, so for it only the description is
  // checked.
  for (const char* name : {bus::kErrorBusy, bus::kErrorNoMouse, bus::kErrorBadFile, bus::kErrorApplyFailed,
                           bus::kErrorNotAllowed, bus::kErrorFailed}) {
    EXPECT_NE(description.find(name), std::string::npos) << name;
  }
}

TEST_F(DriverBusTest, FilesTravelAsTheCallersDescriptors) {
  StartOwner();
  auto client = Client();
  ASSERT_TRUE(client);
  const std::string source = home_ / "in.cfg";
  // The explicit length keeps the zero byte at the front, so all 11 bytes reach the file.
  test::WriteFile(source, std::string("\x00\x7f\xff profile", 11));
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(in, 0);
  const auto imported = client->ImportProfile(in, "in.cfg");
  ::close(in);
  ASSERT_TRUE(imported) << imported.error().reason;
  EXPECT_EQ(*imported, "in.cfg: 007fff2070726f66696c65");

  const std::string target = home_ / "out.cfg";
  const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(out, 0);
  const auto exported = client->ExportProfile(out, "out.cfg");
  ::close(out);
  ASSERT_TRUE(exported) << exported.error().reason;
  EXPECT_EQ(*exported, "out.cfg was exported");
  // The file holds what the fake handler wrote through the caller's descriptor, all 13 bytes with
  // the zero byte.
  EXPECT_EQ(test::ReadFile(target), kExported);
}

TEST_F(DriverBusTest, RepliesArriveWhole) {
  StartOwner();
  auto client = Client();
  ASSERT_TRUE(client);

  std::vector<int> progress;
  // Slot 0 comes back as profile 2, and the progress callback must have seen every signal, in
  // order, before Apply returned.
  const auto applied = client->Apply(0, [&](int percent) { progress.push_back(percent); });
  ASSERT_TRUE(applied) << applied.error().reason;
  EXPECT_EQ(applied->profile, 2u);
  EXPECT_EQ(applied->notes, (std::vector<std::string>{"pointer speed 10", "wheel 3 lines"}));
  EXPECT_EQ(progress, (std::vector<int>{0, 50, 100}));

  const auto state = client->GetProfileState();
  ASSERT_TRUE(state) << state.error().reason;
  EXPECT_EQ(state->slot, 3u);
  EXPECT_EQ(state->profile, (std::vector<std::uint8_t>{1, 0, 2}));
  EXPECT_EQ(state->store, (std::vector<std::uint8_t>{0xFE}));
  EXPECT_EQ(state->macroTable, (std::vector<std::int32_t>{5, -1, 0}));

  const auto interfaces = client->ListInterfaces();
  ASSERT_TRUE(interfaces) << interfaces.error().reason;
  ASSERT_EQ(interfaces->rows.size(), 2u);
  EXPECT_EQ(interfaces->rows[1].path, "/dev/hidraw2");
  EXPECT_EQ(interfaces->rows[1].reportLength, "33");
  EXPECT_EQ(interfaces->rows[0].note, "no vendor channel");
  EXPECT_TRUE(interfaces->opened);

  const auto statistics = client->GetStatistics();
  ASSERT_TRUE(statistics) << statistics.error().reason;
  EXPECT_EQ(*statistics, (std::vector<std::uint8_t>{0x10, 0, 0, 0}));
}

TEST_F(DriverBusTest, ErrorsArriveWithTheirNameAndText) {
  StartOwner();
  auto client = Client();
  ASSERT_TRUE(client);
  // The macro calls need some descriptor to send, and /dev/null serves since the fake handlers
  // never touch it.
  const int fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  struct Case {
    const char* what;
    std::function<Failure()> call;
    std::string name;
    std::string text;
  };
  // A success becomes a Failure reading "succeeded", so an unexpected success shows up as a name
  // and text mismatch.
  const auto failureOf = [](const auto& result) { return result ? Failure{"succeeded"} : result.error(); };
  const Case cases[] = {
      {"switch during an apply", [&] { return failureOf(client->SwitchProfile(3)); }, bus::kErrorBusy,
       "an apply is running"},
      {"switch out of range", [&] { return failureOf(client->SwitchProfile(9)); },
       "org.freedesktop.DBus.Error.InvalidArgs", "no profile 9"},
      {"no mouse", [&] { return failureOf(client->GetFirmwareVersion()); }, bus::kErrorNoMouse,
       "no Orbeko mouse (3A5C:7316) found"},
      {"no macro record", [&] { return failureOf(client->ImportMacro(fd, "m.mcr")); }, bus::kErrorBadFile,
       "m.mcr is no macro record (3 bytes)"},
      {"another user", [&] { return failureOf(client->ExportMacro(1, fd, "m.mcr")); }, bus::kErrorNotAllowed,
       "not the program's user"},
      {"failed apply", [&] { return failureOf(client->Apply(kApplyFails, nullptr)); }, bus::kErrorApplyFailed,
       "write DPI fail. (the mouse did not answer)"},
  };
  for (const Case& c : cases) {
    const Failure failure = c.call();
    EXPECT_EQ(failure.name, c.name) << c.what;
    EXPECT_EQ(failure.reason, c.text) << c.what;
  }
  ::close(fd);
}

// The owner is killed during Apply; only the 7 flushed before the kill reaches the callback, and
// the call ends with NoReply and the owner's pid.
TEST_F(DriverBusTest, AnOwnerThatEndsMidCallIsSaid) {
  StartOwner();
  auto client = Client();
  ASSERT_TRUE(client);
  std::vector<int> progress;
  const auto applied = client->Apply(kApplyEnds, [&](int percent) { progress.push_back(percent); });
  ASSERT_FALSE(applied);
  EXPECT_EQ(applied.error().reason, "orbeko-driver (pid " + std::to_string(owner_) + ") ended before it answered");
  EXPECT_EQ(applied.error().name, "org.freedesktop.DBus.Error.NoReply");
  EXPECT_EQ(progress, std::vector<int>{7});

  // Whatever comes next goes nowhere: the owner that was asked is gone, and no other is taken silently.
  const Status next = client->ShowWindow();
  ASSERT_FALSE(next);
  EXPECT_EQ(next.error().reason, "orbeko-driver (pid " + std::to_string(owner_) + ") ended before it answered");
}

}  // namespace
}  // namespace orbeko
