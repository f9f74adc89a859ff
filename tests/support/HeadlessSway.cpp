/*
 * Runs a sway compositor as a child process on the headless backend, inside the object's own
 * temporary folder, and talks to it only through swaymsg pointed at that instance's IPC socket.
 * Start writes the configuration, builds the environment from scratch, drops root when needed,
 * launches sway and waits until both the Wayland socket and the IPC answer. Command and Tree rely
 * on the IPC path Start sets, so they are meaningful only after it. The destructor stops the
 * process if it is still running.
 */
#include "support/HeadlessSway.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QJsonDocument>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTest>

namespace orbeko::test {

namespace {
constexpr uid_t kNobody = 65534;
}  // namespace

HeadlessSway::~HeadlessSway() {
  // A sway that never started or already exited needs no stopping; otherwise it is asked to end,
  // killed after 5 s, and then reaped.
  if (sway_.state() == QProcess::NotRunning) return;
  sway_.terminate();
  if (!sway_.waitForFinished(5000)) sway_.kill();
  sway_.waitForFinished();
}

// Returns at the first tool that is not on PATH, so at most one is named.
QString HeadlessSway::Missing() {
  for (const char* tool : {"sway", "swaymsg"}) {
    if (QStandardPaths::findExecutable(QString::fromUtf8(tool)).isEmpty())
      return QStringLiteral("%1 is not installed (scripts/deps.sh installs it)").arg(QString::fromUtf8(tool));
  }
  return {};
}

QString HeadlessSway::Start() {
  const QString dir = QString::fromStdString(dir_.path());
  runtime_ = dir + QStringLiteral("/run");
  ipc_ = runtime_ + QStringLiteral("/sway-ipc.sock");
  ::mkdir(runtime_.toLocal8Bit().constData(), 0700);
  const QString config = dir + QStringLiteral("/config");
  WriteFile(config.toStdString(),
            "output HEADLESS-1 resolution 1280x1024\n"
            "xwayland disable\n");
  // Under root the folders and the configuration go to the unprivileged user before sway starts,
  // so that sway can still use them once it runs as that user.
  if (::geteuid() == 0) {
    for (const QString& path : {dir, runtime_, config}) {
      if (::lchown(path.toLocal8Bit().constData(), kNobody, kNobody) != 0) return QStringLiteral("chown failed");
    }
    sway_.setChildProcessModifier([] {
      // Runs in the child before exec: supplementary groups and the gid are dropped before the
      // uid, since after setuid the process could no longer change them; any failure exits with
      // 126 instead of running sway as root.
      if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(126);
    });
  }
  // Only PATH comes from the caller's environment, so the host's display variables never reach
  // sway.
  QProcessEnvironment env;
  env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
  env.insert(QStringLiteral("HOME"), dir);
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_);
  env.insert(QStringLiteral("SWAYSOCK"), ipc_);
  env.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
  env.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
  env.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
  sway_.setProcessEnvironment(env);
  // Merged channels let the failure message below carry both stdout and stderr.
  sway_.setProcessChannelMode(QProcess::MergedChannels);
  sway_.start(QStringLiteral("sway"), {QStringLiteral("-c"), config});
  // Ready once the IPC answers and the Wayland socket is there (sway names it itself).
  const bool up = QTest::qWaitFor(
      [&] {
        // An exited sway ends the wait at once; the check after the wait turns that into an error.
        if (sway_.state() == QProcess::NotRunning) return true;
        const QStringList sockets = QDir(runtime_).entryList({QStringLiteral("wayland-*")}, QDir::System);
        for (const QString& name : sockets) {
          // Lock files are skipped, and the last socket listed wins.
          if (!name.endsWith(QStringLiteral(".lock"))) socket_ = runtime_ + QLatin1Char('/') + name;
        }
        return !socket_.isEmpty() && !Tree().isEmpty();
      },
      20000);
  // Either the 20 s limit ran out or sway exited; both report whatever sway printed.
  if (!up || sway_.state() == QProcess::NotRunning)
    return QStringLiteral("sway did not start:\n") + QString::fromUtf8(sway_.readAll());
  return {};
}

bool HeadlessSway::Command(const QString& command) const {
  bool ok = false;
  RunTool(QStringLiteral("swaymsg"), {QStringLiteral("-s"), ipc_, command}, &ok);
  return ok;
}

QJsonObject HeadlessSway::Tree() const {
  bool ok = false;
  const QString json = RunTool(
      QStringLiteral("swaymsg"),
      {QStringLiteral("-s"), ipc_, QStringLiteral("-t"), QStringLiteral("get_tree"), QStringLiteral("-r")}, &ok);
  // A failed swaymsg or output that does not parse as JSON gives an empty object, which Start
  // treats as not answering yet.
  return ok ? QJsonDocument::fromJson(json.toUtf8()).object() : QJsonObject();
}

}  // namespace orbeko::test
