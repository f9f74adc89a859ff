#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include "support/TestSupport.h"
#include "support/Xdo.h"  // RunTool

namespace orbeko::test {

// A headless sway of the test's own, with its own runtime folder, Wayland socket, IPC socket and
// configuration; stopped with the object. sway will not run as root: under root (CI) it runs as "nobody",
// in folders given to that user, and root's programs reach its socket by the whole path.
class HeadlessSway {
 public:
  HeadlessSway() = default;
  ~HeadlessSway();
  HeadlessSway(const HeadlessSway&) = delete;
  HeadlessSway& operator=(const HeadlessSway&) = delete;

  // Why it cannot run here (sway or swaymsg missing); empty when it can.
  static QString Missing();
  // Empty once it is up and answering; else what went wrong.
  QString Start();

  // The Wayland socket, a whole path (for WAYLAND_DISPLAY).
  const QString& socket() const { return socket_; }
  // Runs one swaymsg command; true when sway took it.
  bool Command(const QString& command) const;
  // The layout tree (swaymsg -t get_tree); empty when sway does not answer.
  QJsonObject Tree() const;

 private:
  TempDir dir_;
  QString runtime_, ipc_, socket_;
  QProcess sway_;
};

}  // namespace orbeko::test
