// libFuzzer target for the emulated mouse's command decoder: the input is a script of feature and
// output transfers (well-formed and not), unplugging and injected failures, run through its HidBackend
// interface as the device link would.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "device/EmulatedMouse.h"

using namespace orbeko;

namespace {

constexpr std::size_t kOutputReportSize = 33;  // report id + the 32 bytes of a data-phase report
constexpr std::uint8_t kVersionQuery = 0x80;

// The input read front to back; zeros once it is used up, so every script ends.
class Script {
 public:
  Script(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool done() const { return pos_ >= size_; }
  std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  // A report of `length` bytes: the report id, then bytes of the script.
  std::vector<std::uint8_t> Report(std::uint8_t reportId, std::size_t length) {
    std::vector<std::uint8_t> report(length);
    if (length) report[0] = reportId;
    for (std::size_t i = 1; i < length; ++i) report[i] = Byte();
    return report;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Script script(data, size);
  // The first two bytes pick the vendor interface's shape, as different firmware would declare it.
  const std::uint8_t shape = script.Byte();
  EmulatedMouse::Config config;
  if (shape & 1) config.reportId = 0;
  if (shape & 2) config.reportCount = script.Byte();
  EmulatedMouse mouse(config);
  const std::size_t featureLength = config.reportCount + 1u;

  int reader = mouse.Open(EmulatedMouse::VendorInterfacePath(), HidAccess::kRead);
  int writer = mouse.Open(EmulatedMouse::VendorInterfacePath(), HidAccess::kWrite);
  fuzz::Check(reader != HidBackend::kInvalidHandle && writer != HidBackend::kInvalidHandle);
  bool lastWasVersionQuery = false;
  bool failuresInjected = false;
  bool handlesLive = true;
  bool overridePending = false;  // a reply set with SetNextReply waits for the next successful read  // an unplug kills
                                 // the open handles until they are opened again
  std::size_t transfers = 0;

  for (int step = 0; step < 4096 && !script.done(); ++step) {
    const std::uint8_t op = script.Byte();
    const bool clean = mouse.IsPresent() && handlesLive && !failuresInjected;
    switch (op % 8) {
      case 0: {  // a command
        auto report = script.Report(config.reportId, featureLength);
        const bool ok = mouse.SetFeature(writer, report.data(), report.size());
        fuzz::Check(ok || !clean);
        if (ok) lastWasVersionQuery = report.size() > 1 && report[1] == kVersionQuery;
        ++transfers;
        break;
      }
      case 1: {  // a reply
        std::vector<std::uint8_t> report(featureLength);
        report[0] = config.reportId;
        const bool ok = mouse.GetFeature(reader, report.data(), report.size());
        fuzz::Check(ok || !clean);
        if (ok && lastWasVersionQuery && !overridePending && report.size() > 1) fuzz::Check(report[1] == kVersionQuery);
        if (ok) overridePending = false;
        ++transfers;
        break;
      }
      case 2: {  // a data-phase report
        auto report = script.Report(config.reportId, kOutputReportSize);
        fuzz::Check(mouse.WriteOutput(writer, report.data(), report.size()) || !clean);
        ++transfers;
        break;
      }
      case 3: {  // transfers of any length and report id, on either handle
        const std::size_t length = script.Byte();
        const std::uint8_t id = script.Byte();
        const int handle = (op & 8) ? reader : writer;
        auto report = script.Report(id, length);
        switch ((op >> 4) % 3) {
          case 0:
            if (mouse.SetFeature(handle, report.data(), report.size()))
              lastWasVersionQuery = report.size() > 1 && report[1] == kVersionQuery;
            break;
          case 1:
            if (mouse.GetFeature(handle, report.data(), report.size())) overridePending = false;
            break;
          default:
            mouse.WriteOutput(handle, report.data(), report.size());
            break;
        }
        ++transfers;
        break;
      }
      case 4: {  // the mouse leaves and comes back; the link opens it again
        const bool wasPresent = mouse.IsPresent();
        mouse.Unplug();
        lastWasVersionQuery = false;  // the mouse forgets the pending reply
        handlesLive = false;
        // Only an actual removal drops a pending reply; one set while the mouse was away stays.
        if (wasPresent) overridePending = false;
        if (op & 8) {
          mouse.Plug();
          mouse.Close(reader);
          mouse.Close(writer);
          reader = mouse.Open(EmulatedMouse::VendorInterfacePath(), HidAccess::kRead);
          writer = mouse.Open(EmulatedMouse::VendorInterfacePath(), HidAccess::kWrite);
          handlesLive = true;
        }
        break;
      }
      case 5:
        mouse.Plug();
        break;
      case 6: {
        const std::uint8_t what = script.Byte();
        const int times = (op >> 4) % 4 == 3 ? EmulatedMouse::kAlways : (op >> 4) % 4;
        if (op & 8) {
          mouse.FailCommand(what, times);
        } else if (what & 1) {
          mouse.FailDataReports(what, times);
        } else {
          mouse.FailReplies(times);
        }
        failuresInjected = true;
        break;
      }
      default:
        mouse.SetNextReply(script.Report(0, script.Byte()));
        overridePending = true;
        break;
    }
  }

  const EmulatedMouseState state = mouse.State();
  for (const auto& slot : state.macroSlots) fuzz::Check(slot.empty() || slot.size() == 1024);
  fuzz::Check(mouse.Transfers().size() == transfers);
  return 0;
}
