// The running program's interface on a session bus of the test's own: the service on a driver session
// over the emulated mouse, called by orbeko-ctl's own client from other threads (and other processes),
// as orbeko-ctl and scripts call the running program.
#include "app/DriverBusService.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <vector>

#include "app/FirstStart.h"
#include "cli/DriverBusClient.h"
#include "config/ProfileConfig.h"
#include "config/ProgramRules.h"
#include "session/BusNames.h"
#include "session/DriverSession.h"
#include "support/TestSupport.h"

namespace orbeko {
namespace {

using ctl::DriverBusClient;

constexpr int kEnglish = 2;

// Signals as a client on the bus receives them.
class SignalLog final : public QObject {
  Q_OBJECT

 public:
  QStringList seen;

 public Q_SLOTS:
  void Seen(const QDBusMessage& message) {
    QStringList words{message.member()};
    for (const QVariant& argument : message.arguments()) words << argument.toString();
    seen << words.join(QLatin1Char(' '));
  }
};

// The window's part, as plain as it can be: an apply runs on the spot when the event loop comes back.
class FakeHost final : public DriverBusHost {
 public:
  // The host keeps a reference to the session, so the fixture declares `session_` before `host_`
  // and the session outlives it.
  explicit FakeHost(DriverSession& session) : session_(session) {}
  // Answers with the plain field, so a test sets `busy` to make the service refuse as it would
  // during a write.
  bool BusBusy() const override { return busy; }
  // As the window's profile buttons do: a switch is told on the bus.
  Status BusSwitchProfile(int slot) override {
    // The bus is told of a switch only when the session accepted it; a refused slot sends no
    // signal.
    Status switched = session_.SwitchProfile(slot);
    if (switched) service->ProfileSwitched();
    return switched;
  }
  // Sets busy and answers success at once; the apply itself runs on the next pass of the event
  // loop, so a client's Apply call is answered only when `ApplyEnded` reports the outcome.
  Status BusStartApply() override {
    busy = true;
    // `busy` is cleared before `ApplyEnded`, so whatever reacts to the end finds the host free.
    // The profiles are saved after the write and before the end is told, so the files already
    // match when a client sees the end.
    QTimer::singleShot(0, [this] {
      const ApplySequence::Outcome outcome = session_.ApplyNow([this](int percent) { service->Progress(percent); });
      const bool saved = session_.profiles().SaveAfterWrite();
      busy = false;
      service->ApplyEnded(outcome, saved);
    });
    return {};
  }
  // Counters of what the window would have been told; tests compare them to the number of calls
  // that should reach it.
  void BusProfileReplaced() override { ++profileShown; }
  void BusCountersReset() override { ++countersShown; }
  void BusShowWindow() override { ++windowShown; }
  QString BusModel() const override { return QStringLiteral("K46"); }
  void BusRulesChanged() override { ++rulesShown; }
  void BusFocusChanged(const FocusedProgram& focused) override { focusedPrograms.push_back(focused); }

  // Null until `SetUp` sets it, which must happen before `Register`, since the host reports
  // switches and progress through it.
  DriverBusService* service = nullptr;
  bool busy = false;
  int profileShown = 0, countersShown = 0, windowShown = 0, rulesShown = 0;
  std::vector<FocusedProgram> focusedPrograms;

 private:
  DriverSession& session_;
};

class DriverBusServiceTest : public ::testing::Test {
 protected:
  // `OtherUserTest` passes true; every other test builds the bus with the default.
  explicit DriverBusServiceTest(bool everyUser = false) : bus_(everyUser) {}

