// The KWin script's loader against a stand-in for KWin's scripting interface on a session bus of the
// test's own: what it asks of KWin on Start and Stop, in the KWin 6 and the KWin 5 way, and the script it
// names. The stand-in answers from a thread of its own, as KWin would from its process, since the loader
// waits for the answers.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <functional>
#include <memory>

#include "platform/FocusSourceChoice.h"
#include "platform/KWinFocusSource.h"
#include "platform/PollFdWatcher.h"
#include "support/TestSupport.h"

namespace orbeko {
namespace {

// What the stand-in was asked, in order ("loadScript <path> <name>", "run /Scripting/Script1", ...).
struct Log {
  QStringList calls;
};

// org.kde.kwin.Scripting at /Scripting. loadScript answers -1 (loaded already) for as many first calls as
// `loadedAlready` says, then the id 1.
class FakeScripting : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.kwin.Scripting")

 public:
  FakeScripting(Log& log, int loadedAlready) : log_(log), loadedAlready_(loadedAlready) {}

 public Q_SLOTS:
  int loadScript(const QString& path, const QString& name) {
    log_.calls << QStringLiteral("loadScript %1 %2").arg(path, name);
    return loadedAlready_-- > 0 ? -1 : 1;
  }
  bool unloadScript(const QString& name) {
    log_.calls << QStringLiteral("unloadScript ") + name;
    return true;
  }

 protected:
  Log& log_;
  int loadedAlready_;
};

// A KWin whose scripts are run only by Scripting.start().
class FakeScriptingWithStart final : public FakeScripting {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.kwin.Scripting")

 public:
  using FakeScripting::FakeScripting;

 public Q_SLOTS:
  void start() { log_.calls << QStringLiteral("start"); }
};

// org.kde.kwin.Script of the loaded script; `unreadable`: KWin cannot read the script's file.
class FakeScript final : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.kwin.Script")

 public:
  FakeScript(Log& log, QString path, bool unreadable) : log_(log), path_(std::move(path)), unreadable_(unreadable) {}

 public Q_SLOTS:
  void run() {
    log_.calls << QStringLiteral("run ") + path_;
    if (unreadable_)
      sendErrorReply(QStringLiteral("org.kde.kwin.Scripting.FileError"), QStringLiteral("Could not open"));
  }

 private:
  Log& log_;
  QString path_;
  bool unreadable_;
};

struct KWinCase {
  const char* name;
  const char* scriptObject;  // where the loaded script is (KWin 6: /Scripting/Script<id>); "" for none
  int loadedAlready;
  bool unreadable;  // the run fails: KWin cannot read the file
  QStringList expectedStart;
  QStringList expectedStop;  // after the start's calls
};

// The stand-in's objects live on a thread with its own event loop and bus connection.
class FakeKWin {
 public:
  FakeKWin(const std::string& address, const KWinCase& c) {
    context_->moveToThread(&thread_);
    QObject::connect(&thread_, &QThread::finished, context_, &QObject::deleteLater);
    thread_.start();
    Run([&] {
      bus_ = std::make_unique<QDBusConnection>(
          QDBusConnection::connectToBus(QString::fromStdString(address), QStringLiteral("fake-kwin")));
      const QString object = QString::fromUtf8(c.scriptObject);
      if (object.isEmpty()) {
        scripting_ = std::make_unique<FakeScriptingWithStart>(log, c.loadedAlready);
      } else {
        scripting_ = std::make_unique<FakeScripting>(log, c.loadedAlready);
        script_ = std::make_unique<FakeScript>(log, object, c.unreadable);
        bus_->registerObject(object, script_.get(), QDBusConnection::ExportAllSlots);
      }
      bus_->registerObject(QStringLiteral("/Scripting"), scripting_.get(), QDBusConnection::ExportAllSlots);
      registered_ = bus_->registerService(QStringLiteral("org.kde.KWin"));
    });
  }
  ~FakeKWin() {
    Run([&] {
      scripting_.reset();
      script_.reset();
      bus_.reset();
      QDBusConnection::disconnectFromBus(QStringLiteral("fake-kwin"));
    });
    thread_.quit();
    thread_.wait();
  }
  bool registered() const { return registered_; }
  // The calls so far, read on the stand-in's thread.
  QStringList Calls() {
    QStringList calls;
    Run([&] { calls = log.calls; });
    return calls;
  }

  Log log;

 private:
  void Run(const std::function<void()>& f) { QMetaObject::invokeMethod(context_, f, Qt::BlockingQueuedConnection); }

  QThread thread_;
  QObject* context_ = new QObject;  // lives on the thread, freed when it ends
  std::unique_ptr<QDBusConnection> bus_;
  std::unique_ptr<FakeScripting> scripting_;
  std::unique_ptr<FakeScript> script_;
  bool registered_ = false;
};

