/*
 * Builds the backend a program talks to: an emulated mouse or the hidraw backend, held through a
 * shared pointer, then wrapped either in the tracer or, without tracing, in a plain forwarder, so
 * the set's unique backend is never the inner object itself. When emulating, the set also keeps
 * its own share of the mouse, so callers can drive and inspect it while the link uses the backend.
 */
#include "device/HidBackendFactory.h"

#include "device/HidrawBackend.h"
#include "device/TracingHidBackend.h"

namespace orbeko {

namespace {

// A backend owned elsewhere (by the set's shared pointer), handed to the tracer.
class BorrowedBackend final : public HidBackend {
 public:
  // Holding a share keeps the inner backend alive at least as long as this wrapper, even if the
  // set's emulatedMouse pointer is dropped first.
  explicit BorrowedBackend(std::shared_ptr<HidBackend> inner) : inner_(std::move(inner)) {}
  std::vector<HidInterfaceInfo> Enumerate() override { return inner_->Enumerate(); }
  int Open(const std::string& path, HidAccess access) override { return inner_->Open(path, access); }
  void Close(int handle) override { inner_->Close(handle); }
  bool SetFeature(int handle, const std::uint8_t* report, std::size_t length) override {
    return inner_->SetFeature(handle, report, length);
  }
  bool GetFeature(int handle, std::uint8_t* report, std::size_t length) override {
    return inner_->GetFeature(handle, report, length);
  }
  bool WriteOutput(int handle, const std::uint8_t* report, std::size_t length) override {
    return inner_->WriteOutput(handle, report, length);
  }
  std::string lastError() const override { return inner_->lastError(); }
  int lastErrorNumber() const override { return inner_->lastErrorNumber(); }

 private:
  std::shared_ptr<HidBackend> inner_;
};

}  // namespace

HidBackendSet CreateHidBackend(const HidBackendOptions& options) {
  HidBackendSet set;
  std::shared_ptr<HidBackend> inner;
  if (options.emulate) {
    set.emulatedMouse = std::make_shared<EmulatedMouse>();
    inner = set.emulatedMouse;
  } else {
    inner = std::make_shared<HidrawBackend>();
  }
  if (options.traceHid) {
    set.backend = std::make_unique<TracingHidBackend>(inner, options.traceSink);
  } else {
    set.backend = std::make_unique<BorrowedBackend>(inner);
  }
  return set;
}

}  // namespace orbeko
