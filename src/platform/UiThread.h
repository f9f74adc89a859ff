#pragma once

#include <QCoreApplication>
#include <QThread>

namespace orbeko {

// Runs `fn` on the user-interface thread and waits for its result, so that any thread may show a modal box.
// `fallback` is the result when the call could not be delivered.
template <typename Fn>
int OnUiThread(Fn fn, int fallback = 2) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() == app->thread()) return fn();
  int result = fallback;
  QMetaObject::invokeMethod(
      app, [&] { result = fn(); }, Qt::BlockingQueuedConnection);
  return result;
}

}  // namespace orbeko
