#pragma once

#include <QCoreApplication>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "platform/PostMessage.h"

namespace orbeko::test {

// A window that records the messages posted or sent to it.
class MessageRecorder : public QWidget {
 public:
  struct Message {
    std::uint32_t message;
    quintptr wParam;
    qintptr lParam;
    friend bool operator==(const Message&, const Message&) = default;
  };
  std::vector<Message> received;

  // Delivers what is still queued (also what is posted on while delivering), then hands over what
  // arrived and forgets it.
  std::vector<Message> Take() {
    for (int round = 0; round < 3; ++round) QCoreApplication::processEvents();
    std::vector<Message> out;
    out.swap(received);
    return out;
  }

 protected:
  bool event(QEvent* e) override {
    if (const PostedMessage* m = AsPostedMessage(e)) {
      received.push_back({m->message(), m->wParam(), m->lParam()});
      return true;
    }
    return QWidget::event(e);
  }
};

inline void PrintTo(const MessageRecorder::Message& m, std::ostream* os) {
  *os << std::hex << "0x" << m.message << std::dec << " (" << m.wParam << ", " << m.lParam << ")";
}

}  // namespace orbeko::test