  // Order matters here. The data folder is seeded before the stores load, and the stores load
  // before the session opens. The connection exists before the service, and `host_.service` is set
  // before `Register`, so a call arriving right after registration finds a service to signal
  // through.
  void SetUp() override {
    ASSERT_FALSE(bus_.address().empty());
    AppPaths paths;
    paths.dataFolder = dir_.path();
    ASSERT_TRUE(SeedDataFolder(paths, kEnglish));
    session_.profiles().LoadProfileStore();
    session_.macros().LoadMacroLibrary();
    ASSERT_TRUE(session_.Open(DriverSession::kStartRetries));
    // The connection is named "service" so `TearDown` can disconnect it by name, apart from the
    // "caller" and "watcher" connections some tests open.
    connection_ = QDBusConnection::connectToBus(QString::fromStdString(bus_.address()), QStringLiteral("service"));
    ASSERT_TRUE(connection_.isConnected());
    service_ = std::make_unique<DriverBusService>(session_, host_, connection_);
    host_.service = service_.get();
    ASSERT_TRUE(service_->Register());
  }
  void TearDown() override {
    // The service goes before its connection is dropped, since it still holds that connection.
    service_.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("service"));
  }

  // Runs `call` with a client of its own on another thread while this one serves; its answer.
  template <typename F>
  auto Call(F call) {
    // The service is served on this thread. Waiting on the future directly would block the event
    // loop and leave the call unanswered, so `qWaitFor` keeps the loop running for up to 20
    // seconds.
    auto answer = std::async(std::launch::async, [call] {
      auto client = DriverBusClient::Connect();
      EXPECT_TRUE(client) << client.error().reason;
      return call(*client.value());
    });
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 20000));
    return answer.get();
  }

  // A file of `bytes` opened with `flags`; closed by the test.
  int Open(const std::string& name, const std::string& bytes, int flags) {
    const std::string path = files_ / name;
    test::WriteFile(path, bytes);
    // `O_CLOEXEC` keeps the descriptor from being inherited by a program started meanwhile.
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    return fd;
  }

  // The export goes to `files_`, outside the data folder, so taking an image never changes the
  // snapshot of `dir_` that tests compare.
  std::string ExportImage() {
    const int fd = Open("export.cfg", "", O_RDWR);
    EXPECT_TRUE(session_.ExportProfile(FileRef(fd, "export.cfg")));
    ::close(fd);
    return test::ReadFile(files_ / "export.cfg");
  }

  test::PrivateSessionBus bus_;
  test::TempDir dir_, files_;
  test::RecordingNotifier notifier_;
  RecordingSleeper pauses_;
  // The emulated mouse, so applies and switches run without hardware; `dir_`, `notifier_` and
  // `pauses_` are declared above it because it is built from them.
  DriverSession session_{{.dataFolder = dir_.path(), .deviceModel = "K46", .emulate = true}, notifier_, pauses_};
  FakeHost host_{session_};
  // An unnamed, unconnected placeholder until `SetUp` connects it.
  QDBusConnection connection_{QString()};
  std::unique_ptr<DriverBusService> service_;
};