const std::string kScript = KWinScriptPath(ORBEKO_BIN_DIR);
const QString kLoad = QStringLiteral("loadScript %1 orbeko-driver-focus").arg(QString::fromStdString(kScript));
const QString kUnload = QStringLiteral("unloadScript orbeko-driver-focus");

const KWinCase kCases[] = {
    {"KWin6", "/Scripting/Script1", 0, false, {kLoad, QStringLiteral("run /Scripting/Script1")}, {kUnload}},
    {"OlderKWin5", "/1", 0, false, {kLoad, QStringLiteral("run /1")}, {kUnload}},
    {"OnlyStart", "", 0, false, {kLoad, QStringLiteral("start")}, {kUnload}},
    // Left loaded by a copy that did not end cleanly: replaced, then unloaded like one of this run's.
    {"LeftLoaded",
     "/Scripting/Script1",
     1,
     false,
     {kLoad, kUnload, kLoad, QStringLiteral("run /Scripting/Script1")},
     {kUnload}},
};

class KWinFocusSourceTest : public ::testing::TestWithParam<KWinCase> {};

TEST_P(KWinFocusSourceTest, LoadsRunsAndUnloadsTheInstalledScript) {
  // The build tree's copy of the package's script, byte for byte.
  ASSERT_FALSE(kScript.empty());
  EXPECT_EQ(test::ReadFile(kScript), test::ReadFile(ORBEKO_SOURCE_DIR "/data/kwin/orbeko-focus/contents/code/main.js"));

  test::PrivateSessionBus bus;
  ASSERT_FALSE(bus.address().empty());
  FakeKWin kwin(bus.address(), GetParam());
  ASSERT_TRUE(kwin.registered());

  PollFdWatcher watcher;
  std::vector<FocusedProgram> seen;
  {
    KWinFocusSource source(kScript, bus.address());
    ASSERT_TRUE(source.Start(watcher, [&](const FocusedProgram& p) { seen.push_back(p); }));
    EXPECT_EQ(kwin.Calls(), GetParam().expectedStart);

    // The script's calls come back through the program's bus method to Report.
    source.Report(FocusedProgram{"", "org.kde.konsole", "konsole", "konsole", 0});
    EXPECT_EQ(seen.size(), 1u);
    source.Stop();
    EXPECT_EQ(kwin.Calls(), GetParam().expectedStart + GetParam().expectedStop);
    source.Report(FocusedProgram{"", "org.kde.dolphin", "dolphin", "dolphin", 0});
    EXPECT_EQ(seen.size(), 1u) << "nothing is delivered after Stop";
  }
  // Stopped already: going away asks nothing more.
  EXPECT_EQ(kwin.Calls(), GetParam().expectedStart + GetParam().expectedStop);
}

INSTANTIATE_TEST_SUITE_P(Versions, KWinFocusSourceTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KWinFocusSourceFailureTest, AScriptKWinCannotRunIsUnloadedAndStartSaysWhy) {
  test::PrivateSessionBus bus;
  ASSERT_FALSE(bus.address().empty());
  FakeKWin kwin(bus.address(), {"Unreadable", "/Scripting/Script1", 0, true, {}, {}});
  ASSERT_TRUE(kwin.registered());
  PollFdWatcher watcher;
  bool delivered = false;
  KWinFocusSource source(kScript, bus.address());
  const Status started = source.Start(watcher, [&](const FocusedProgram&) { delivered = true; });
  ASSERT_FALSE(started);
  EXPECT_EQ(started.error().reason, "KWin did not run the script (Could not open)");
  EXPECT_EQ(kwin.Calls(), (QStringList{kLoad, QStringLiteral("run /Scripting/Script1"), kUnload}));
  source.Report(FocusedProgram{"", "x", "", "", 0});
  EXPECT_FALSE(delivered);
}

TEST(KWinFocusSourceAbsentTest, StartSaysKWinIsNotThere) {
  test::PrivateSessionBus bus;
  ASSERT_FALSE(bus.address().empty());
  PollFdWatcher watcher;
  bool delivered = false;
  KWinFocusSource source(kScript, bus.address());
  const Status started = source.Start(watcher, [&](const FocusedProgram&) { delivered = true; });
  ASSERT_FALSE(started);
  EXPECT_NE(started.error().reason.find("KWin did not load the script " + kScript), std::string::npos)
      << started.error().reason;
  EXPECT_EQ(started.error().name, "org.freedesktop.DBus.Error.ServiceUnknown");
  source.Report(FocusedProgram{"", "x", "", "", 0});
  EXPECT_FALSE(delivered) << "a source that did not start delivers nothing";
}

}  // namespace
}  // namespace orbeko

#include "KWinFocusSourceTest.moc"
