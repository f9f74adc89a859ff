#pragma once

// Posted window messages between windows, worker threads and the menu extension library: a custom
// QEvent carrying the message number and its two parameters. Header-only, because libMenuEx.so posts
// the same event to its owner window without linking the program's libraries.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <cstdint>

namespace orbeko {

// A fixed event type (not registerEventType), so that the program and the library agree on it.
inline constexpr QEvent::Type kPostedMessageEventType = static_cast<QEvent::Type>(QEvent::User + 316);

class PostedMessage final : public QEvent {
 public:
  PostedMessage(std::uint32_t message, quintptr wParam, qintptr lParam)
      : QEvent(kPostedMessageEventType), message_(message), wParam_(wParam), lParam_(lParam) {}

  std::uint32_t message() const { return message_; }
  quintptr wParam() const { return wParam_; }
  qintptr lParam() const { return lParam_; }

 private:
  std::uint32_t message_;
  quintptr wParam_;
  qintptr lParam_;
};

// Queues the message for `target`'s thread and returns at once; safe from any thread. The target
// must outlive the call (windows stop their workers before they are destroyed).
inline void PostMessage(QObject* target, std::uint32_t message, quintptr wParam, qintptr lParam) {
  if (target) QCoreApplication::postEvent(target, new PostedMessage(message, wParam, lParam));
}

// The posted message carried by `event`, or null for any other event.
inline const PostedMessage* AsPostedMessage(const QEvent* event) {
  return event && event->type() == kPostedMessageEventType ? static_cast<const PostedMessage*>(event) : nullptr;
}

}  // namespace orbeko
