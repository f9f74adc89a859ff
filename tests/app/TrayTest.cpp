// The notification icon as the desktops that show StatusNotifierItems see it (KDE Plasma, GNOME with the
// AppIndicator extension): the real orbeko-driver on the emulated mouse under an X server, on a private
// session bus that carries a minimal StatusNotifierWatcher, asked and clicked the way such a host does.
#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QTest>
#include <filesystem>
#include <vector>

#include "app/FirstStart.h"
#include "controls/SkinLayout.h"
#include "support/TestSupport.h"
#include "support/Xdo.h"

namespace orbeko {
namespace {

using test::ScopedEnv;
using test::TempDir;

const QString kMainTitle = QStringLiteral("Orbeko K-Gaming Mouse Driver");
const QString kConnectionName = QStringLiteral("orbeko-tray-test");
const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString kMenuInterface = QStringLiteral("com.canonical.dbusmenu");
constexpr int kEnglish = 2;  // language index

// The watcher a host runs: items register with it, and it says that a host is there to show them.
class StatusNotifierWatcher final : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
  Q_PROPERTY(bool IsStatusNotifierHostRegistered READ IsStatusNotifierHostRegistered)
  Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ RegisteredStatusNotifierItems)
  Q_PROPERTY(int ProtocolVersion READ ProtocolVersion)

 public:
  bool IsStatusNotifierHostRegistered() const { return true; }
  QStringList RegisteredStatusNotifierItems() const { return items; }
  int ProtocolVersion() const { return 0; }

  QStringList items;  // "bus name/object path"

 public Q_SLOTS:
  void RegisterStatusNotifierItem(const QString& serviceOrPath, const QDBusMessage& message) {
    // An item names either its bus name (object /StatusNotifierItem) or a path on the caller's connection.
    const QString item = serviceOrPath.startsWith(QLatin1Char('/'))
                             ? message.service() + serviceOrPath
                             : serviceOrPath + QStringLiteral("/StatusNotifierItem");
    items.append(item);
    Q_EMIT StatusNotifierItemRegistered(item);
  }
  void RegisterStatusNotifierHost(const QString&) {}

 Q_SIGNALS:
  void StatusNotifierItemRegistered(const QString& item);
};

// The desktop's notification service, where the start-up balloon goes.
class Notifications final : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  QStringList shown;  // "summary|body"

 public Q_SLOTS:
  uint Notify(const QString&, uint, const QString&, const QString& summary, const QString& body, const QStringList&,
              const QVariantMap&, int) {
    shown.append(summary + QLatin1Char('|') + body);
    return static_cast<uint>(shown.size());
  }
};

struct IconImage {
  int width = 0;
  int height = 0;
  QByteArray argb;
};

// a(iiay)
std::vector<IconImage> ReadImages(const QDBusArgument& arg) {
  std::vector<IconImage> images;
  arg.beginArray();
  while (!arg.atEnd()) {
    IconImage image;
    arg.beginStructure();
    arg >> image.width >> image.height >> image.argb;
    arg.endStructure();
    images.push_back(image);
  }
  arg.endArray();
  return images;
}

struct MenuEntry {
  int id = 0;
  QString label;
};

using test::WindowOf;

class TrayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (qgetenv("DISPLAY").isEmpty()) GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    StartBus();
  }
  void TearDown() override {
    if (driver_.state() != QProcess::NotRunning) {
      driver_.kill();
      driver_.waitForFinished();
    }
    QDBusConnection::disconnectFromBus(kConnectionName);
    if (bus_.state() != QProcess::NotRunning) {
      bus_.terminate();
      bus_.waitForFinished();
    }
  }

  // A bus of the test's own: no service is started on demand, so only the test and the program are on it.
  void StartBus() {
    const std::string config = busDir_ / "bus.conf";
    test::WriteFile(config,
                    "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                    " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                    "<busconfig><type>session</type><listen>unix:path=" +
                        (busDir_ / "bus") +
                        "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                        "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                        "<allow own=\"*\"/></policy></busconfig>\n");
    bus_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + QString::fromStdString(config),
                                               QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    ASSERT_TRUE(bus_.waitForStarted()) << "dbus-daemon is missing (scripts/deps.sh installs it)";
    ASSERT_TRUE(QTest::qWaitFor([&] { return bus_.canReadLine(); }, 10000))
        << bus_.readAllStandardError().toStdString();
    address_ = QString::fromUtf8(bus_.readLine()).trimmed();
    connection_ = QDBusConnection::connectToBus(address_, kConnectionName);
    ASSERT_TRUE(connection_.isConnected()) << connection_.lastError().message().toStdString();
  }

  // What KDE Plasma (or GNOME's AppIndicator extension) puts on the session bus.
  void AddHost() {
    const auto exports =
        QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals | QDBusConnection::ExportAllProperties;
    ASSERT_TRUE(connection_.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher_, exports));
    ASSERT_TRUE(connection_.registerService(kWatcherService));
    ASSERT_TRUE(connection_.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &notifications_,
                                           QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(connection_.registerService(QStringLiteral("org.freedesktop.Notifications")));
  }

  std::string DataFolder() const { return dataDir_.path() + "/ORBEKO/7316"; }

  // A used data folder (model chosen, English saved) and the program on the emulated mouse, on the test's bus.
  void StartDriver() {
    AppPaths paths;
    paths.dataFolder = DataFolder();
    ASSERT_TRUE(SeedDataFolder(paths, kEnglish));
    test::WriteFile(DataFolder() + "/DeviceModel.ini", "[Orbeko]\nDeviceModel=K46\n");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
    driver_.setProgram(QStringLiteral(ORBEKO_DRIVER));
    driver_.setArguments({QStringLiteral("--emulate")});
    driver_.setProcessEnvironment(env);
    driver_.start();
    ASSERT_TRUE(driver_.waitForStarted());
  }

  QString WaitForMainWindow(bool visible = true) {
    QString id;
    (void)QTest::qWaitFor([&] { return (id = WindowOf(driver_.processId(), kMainTitle)).isEmpty() != visible; }, 20000);
    return id;
  }

  void ClickClose(const QString& window) {
    namespace mw = skin::mainwnd;
    test::ClickAt(window, (mw::kClose.left + mw::kClose.right) / 2, (mw::kClose.top + mw::kClose.bottom) / 2);
  }

  QDBusMessage Call(const QString& path, const QString& interface, const QString& method, const QVariantList& args) {
    QDBusMessage call = QDBusMessage::createMethodCall(itemService_, path, interface, method);
    call.setArguments(args);
    const QDBusMessage reply = connection_.call(call);
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage)
        << method.toStdString() << ": " << reply.errorMessage().toStdString();
    return reply;
  }

  QVariant ItemProperty(const QString& name) {
    const QDBusMessage reply = Call(itemPath_, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                    {kItemInterface, name});
    return qvariant_cast<QDBusVariant>(reply.arguments().value(0)).variant();
  }

  QString ToolTipTitle() {
    const QDBusArgument tip = ItemProperty(QStringLiteral("ToolTip")).value<QDBusArgument>();
    QString icon, title, text;
    tip.beginStructure();
    tip >> icon;
    ReadImages(tip);
    tip >> title >> text;
    tip.endStructure();
    return title;
  }

  // The entries of the menu the item exports, as a host reads them to draw it.
  std::vector<MenuEntry> MenuEntries(const QString& menuPath) {
    const QDBusMessage reply = Call(menuPath, kMenuInterface, QStringLiteral("GetLayout"), {0, -1, QStringList()});
    std::vector<MenuEntry> entries;
    if (reply.arguments().size() < 2) return entries;
    // (ia{sv}av): the root, whose children are variants of the same structure.
    const QDBusArgument root = reply.arguments()[1].value<QDBusArgument>();
    int id = 0;
    QVariantMap properties;
    root.beginStructure();
    root >> id >> properties;
    root.beginArray();
    while (!root.atEnd()) {
      QDBusVariant child;
      root >> child;
      const QDBusArgument item = child.variant().value<QDBusArgument>();
      MenuEntry entry;
      QVariantMap itemProperties;
      item.beginStructure();
      item >> entry.id >> itemProperties;
      item.beginArray();
      while (!item.atEnd()) {
        QDBusVariant grandchild;
        item >> grandchild;
      }
      item.endArray();
      item.endStructure();
      if (itemProperties.value(QStringLiteral("visible"), true).toBool()) {
        entry.label = itemProperties.value(QStringLiteral("label")).toString();
        entries.push_back(entry);
      }
    }
    root.endArray();
    root.endStructure();
    return entries;
  }

  void ClickMenuEntry(const QString& menuPath, int id) {
    Call(menuPath, kMenuInterface, QStringLiteral("Event"),
         {id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
  }

  TempDir runtimeDir_, dataDir_, busDir_;
  ScopedEnv runtime_{"XDG_RUNTIME_DIR", runtimeDir_.path()};
  ScopedEnv data_{"XDG_DATA_HOME", dataDir_.path()};
  ScopedEnv hooks_{"ORBEKO_INPUT_HOOKS", "none"};
  QProcess bus_;
  QString address_;
  QDBusConnection connection_{QString()};
  StatusNotifierWatcher watcher_;
  Notifications notifications_;
  QProcess driver_;
  QString itemService_, itemPath_;
};

TEST_F(TrayTest, AHostShowsTheIconAndItsClickAndMenuWork) {
  AddHost();
  StartDriver();
  QString main = WaitForMainWindow();
  ASSERT_FALSE(main.isEmpty()) << "the main window did not appear";
  ASSERT_TRUE(QTest::qWaitFor([&] { return !watcher_.items.isEmpty(); }, 10000))
      << "the icon never registered with the watcher";
  const QString item = watcher_.items.first();
  itemService_ = item.section(QLatin1Char('/'), 0, 0);
  itemPath_ = QLatin1Char('/') + item.section(QLatin1Char('/'), 1);

  // The start-up balloon reaches the desktop's notifications.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !notifications_.shown.isEmpty(); }, 5000));
  EXPECT_EQ(notifications_.shown.value(0), QStringLiteral("Running|") + kMainTitle);
  // The icon: a picture of its own (hosts take IconPixmap when IconName is empty).
  if (ItemProperty(QStringLiteral("IconName")).toString().isEmpty()) {
    const std::vector<IconImage> images = ReadImages(ItemProperty(QStringLiteral("IconPixmap")).value<QDBusArgument>());
    ASSERT_FALSE(images.empty());
    for (const IconImage& image : images) {
      EXPECT_GT(image.width, 0);
      EXPECT_EQ(image.argb.size(), image.width * image.height * 4);
    }
  }
  // The tooltip is the program's title, and under it the current profile, once the balloon's time is over.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return ItemProperty(QStringLiteral("Status")).toString() == QLatin1String("Active"); }, 15000));
  EXPECT_EQ(ToolTipTitle(), kMainTitle + QStringLiteral("\nProfile 1"));
  // Another profile chosen in the window: the tooltip names it.
  const skin::Rect second = skin::BoundsOf(skin::mainwnd::kProfiles[1]);
  test::ClickAt(main, (second.left + second.right) / 2, (second.top + second.bottom) / 2);
  EXPECT_TRUE(QTest::qWaitFor([&] { return ToolTipTitle() == kMainTitle + QStringLiteral("\nProfile 2"); }, 5000))
      << ToolTipTitle().toStdString();

  // A click on the icon (a host's Activate) brings back the window the close button hid.
  ClickClose(main);
  ASSERT_TRUE(WaitForMainWindow(false).isEmpty()) << "the close button did not hide the window";
  EXPECT_EQ(driver_.state(), QProcess::Running);
  Call(itemPath_, kItemInterface, QStringLiteral("Activate"), {10, 10});
  main = WaitForMainWindow();
  ASSERT_FALSE(main.isEmpty()) << "Activate did not show the window";

  // The host draws the item's own menu: "Config" shows the window, "Exit" ends the program in order.
  const QString menuPath = qvariant_cast<QDBusObjectPath>(ItemProperty(QStringLiteral("Menu"))).path();
  const std::vector<MenuEntry> entries = MenuEntries(menuPath);
  ASSERT_EQ(entries.size(), 2u) << "menu at " << menuPath.toStdString();
  EXPECT_EQ(entries[0].label, QStringLiteral("Config"));
  EXPECT_EQ(entries[1].label, QStringLiteral("Exit"));

  ClickClose(main);
  ASSERT_TRUE(WaitForMainWindow(false).isEmpty());
  ClickMenuEntry(menuPath, entries[0].id);
  ASSERT_FALSE(WaitForMainWindow().isEmpty()) << "\"Config\" did not show the window";

  const std::string statistics = DataFolder() + "/Sts.cfg";
  std::filesystem::remove(statistics);
  ClickMenuEntry(menuPath, entries[1].id);
  ASSERT_TRUE(driver_.waitForFinished(15000)) << "\"Exit\" did not end the program";
  EXPECT_EQ(driver_.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(driver_.exitCode(), 0);
  EXPECT_EQ(test::ReadFile(statistics).size(), 24u) << "the closing order did not save the statistics";
}

// A session bus without a watcher, and no XEmbed tray: nothing would show the icon, so the window is
// minimised, never hidden away.
TEST_F(TrayTest, WithoutAHostTheCloseButtonMinimises) {
  StartDriver();
  const QString main = WaitForMainWindow();
  ASSERT_FALSE(main.isEmpty()) << "the main window did not appear";
  ClickClose(main);
  // Qt asks for the iconic state; with no window manager under the test the window stays mapped.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        return test::RunTool(QStringLiteral("xprop"), {QStringLiteral("-id"), main, QStringLiteral("WM_HINTS")})
            .contains(QLatin1String("Iconic"));
      },
      5000));
  EXPECT_EQ(WindowOf(driver_.processId(), kMainTitle), main) << "the window was hidden with no way back";
  EXPECT_EQ(driver_.state(), QProcess::Running);
}

}  // namespace
}  // namespace orbeko

#include "TrayTest.moc"
