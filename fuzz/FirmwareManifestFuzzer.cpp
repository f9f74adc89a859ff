// libFuzzer target for the firmware update manifest (update.xml), read as the online check reads it.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "config/Charset.h"
#include "config/FirmwareManifest.h"

using namespace orbeko;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::WriteInput("new_version/update.xml", data, size);
  const FirmwareManifest manifest = ReadFirmwareManifest(path);
  fuzz::Check(IsValidUtf8(manifest.newFile));
  fuzz::Check(IsValidUtf8(manifest.sha256));
  for (const char c : manifest.sha256) fuzz::Check(!std::isupper(static_cast<unsigned char>(c)));
  return 0;
}
