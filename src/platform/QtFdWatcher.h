#pragma once

#include <QObject>
#include <map>

#include "platform/FdWatcher.h"

class QSocketNotifier;

namespace orbeko {

// Watches descriptors from Qt's event loop with QSocketNotifiers, on the thread that owns the watcher.
class QtFdWatcher final : public QObject, public FdWatcher {
  Q_OBJECT

 public:
  explicit QtFdWatcher(QObject* parent = nullptr);
  ~QtFdWatcher() override;

  void Watch(int fd, std::function<void()> onReadable) override;
  void Unwatch(int fd) override;

 private:
  std::map<int, QSocketNotifier*> notifiers_;
};

}  // namespace orbeko
