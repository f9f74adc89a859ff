#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/Download.h"
#include "platform/ManualResetEvent.h"

namespace orbeko {

// The thread that fetches for the firmware update check, so the window never waits on the network.
// It sleeps on the update event; each request names an address, the file to write and an id, and the
// answer comes back through `Done` on this thread with the same id. One request waits at a time: a new
// one replaces a waiting one, and a transfer still running for an older id is stopped, since its
// answer would be ignored anyway.
class UpdateCheckWorker {
 public:
  struct Request {
    int id = 0;
    std::string url;
    std::string path;
    std::string sha256;  // "" when the file has no checksum to match
    DownloadOptions options;
  };
  using Done = std::function<void(int id, const DownloadResult& result)>;

  UpdateCheckWorker(ManualResetEvent& event, Done done);
  ~UpdateCheckWorker();  // Stop
  UpdateCheckWorker(const UpdateCheckWorker&) = delete;
  UpdateCheckWorker& operator=(const UpdateCheckWorker&) = delete;

  void Start();
  // Ends the thread: a running transfer is stopped, a waiting request dropped.
  void Stop();
  bool running() const { return thread_.joinable(); }

  void Submit(Request request);
  // Drops a request the thread has not taken yet (the check timed out before it began).
  void DropPending();

 private:
  void Run();

  ManualResetEvent& event_;
  Done done_;
  std::mutex mutex_;
  std::optional<Request> pending_;
  std::atomic<int> newestId_{0};
  std::atomic<bool> run_{true};
  std::thread thread_;
};

}  // namespace orbeko