// What a call must not do is refused with its error, and leaves every file and the profile as they were.
TEST_F(DriverBusServiceTest, RefusedCallsChangeNothing) {
  // The profile image before any call, compared at the end to show that no refused call changed
  // the profile.
  const std::string profile = ExportImage();
  // Raw bytes of exactly one macro record, the shape a macro import reads.
  std::string macro(sizeof(MacroRecord), '\0');
  const MacroRecord sample = test::SampleMacro(0x4711, "jump");
  std::memcpy(macro.data(), &sample, sizeof sample);
  // The names and bytes of every file in the data folder, taken before the calls.
  const auto before = test::FilesUnder(dir_.path());

  struct Case {
    const char* what;
    bool busy;
    std::function<Status(DriverBusClient&)> call;
    const char* error;
  };
  const int readable = Open("profile.cfg", profile, O_RDONLY);
  // A profile file the service cannot read through this descriptor, so the import is refused as a
  // bad file.
  const int writeOnly = Open("profile-w.cfg", profile, O_WRONLY);
  const int noProfile = Open("notes.txt", "just some notes", O_RDONLY);
  const int macroFile = Open("macro.mcr", macro, O_RDONLY);
  // Profile numbers on the bus are 1 to 5, so 0, 6 and 9 are refused as invalid arguments. The
  // busy rows show that a busy host turns away imports and firmware reads as well as applies and
  // switches.
  const Case cases[] = {
      {"apply while busy", true, [](DriverBusClient& c) { return Status(c.Apply(0, nullptr).error()); },
       bus::kErrorBusy},
      {"switch while busy", true, [](DriverBusClient& c) { return c.SwitchProfile(2); }, bus::kErrorBusy},
      {"profile import while busy", true,
       [=](DriverBusClient& c) { return Status(c.ImportProfile(readable, "profile.cfg").error()); }, bus::kErrorBusy},
      {"macro import while busy", true,
       [=](DriverBusClient& c) { return Status(c.ImportMacro(macroFile, "macro.mcr").error()); }, bus::kErrorBusy},
      {"firmware read while busy", true, [](DriverBusClient& c) { return Status(c.GetFirmwareVersion().error()); },
       bus::kErrorBusy},
      {"import through a descriptor not open for reading", false,
       [=](DriverBusClient& c) { return Status(c.ImportProfile(writeOnly, "profile-w.cfg").error()); },
       bus::kErrorBadFile},
      {"import of no profile", false,
       [=](DriverBusClient& c) { return Status(c.ImportProfile(noProfile, "notes.txt").error()); }, bus::kErrorBadFile},
      {"export of a macro not in the library", false,
       [=](DriverBusClient& c) { return Status(c.ExportMacro(0x1234, readable, "x").error()); },
       "org.freedesktop.DBus.Error.InvalidArgs"},
      {"switch to profile 6", false, [](DriverBusClient& c) { return c.SwitchProfile(6); },
       "org.freedesktop.DBus.Error.InvalidArgs"},
      {"a rule for profile 6", false, [](DriverBusClient& c) { return c.SetRule("steam", 6); },
       "org.freedesktop.DBus.Error.InvalidArgs"},
      {"a rule for profile 0", false, [](DriverBusClient& c) { return c.SetRule("steam", 0); },
       "org.freedesktop.DBus.Error.InvalidArgs"},
      {"a rule the file cannot hold", false, [](DriverBusClient& c) { return c.SetRule("[steam]", 1); },
       "org.freedesktop.DBus.Error.InvalidArgs"},
      {"removing a rule there is not", false, [](DriverBusClient& c) { return c.RemoveRule("steam"); },
       "org.freedesktop.DBus.Error.InvalidArgs"},
      {"default profile 9", false, [](DriverBusClient& c) { return c.SetDefaultProfile(9); },
       "org.freedesktop.DBus.Error.InvalidArgs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row sets the host's state itself, so a busy row does not leak into the next.
    host_.busy = c.busy;
    const Status answer = Call(c.call);
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().name, c.error) << answer.error().reason;
    // Every refusal carries a reason a user can read, not only an error name.
    EXPECT_FALSE(answer.error().reason.empty());
  }
  // The host is freed before the checks, so `ExportImage` and the counters see the normal state.
  host_.busy = false;
  for (const int fd : {readable, writeOnly, noProfile, macroFile}) ::close(fd);
  EXPECT_EQ(test::FilesUnder(dir_.path()), before);
  EXPECT_EQ(session_.profiles().currentSlot(), 0);
  EXPECT_EQ(ExportImage(), profile);
  EXPECT_EQ(host_.profileShown, 0);
  EXPECT_EQ(host_.rulesShown, 0);
}

