#pragma once

#include <QObject>
#include <QPointer>

#include "platform/MessageSink.h"
#include "platform/PostMessage.h"

namespace orbeko {

// Forwards core code's messages to a window's event queue.
class QtMessageSink final : public MessageSink {
 public:
  explicit QtMessageSink(QObject* target) : target_(target) {}
  void Post(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override {
    PostMessage(target_, message, static_cast<quintptr>(wParam), static_cast<qintptr>(lParam));
  }

 private:
  QObject* target_;
};

}  // namespace orbeko
