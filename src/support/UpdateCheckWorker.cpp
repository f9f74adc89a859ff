/*
 * Runs one background thread that waits on the shared event, takes the single pending request
 * under the mutex and downloads it. It then passes the id and result to the done callback on that
 * thread.
 */
#include "support/UpdateCheckWorker.h"
#include "platform/ThreadName.h"

namespace orbeko {

UpdateCheckWorker::UpdateCheckWorker(ManualResetEvent& event, Done done) : event_(event), done_(std::move(done)) {}

UpdateCheckWorker::~UpdateCheckWorker() {
  Stop();
}

void UpdateCheckWorker::Start() {
  if (thread_.joinable()) return;
  run_ = true;
  thread_ = std::thread([this] {
    NameThisThread("orbeko-update");
    Run();
  });
}

void UpdateCheckWorker::Stop() {
  if (!thread_.joinable()) return;
  run_ = false;
  // Setting the event wakes a waiting Run so it sees run_ false; the reset after joining leaves
  // the event clear for a later Start.
  event_.Set();
  thread_.join();
  event_.Reset();
}

void UpdateCheckWorker::Submit(Request request) {
  {
    std::lock_guard lock(mutex_);
    // newestId_ changes at submit time, so a transfer still running for an older id fails its next
    // progress check and stops.
    newestId_ = request.id;
    pending_ = std::move(request);
  }
  event_.Set();
}

void UpdateCheckWorker::DropPending() {
  std::lock_guard lock(mutex_);
  pending_.reset();
  event_.Reset();
}

void UpdateCheckWorker::Run() {
  for (;;) {
    event_.Wait();
    if (!run_) return;
    std::optional<Request> request;
    {
      std::lock_guard lock(mutex_);
      // The reset happens under the same lock as the swap, so a Submit that lands afterwards keeps
      // its Set for the next loop.
      event_.Reset();
      request.swap(pending_);
    }
    if (!request) continue;
    const int id = request->id;
    auto caller = std::move(request->options.progress);
    request->options.progress = [this, id, caller](std::uint64_t received, std::uint64_t total) {
      if (!run_ || newestId_ != id) return false;
      return !caller || caller(received, total);
    };
    const DownloadResult result = DownloadHttpsToFile(request->url, request->path, request->options, request->sha256);
    // After Stop, a finished result is discarded rather than reported.
    if (!run_) return;
    done_(id, result);
  }
}

}  // namespace orbeko