// Each edit of the rules is saved at once and told to the window; the list is what the file holds.
TEST_F(DriverBusServiceTest, RuleEditsAreSavedAndTold) {
  // Bus numbers are stored less one. "Steam" 4 matches the existing "steam" rule and leaves it at
  // 3 under its first spelling. Removing lutris drops its rule, and `SetDefaultProfile(5)` gives
  // `defaultSlot()` 4.
  const std::vector<std::function<Status(DriverBusClient&)>> edits = {
      [](DriverBusClient& c) { return c.SetRule("steam", 2); },
      [](DriverBusClient& c) { return c.SetRule("/usr/games/supertuxkart", 3); },
      [](DriverBusClient& c) { return c.SetRule("lutris", 5); },
      [](DriverBusClient& c) { return c.SetRule("Steam", 4); },
      [](DriverBusClient& c) { return c.RemoveRule("lutris"); },
      [](DriverBusClient& c) { return c.SetDefaultProfile(5); },
      [](DriverBusClient& c) { return c.SetRulesEnabled(true); },
  };
  for (std::size_t i = 0; i < edits.size(); ++i) {
    const Status done = Call(edits[i]);
    ASSERT_TRUE(done) << i << ": " << done.error().reason;
    // Each successful edit tells the window exactly once.
    EXPECT_EQ(host_.rulesShown, static_cast<int>(i + 1));
  }
  const auto saved = ProgramRules::Load(ProgramRules::PathIn(dir_.path()));
  ASSERT_TRUE(saved);
  // Rules keep the order they were first added in.
  EXPECT_EQ(saved->rules(), (std::vector<ProgramRule>{{"steam", 3}, {"/usr/games/supertuxkart", 2}}));
  EXPECT_EQ(saved->defaultSlot(), 4);
  EXPECT_TRUE(saved->enabled());

  // A hand edit since is what the next list and edit start from.
  test::WriteFile(ProgramRules::PathIn(dir_.path()), "[Options]\nEnabled=1\nDefaultProfile=2\n[Programs]\ngame=1\n");
  ASSERT_TRUE(Call([](DriverBusClient& c) { return c.SetRule("steam", 3); }));
  const auto listed = Call([](DriverBusClient& c) { return c.ListRules(); });
  ASSERT_TRUE(listed) << listed.error().reason;
  // The hand-written game=1 and DefaultProfile=2 come back as 1 and 2, in the same numbering as
  // `SetRule`'s 3.
  EXPECT_EQ(listed->rules, (std::vector<std::pair<std::string, unsigned>>{{"game", 1}, {"steam", 3}}));
  EXPECT_TRUE(listed->enabled);
  EXPECT_EQ(listed->defaultProfile, 2u);

  // A rules file that cannot be read is neither listed nor written over.
  std::filesystem::remove(ProgramRules::PathIn(dir_.path()));
  // A folder where the rules file belongs makes every read fail with EISDIR, and the write that
  // would follow is not attempted.
  std::filesystem::create_directory(ProgramRules::PathIn(dir_.path()));
  for (const auto& call : std::vector<std::function<Status(DriverBusClient&)>>{
           [](DriverBusClient& c) { return Status(c.ListRules().error()); },
           [](DriverBusClient& c) { return c.SetRulesEnabled(false); }}) {
    const Status answer = Call(call);
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().name, bus::kErrorBadFile);
    EXPECT_EQ(answer.error().reason, "cannot read " + ProgramRules::PathIn(dir_.path()) + ": Is a directory");
  }
  // Eight is the seven edits plus the `SetRule` after the hand edit; the listing and the two
  // failed calls tell the window nothing.
  EXPECT_EQ(host_.rulesShown, 8);
}

