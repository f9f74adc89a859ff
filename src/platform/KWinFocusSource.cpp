#include "platform/KWinFocusSource.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>

#include "platform/FocusSourceChoice.h"

namespace orbeko {

namespace {

const QString kService = QStringLiteral("org.kde.KWin");
const QString kScriptingPath = QStringLiteral("/Scripting");
const QString kScriptingInterface = QStringLiteral("org.kde.kwin.Scripting");
const QString kScriptInterface = QStringLiteral("org.kde.kwin.Script");
constexpr int kTimeoutMs = 3000;

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

QDBusConnection Bus(const std::string& address) {
  if (address.empty()) return QDBusConnection::sessionBus();
  return QDBusConnection::connectToBus(Q(address), QStringLiteral("orbeko-kwin-focus ") + Q(address));
}

QDBusMessage Call(QDBusConnection& bus, const QString& path, const QString& interface, const QString& method,
                  const QVariantList& args = {}, int timeoutMs = kTimeoutMs) {
  QDBusMessage call = QDBusMessage::createMethodCall(kService, path, interface, method);
  call.setArguments(args);
  return bus.call(call, QDBus::Block, timeoutMs);
}

Failure FailureOf(const std::string& text, const QDBusMessage& reply) {
  return Failure{WithReason(text, reply.errorMessage().toStdString()), 0, reply.errorName().toStdString()};
}

bool UnknownHere(const QDBusMessage& reply) {
  const QString name = reply.errorName();
  return name == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod") ||
         name == QLatin1String("org.freedesktop.DBus.Error.UnknownObject") ||
         name == QLatin1String("org.freedesktop.DBus.Error.UnknownInterface");
}

// The loaded script runs at its own object: /Scripting/Script<id> (KWin 6 and late KWin 5) or /<id> (older
// KWin 5). Scripting.start() would run it too, but it also rereads KWin's script settings and loads and
// unloads the user's scripts by them, so it is asked only of a KWin that has neither object.
Status RunScript(QDBusConnection& bus, int id) {
  QDBusMessage reply;
  for (const QString& path : {QStringLiteral("/Scripting/Script%1").arg(id), QStringLiteral("/%1").arg(id)}) {
    reply = Call(bus, path, kScriptInterface, QStringLiteral("run"));
    if (reply.type() != QDBusMessage::ErrorMessage) return {};
    if (!UnknownHere(reply)) return FailureOf("KWin did not run the script", reply);
  }
  reply = Call(bus, kScriptingPath, kScriptingInterface, QStringLiteral("start"));
  if (reply.type() != QDBusMessage::ErrorMessage) return {};
  return FailureOf("KWin did not run the script", reply);
}

}  // namespace

KWinFocusSource::KWinFocusSource(std::string scriptPath, std::string busAddress)
    : ReportedFocusSource("kwin"), scriptPath_(std::move(scriptPath)), busAddress_(std::move(busAddress)) {}

KWinFocusSource::~KWinFocusSource() {
  // Without the application the bus is gone already, and KWin drops the script with the next session.
  if (QCoreApplication::instance()) Stop();
}

Status KWinFocusSource::Start(FdWatcher& watcher, Callback onFocus) {
  Stop();
  QDBusConnection bus = Bus(busAddress_);
  if (!bus.isConnected())
    return Failure{WithReason("cannot reach the session bus", bus.lastError().message().toStdString())};
  // Reports may come as soon as the script runs: they are delivered from here on.
  (void)ReportedFocusSource::Start(watcher, std::move(onFocus));
  const QString name = QString::fromLatin1(kKWinLoadName);
  auto load = [&] {
    return Call(bus, kScriptingPath, kScriptingInterface, QStringLiteral("loadScript"), {Q(scriptPath_), name});
  };
  QDBusMessage loaded = load();
  // Loaded already: left by a copy of the program that did not end cleanly, maybe never run. Replaced.
  if (loaded.type() != QDBusMessage::ErrorMessage && loaded.arguments().value(0).toInt() < 0) {
    (void)Call(bus, kScriptingPath, kScriptingInterface, QStringLiteral("unloadScript"), {name});
    loaded = load();
  }
  if (loaded.type() == QDBusMessage::ErrorMessage) {
    ReportedFocusSource::Stop();
    return FailureOf("KWin did not load the script " + scriptPath_, loaded);
  }
  const int id = loaded.arguments().value(0).toInt();
  if (id < 0) {
    ReportedFocusSource::Stop();
    return Failure{"KWin did not load the script " + scriptPath_ + " (a script named " + kKWinLoadName +
                   " stays loaded)"};
  }
  loaded_ = true;
  if (Status run = RunScript(bus, id); !run) {
    Stop();
    return run;
  }
  return {};
}

void KWinFocusSource::Stop() {
  if (loaded_) {
    loaded_ = false;
    QDBusConnection bus = Bus(busAddress_);
    (void)Call(bus, kScriptingPath, kScriptingInterface, QStringLiteral("unloadScript"),
               {QString::fromLatin1(kKWinLoadName)}, 1000);
  }
  ReportedFocusSource::Stop();
}

}  // namespace orbeko
