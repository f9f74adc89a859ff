#include "platform/EvdevHookBackend.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/LinuxEvdevNodes.h"

namespace orbeko {

namespace {

// The intercept-list codes of the two wheel directions: the wheel message shifted up, plus 1 for a turn away
// from the user. The high-resolution steps between notches follow the decision for their direction.
constexpr std::uint32_t kWheelDownCode = MouseCode::kWheelDown;
constexpr std::uint32_t kWheelUpCode = MouseCode::kWheelUp;

// How many events one read() takes at most.
constexpr std::size_t kReadBatch = 64;

constexpr const char* kNodeAccessHint =
    " (the udev rule 70-orbeko-mouse.rules gives the logged-in user the mouse's event nodes)";
constexpr const char* kUinputHint = " (/dev/uinput needs write access: see 71-orbeko-uinput.rules)";

struct ButtonMap {
  std::uint16_t code;
  std::uint32_t down;
  std::uint32_t up;
  std::uint32_t data;
};

// The evdev buttons the hooks know, with the messages of their press and release. Mice report their side
// buttons as BTN_SIDE/BTN_EXTRA or as BTN_BACK/BTN_FORWARD; both pairs are the two X buttons.
constexpr ButtonMap kButtons[] = {
    {BTN_LEFT, MouseMessage::kLeftDown, MouseMessage::kLeftUp, 0},
    {BTN_RIGHT, MouseMessage::kRightDown, MouseMessage::kRightUp, 0},
    {BTN_MIDDLE, MouseMessage::kMiddleDown, MouseMessage::kMiddleUp, 0},
    {BTN_SIDE, MouseMessage::kXDown, MouseMessage::kXUp, MouseMessage::kXButton1},
    {BTN_BACK, MouseMessage::kXDown, MouseMessage::kXUp, MouseMessage::kXButton1},
    {BTN_EXTRA, MouseMessage::kXDown, MouseMessage::kXUp, MouseMessage::kXButton2},
    {BTN_FORWARD, MouseMessage::kXDown, MouseMessage::kXUp, MouseMessage::kXButton2},
};

const ButtonMap* FindButton(std::uint16_t code) {
  for (const ButtonMap& b : kButtons) {
    if (b.code == code) return &b;
  }
  return nullptr;
}

// The events whose absence makes a frame empty for the desktop: without them, a re-emitted frame would be a
// lone scan code or report.
bool IsInputEvent(std::uint16_t type) {
  return type == EV_KEY || type == EV_REL || type == EV_ABS;
}

}  // namespace

EvdevHookBackend::EvdevHookBackend(UsbId mouse) : devices_(std::make_unique<LinuxEvdevNodes>(mouse)) {}

EvdevHookBackend::EvdevHookBackend(std::unique_ptr<EvdevNodes> nodes) : devices_(std::move(nodes)) {}

EvdevHookBackend::~EvdevHookBackend() {
  Stop();
}

bool EvdevHookBackend::grabbed() const {
  return !nodes_.empty() && std::all_of(nodes_.begin(), nodes_.end(), [](const auto& n) { return n->grabbed; });
}

bool EvdevHookBackend::Start(InputHookSink& sink, FdWatcher& watcher) {
  Stop();
  error_.clear();

  std::string findError;
  const std::vector<std::string> paths = devices_->FindMouseNodes(&findError);
  if (paths.empty()) {
    error_ = "the mouse's input event nodes were not found (is it plugged in?)";
    if (!findError.empty()) error_ += ": " + findError;
    return false;
  }

  std::string openErrors;
  for (const std::string& path : paths) {
    std::string error;
    const int fd = devices_->Open(path, &error);
    if (fd < 0) {
      openErrors += (openErrors.empty() ? "" : "; ") + error;
      continue;
    }
    // The twin is made now, so that swallowing later only needs a grab.
    const int mirror = devices_->CreateMirror(fd, &error);
    if (mirror < 0) {
      devices_->Close(fd);
      for (const auto& node : nodes_) {
        devices_->DestroyMirror(node->mirror);
        devices_->Close(node->fd);
      }
      nodes_.clear();
      error_ = error + kUinputHint;
      return false;
    }
    auto node = std::make_unique<Node>();
    node->path = path;
    node->fd = fd;
    node->mirror = mirror;
    nodes_.push_back(std::move(node));
  }
  if (nodes_.empty()) {
    error_ = openErrors + kNodeAccessHint;
    return false;
  }
  // Some nodes are enough to run; the others are said once.
  if (!openErrors.empty()) error_ = openErrors + kNodeAccessHint;

  sink_ = &sink;
  watcher_ = &watcher;
  for (const auto& node : nodes_) {
    Node* n = node.get();
    watcher.Watch(n->fd, [this, n] { OnReadable(*n); });
  }
  for (const auto& node : nodes_) ApplyGrab(*node);
  return true;
}

void EvdevHookBackend::Stop() {
  ++epoch_;
  handling_ = nullptr;
  for (const auto& node : nodes_) Release(*node);
  nodes_.clear();
  sink_ = nullptr;
  watcher_ = nullptr;
}

void EvdevHookBackend::SetSwallowed(const std::vector<std::uint32_t>& codes) {
  // Grab only while something is intercepted, so an idle program never sits between the mouse and the desktop.
  wantGrab_ = !codes.empty();
  for (const auto& node : nodes_) {
    node->grabFailed = false;
    ApplyGrab(*node);
  }
}

void EvdevHookBackend::Release(Node& node) {
  if (node.grabbed) {
    // Closing the node ends the grab as well, so a failure here changes nothing.
    std::string ignored;
    devices_->Grab(node.fd, false, &ignored);
  }
  if (watcher_) watcher_->Unwatch(node.fd);
  devices_->DestroyMirror(node.mirror);
  devices_->Close(node.fd);
}

void EvdevHookBackend::LoseNode(Node& node, const std::string& reason) {
  node.grabbed = false;  // the device is gone, there is nothing to give back
  Release(node);
  std::erase_if(nodes_, [&node](const auto& n) { return n.get() == &node; });
  if (!nodes_.empty()) return;

  InputHookSink* sink = sink_;
  Stop();
  error_ = reason;
  if (sink) sink->OnBackendLost(reason);
}

void EvdevHookBackend::ApplyGrab(Node& node) {
  // Changing hands while a key is down would leave its press with one reader and its release with the other.
  if (&node == handling_ || node.grabbed == wantGrab_ || !node.held.empty() || node.grabFailed) return;
  std::string error;
  if (devices_->Grab(node.fd, wantGrab_, &error)) {
    node.grabbed = wantGrab_;
    return;
  }
  node.grabFailed = true;
  error_ = error;
}

void EvdevHookBackend::OnReadable(Node& node) {
  const std::uint64_t epoch = epoch_;
  std::uint8_t buffer[kReadBatch * sizeof(input_event)];
  for (;;) {
    const ssize_t n = ::read(node.fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return;
      const int error = errno;
      LoseNode(node, error == ENODEV ? "the mouse was unplugged (" + node.path + ": " + std::strerror(error) + ")"
                                     : "cannot read " + node.path + ": " + std::strerror(error));
      return;
    }
    if (n == 0) {
      LoseNode(node, "the mouse's input node " + node.path + " was closed");
      return;
    }

    node.carry.insert(node.carry.end(), buffer, buffer + n);
    const std::size_t count = node.carry.size() / sizeof(input_event);
    if (count == 0) continue;
    std::vector<input_event> events(count);
    std::memcpy(events.data(), node.carry.data(), count * sizeof(input_event));
    node.carry.erase(node.carry.begin(), node.carry.begin() + count * sizeof(input_event));

    for (const input_event& ev : events) {
      if (ev.type == EV_SYN && ev.code == SYN_DROPPED) {
        // The kernel's buffer overflowed: the frame in hand and the rest of it up to the next report are
        // incomplete. The key state is unknown too; forgetting it errs towards being able to grab.
        node.frame.clear();
        node.held.clear();
        node.dropping = true;
      } else if (ev.type == EV_SYN && ev.code == SYN_REPORT) {
        if (node.dropping) {
          node.dropping = false;
          continue;
        }
        if (!HandleFrame(node, ev)) return;
        node.frame.clear();
        ApplyGrab(node);
      } else if (!node.dropping) {
        node.frame.push_back(ev);
      }
    }
    if (epoch != epoch_) return;
  }
}

bool EvdevHookBackend::HandleFrame(Node& node, const input_event& report) {
  const std::uint64_t epoch = epoch_;
  std::vector<bool> swallowed(node.frame.size(), false);
  bool anySwallowed = false;
  bool anyKept = false;
  bool moved = false;

  handling_ = &node;
  for (std::size_t i = 0; i < node.frame.size(); ++i) {
    const input_event ev = node.frame[i];
    bool swallow = false;
    if (ev.type == EV_KEY && (ev.value == 0 || ev.value == 1)) {
      if (const ButtonMap* button = FindButton(ev.code)) {
        swallow = sink_->OnMouseEvent(ev.value ? button->down : button->up, button->data);
        if (epoch != epoch_) return false;
      }
    } else if (ev.type == EV_REL && ev.code == REL_WHEEL && ev.value != 0) {
      const auto turn = static_cast<std::int64_t>(ev.value) * MouseMessage::kWheelDelta;
      swallow = sink_->OnMouseEvent(MouseMessage::kWheel, static_cast<std::uint32_t>(turn));
      if (epoch != epoch_) return false;
    } else if (ev.type == EV_REL && ev.code == REL_WHEEL_HI_RES && ev.value != 0) {
      swallow = sink_->IsIntercepted(ev.value > 0 ? kWheelUpCode : kWheelDownCode);
    } else if (ev.type == EV_REL && (ev.code == REL_X || ev.code == REL_Y)) {
      travel_ += static_cast<std::uint64_t>(ev.value < 0 ? -static_cast<std::int64_t>(ev.value) : ev.value);
      moved = moved || ev.value != 0;
    }
    swallowed[i] = swallow;
    if (swallow) {
      anySwallowed = true;
    } else if (IsInputEvent(ev.type)) {
      anyKept = true;
    }
  }
  handling_ = nullptr;
  if (moved) {
    sink_->OnPointerMotion();
    if (epoch != epoch_) return false;
  }

  for (const input_event& ev : node.frame) UpdateHeld(node, ev);

  // Not grabbed: the kernel has already given these events to everyone else.
  if (!node.grabbed || (anySwallowed && !anyKept)) return true;
  std::vector<input_event> out;
  out.reserve(node.frame.size() + 1);
  for (std::size_t i = 0; i < node.frame.size(); ++i) {
    if (!swallowed[i]) out.push_back(node.frame[i]);
  }
  out.push_back(report);
  WriteMirror(node, out);
  return true;
}

void EvdevHookBackend::UpdateHeld(Node& node, const input_event& ev) {
  if (ev.type != EV_KEY) return;
  if (ev.value == 1) {
    node.held.insert(ev.code);
  } else if (ev.value == 0) {
    node.held.erase(ev.code);
  }
}

void EvdevHookBackend::WriteMirror(Node& node, const std::vector<input_event>& events) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(events.data());
  std::size_t left = events.size() * sizeof(input_event);
  while (left > 0) {
    const ssize_t n = ::write(node.mirror, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      // The desktop misses this frame; the next one may get through again.
      error_ = "cannot pass events of " + node.path + " on: " + std::strerror(errno);
      return;
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
}

}  // namespace orbeko