// The KWin script's and the GNOME Shell extension's call: the window learns the program, its executable
// read from the process.
TEST_F(DriverBusServiceTest, AReportedFocusReachesTheHostWithItsExecutable) {
  // A raw method call on a connection of its own, as a desktop script sends it, not through
  // orbeko-ctl's client.
  QDBusConnection caller =
      QDBusConnection::connectToBus(QString::fromStdString(bus_.address()), QStringLiteral("caller"));
  const auto report = [&](const QString& appId, const QString& windowClass, const QString& instance, int pid) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(bus::kServiceName), QString::fromLatin1(bus::kObjectPath),
        QString::fromLatin1(bus::kInterface), QString::fromLatin1(bus::kMethodFocusChanged));
    // The arguments in the order the method takes them: app id, window class, instance, process
    // id.
    call << appId << windowClass << instance << pid;
    QDBusPendingCall pending = caller.asyncCall(call);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pending.isFinished(); }, 5000));
    EXPECT_FALSE(pending.isError()) << pending.error().message().toStdString();
  };
  // The test's own pid, so the executable read from the process must be this test binary.
  report(QStringLiteral("org.kde.konsole.desktop"), QStringLiteral("konsole"), QStringLiteral("konsole"),
         static_cast<int>(::getpid()));
  // An empty report still reaches the host, as a default `FocusedProgram`.
  report(QString(), QString(), QString(), 0);
  // A pid with no process gives an empty executable but keeps the other fields.
  report(QStringLiteral("steam"), QString(), QString(), 0x7FFFFFF0);  // no such process
  QDBusConnection::disconnectFromBus(QStringLiteral("caller"));

  ASSERT_EQ(host_.focusedPrograms.size(), 3u);
  const FocusedProgram& konsole = host_.focusedPrograms[0];
  EXPECT_EQ(konsole.executable, std::filesystem::canonical("/proc/self/exe").string());
  // The ".desktop" ending of the reported app id is dropped.
  EXPECT_EQ(konsole.appId, "org.kde.konsole");
  EXPECT_EQ(konsole.windowClass, "konsole");
  EXPECT_EQ(konsole.instance, "konsole");
  EXPECT_EQ(konsole.pid, ::getpid());
  EXPECT_EQ(host_.focusedPrograms[1], FocusedProgram{});
  EXPECT_EQ(host_.focusedPrograms[2].executable, "");
  EXPECT_EQ(host_.focusedPrograms[2].appId, "steam");
}

// An apply is answered when the write is over; a client watching the bus sees the switch, the progress
// and the end, and the files say what was written.
TEST_F(DriverBusServiceTest, ApplyAnswersWhenTheWriteIsOverAndSignalsOnTheWay) {
  QDBusConnection watcher =
      QDBusConnection::connectToBus(QString::fromStdString(bus_.address()), QStringLiteral("watcher"));
  const QString service = QString::fromLatin1(bus::kServiceName), path = QString::fromLatin1(bus::kObjectPath),
                interface = QString::fromLatin1(bus::kInterface);
  // Every signal of the interface, in order, as "<name> <arguments>".
  SignalLog log;
  // The slot records one line per signal in arrival order. An `ApplyFinished` with true and two
  // empty strings becomes "ApplyFinished true  ", with two trailing spaces.
  for (const char* name : {bus::kSignalCurrentProfileChanged, bus::kSignalApplyProgress, bus::kSignalApplyFinished}) {
    ASSERT_TRUE(watcher.connect(service, path, interface, QString::fromLatin1(name), &log, SLOT(Seen(QDBusMessage))));
  }
  // A reference, so the waits below see lines appended after this point.
  const QStringList& order = log.seen;

  std::vector<int> progress;
  // The progress callback runs on the client's thread, and the call returns only after the apply
  // has ended.
  const auto report = Call([&](DriverBusClient& c) { return c.Apply(3, [&](int p) { progress.push_back(p); }); });
  ASSERT_TRUE(report) << report.error().reason;
  EXPECT_EQ(report->profile, 3u);
  EXPECT_FALSE(report->notes.empty());
  EXPECT_EQ(progress.front(), 0);
  EXPECT_EQ(progress.back(), 100);
  // Signals reach the watcher's connection on their own schedule, possibly after the call's
  // answer, so the test waits for the end before reading the order.
  EXPECT_TRUE(QTest::qWaitFor([&] { return order.size() >= 3 && order.back().startsWith("ApplyFinished"); }, 5000));
  // The switch to the applied profile is signalled before any progress.
  EXPECT_EQ(order.front().toStdString(), "CurrentProfileChanged 3");
  EXPECT_EQ(order.back().toStdString(), "ApplyFinished true  ");
  EXPECT_TRUE(order.contains(QStringLiteral("ApplyProgress 100"))) << order.join(QLatin1Char('|')).toStdString();
  // What the next start finds: profile 3 is the active one.
  ProfileState reread(dir_.path(), notifier_);
  reread.LoadProfileStore();
  EXPECT_EQ(reread.currentSlot(), 2);
  QDBusConnection::disconnectFromBus(QStringLiteral("watcher"));
}

