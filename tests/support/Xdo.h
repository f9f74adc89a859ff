#pragma once

// The whole-program tests' hands and eyes on the X server: xdotool for windows, clicks and keys, xprop
// for window properties, and the server's own pixels of a window.
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

namespace orbeko::test {

// Runs a tool of the desktop's world (xdotool, xprop, swaymsg) to its end, 10 s at most, and returns its
// standard output, trimmed; `ok` says whether it ended by itself with status 0.
inline QString RunTool(const QString& program, const QStringList& args, bool* ok = nullptr) {
  QProcess p;
  p.start(program, args);
  const bool finished = p.waitForFinished(10000);
  if (ok) *ok = finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

inline QString Xdotool(const QStringList& args) {
  return RunTool(QStringLiteral("xdotool"), args);
}

// The visible windows of `pid`, in stacking order.
inline QStringList VisibleWindowsOf(qint64 pid) {
  return Xdotool(
             {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), QString::number(pid)})
      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

inline QString WindowName(const QString& window) {
  return Xdotool({QStringLiteral("getwindowname"), window});
}

// The visible window of `pid` named `title`, "" when there is none (yet).
inline QString WindowOf(qint64 pid, const QString& title) {
  for (const QString& id : VisibleWindowsOf(pid)) {
    if (WindowName(id) == title) return id;
  }
  return {};
}

inline QString WaitForWindow(qint64 pid, const QString& title, int timeoutMs = 20000) {
  QString id;
  (void)QTest::qWaitFor([&] { return !(id = WindowOf(pid, title)).isEmpty(); }, timeoutMs);
  return id;
}

// A left click at window-relative pixels.
inline void ClickAt(const QString& window, int x, int y) {
  Xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x), QString::number(y),
           QStringLiteral("click"), QStringLiteral("1")});
}

inline void MoveTo(const QString& window, int x, int y) {
  Xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x), QString::number(y)});
}

// WM_CLASS as xprop prints it: "instance", "class".
inline QString WmClass(const QString& window) {
  const QString line = RunTool(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("WM_CLASS")});
  const int eq = line.indexOf(QLatin1Char('='));
  return eq < 0 ? QString() : line.mid(eq + 1).trimmed();
}

// Whether the window is mapped and shown (false for one unmapped or gone).
inline bool IsViewable(const QString& window) {
  return RunTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window}).contains(QStringLiteral("IsViewable"));
}

}  // namespace orbeko::test
