#pragma once

#include <linux/input.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/EvdevNodes.h"
#include "platform/InputHookBackend.h"
#include "platform/UsbId.h"

namespace orbeko {

// Mouse input on Wayland, where no program may watch or hold back another's input: the backend reads the
// mouse's own event nodes. Button and wheel events are reported to the sink as they arrive. While anything
// is to be swallowed the nodes are grabbed (EVIOCGRAB) and every event the sink lets through is written to a
// uinput twin of the node, so the desktop sees the mouse minus the swallowed events. Keys are not seen here:
// on Wayland they come from the program's own window.
class EvdevHookBackend final : public InputHookBackend {
 public:
  // The real event nodes of the mouse with USB id `mouse`, and /dev/uinput.
  explicit EvdevHookBackend(UsbId mouse);
  explicit EvdevHookBackend(std::unique_ptr<EvdevNodes> nodes);
  ~EvdevHookBackend() override;

  EvdevHookBackend(const EvdevHookBackend&) = delete;
  EvdevHookBackend& operator=(const EvdevHookBackend&) = delete;

  const char* name() const override { return "evdev"; }
  bool capturesKeys() const override { return false; }

  bool Start(InputHookSink& sink, FdWatcher& watcher) override;
  void Stop() override;
  // Non-empty: grab the nodes; empty: give them back. A node is grabbed or released only while none of its
  // keys is held, so a press and its release always reach the same reader.
  void SetSwallowed(const std::vector<std::uint32_t>& codes) override;
  std::uint64_t PointerTravel() const override { return travel_; }
  bool reportsMotion() const override { return true; }

  // How many nodes are being read; whether every one of them is grabbed (false when none is open).
  std::size_t nodeCount() const { return nodes_.size(); }
  bool grabbed() const;

 private:
  struct Node {
    std::string path;
    int fd = -1;
    int mirror = -1;
    bool grabbed = false;
    bool grabFailed = false;          // not retried until the next SetSwallowed
    bool dropping = false;            // after SYN_DROPPED, up to the next SYN_REPORT
    std::vector<input_event> frame;   // events since the last SYN_REPORT
    std::vector<std::uint8_t> carry;  // bytes of an event not yet read whole
    std::set<std::uint16_t> held;     // keys down on the device
  };

  void OnReadable(Node& node);
  // Reports the frame, decides what is swallowed and, while grabbed, re-emits the rest. false when the
  // backend was stopped from inside a sink call.
  bool HandleFrame(Node& node, const input_event& report);
  void UpdateHeld(Node& node, const input_event& ev);
  void ApplyGrab(Node& node);
  void WriteMirror(Node& node, const std::vector<input_event>& events);
  void Release(Node& node);
  // Drops a node that went away; the last one gone ends the backend.
  void LoseNode(Node& node, const std::string& reason);

  std::unique_ptr<EvdevNodes> devices_;
  std::vector<std::unique_ptr<Node>> nodes_;  // stable addresses: the watcher callbacks hold them
  std::atomic<std::uint64_t> travel_{0};      // written on the loop's thread, read by the travel sampler
  InputHookSink* sink_ = nullptr;
  FdWatcher* watcher_ = nullptr;
  bool wantGrab_ = false;
  // The node whose frame is being reported: its grab waits until the frame is done.
  Node* handling_ = nullptr;
  // Bumped by Stop, so a read loop notices when a sink call stopped the backend under it.
  std::uint64_t epoch_ = 0;
};

}  // namespace orbeko