// Calls from two clients at once are served one after the other: nothing one of them did is lost.
TEST_F(DriverBusServiceTest, TwoClientsAtOnceAreServedInTurn) {
  // Five macro files per client with distinct ids (0x100 to 0x104 and 0x200 to 0x204), so a lost
  // import shows as a missing id.
  auto importMany = [&](std::int32_t firstId) {
    std::vector<int> fds;
    for (int i = 0; i < 5; ++i) {
      const MacroRecord rec = test::SampleMacro(firstId + i, "m");
      fds.push_back(Open("m" + std::to_string(firstId + i),
                         std::string(reinterpret_cast<const char*>(&rec), sizeof rec), O_RDONLY));
    }
    return fds;
  };
  const std::vector<int> a = importMany(0x100), b = importMany(0x200);
  // The outer thread imports b while the inner thread imports a, so the two clients' calls overlap
  // at the service.
  auto both = std::async(std::launch::async, [&] {
    auto one = std::async(std::launch::async, [&] {
      auto client = DriverBusClient::Connect();
      int imported = 0;
      for (const int fd : a) imported += client.value()->ImportMacro(fd, "a").has_value() ? 1 : 0;
      return imported;
    });
    auto client = DriverBusClient::Connect();
    int imported = 0;
    for (const int fd : b) imported += client.value()->ImportMacro(fd, "b").has_value() ? 1 : 0;
    return imported + one.get();
  });
  // This thread serves both clients while it waits.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return both.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 20000));
  // Five imports per client, ten in all.
  EXPECT_EQ(both.get(), 10);
  // Read back from disk, so a save by one client that overwrote the other's macros would show as
  // missing ids.
  MacroLibrary saved(dir_.path(), notifier_);
  ASSERT_TRUE(saved.LoadMacroLibrary());
  for (std::int32_t id = 0; id < 5; ++id) {
    EXPECT_NE(saved.FindMacroRecord(0x100 + id), nullptr);
    EXPECT_NE(saved.FindMacroRecord(0x200 + id), nullptr);
  }
  for (const int fd : a) ::close(fd);
  for (const int fd : b) ::close(fd);
}

class OtherUserTest : public DriverBusServiceTest {
 protected:
  OtherUserTest() : DriverBusServiceTest(true) {}
};

// Another user's process that reaches the bus is refused, whatever it asks.
TEST_F(OtherUserTest, OnlyTheProgramsUserIsServed) {
  // Changing to another user needs root.
  if (::getuid() != 0) GTEST_SKIP() << "needs root to run a caller as another user";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    // Groups and gid are dropped before the uid; after `setuid` the process could no longer change
    // them. Each exit code names the step that failed: 2 the drop, 3 the connection, 4 a call that
    // was served.
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(2);
    auto client = DriverBusClient::Connect();
    if (!client) ::_exit(3);
    const Status reset = client.value()->ResetStatistics();
    const Status show = client.value()->ShowWindow();
    const Status rule = client.value()->SetRule("steam", 2);
    const bool refused = !reset && reset.error().name == bus::kErrorNotAllowed && !show &&
                         show.error().name == bus::kErrorNotAllowed && !rule &&
                         rule.error().name == bus::kErrorNotAllowed;
    ::_exit(refused ? 0 : 4);
  }
  int status = -1;
  // Polling with `WNOHANG` inside `qWaitFor` keeps this thread serving the child's calls while it
  // waits.
  ASSERT_TRUE(QTest::qWaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 20000));
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // No refused call reached the window.
  EXPECT_EQ(host_.windowShown, 0);
  EXPECT_EQ(host_.countersShown, 0);
  EXPECT_EQ(host_.rulesShown, 0);
}

}  // namespace
}  // namespace orbeko

#include "DriverBusServiceTest.moc"
