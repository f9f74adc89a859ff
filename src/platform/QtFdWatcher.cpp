#include "platform/QtFdWatcher.h"

#include <QSocketNotifier>

namespace orbeko {

QtFdWatcher::QtFdWatcher(QObject* parent) : QObject(parent) {}

QtFdWatcher::~QtFdWatcher() {
  for (auto& [fd, notifier] : notifiers_) delete notifier;
}

void QtFdWatcher::Watch(int fd, std::function<void()> onReadable) {
  Unwatch(fd);
  auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
  connect(notifier, &QSocketNotifier::activated, this, [onReadable = std::move(onReadable)] { onReadable(); });
  notifiers_[fd] = notifier;
}

void QtFdWatcher::Unwatch(int fd) {
  auto it = notifiers_.find(fd);
  if (it == notifiers_.end()) return;
  // The callback running now may belong to this notifier: disable it at once, delete it later.
  it->second->setEnabled(false);
  it->second->deleteLater();
  notifiers_.erase(it);
}

}  // namespace orbeko
