// libFuzzer target for the HID report descriptor parser as discovery uses it: the capabilities of every
// top-level collection, and the vendor channel search over them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "device/CUSBDriver.h"
#include "device/HidReportDescriptor.h"

using namespace orbeko;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> descriptor(data, data + size);
  HidReportDescriptor parsed;
  const int ok = parsed.Parse(descriptor);
  fuzz::Check(ok == 0 || ok == 1);
  if (!ok) fuzz::Check(parsed.collections().empty());
  std::size_t total = 0;
  for (const auto& collection : parsed.collections()) {
    for (const auto& cap : collection.featureValueCaps) {
      fuzz::Check(cap.reportCount > 0 && cap.bitSize > 1);
      fuzz::Check(cap.isRange || cap.usageMax == cap.usage);
    }
    total += collection.featureValueCaps.size();
  }
  fuzz::Check(parsed.FeatureValueCaps().size() == total);

  const HidChannelMatch match = CUSBDriver::FindVendorChannel(descriptor);
  fuzz::Check(match.parsed == (ok == 1));
  if (match.found) fuzz::Check(match.reportCount > 0);
  return 0;
}
