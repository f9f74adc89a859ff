// libFuzzer target for the settings files (IniFile): the sections and keys the input itself names, and
// those the program reads, looked up with the buffer sizes of the callers; then one value written and
// read back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "config/Charset.h"
#include "platform/IniFile.h"

using namespace orbeko;

namespace {

// Up to `limit` names: the program's, then from the input: the text in "[...]" and before '=' on each line.
std::vector<std::string> SomeNames(std::string_view text, std::size_t limit) {
  // The sections and keys the program reads, so they are always among them.
  std::vector<std::string> names = {"Orbeko",  "DeviceModel", "languagetype", "value", "support",
                                    "website", "firmware",    "host",         ""};
  std::size_t start = 0;
  while (start < text.size() && names.size() < limit) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    if (const auto open = line.find('['); open != std::string_view::npos) {
      names.emplace_back(line.substr(open + 1, line.find(']', open) - open - 1));
    } else if (const auto eq = line.find('='); eq != std::string_view::npos) {
      names.emplace_back(line.substr(0, eq));
    }
    start = end + 1;
  }
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::WriteInput("Settings.ini", data, size);
  IniFile ini(path);
  const auto names = SomeNames(std::string_view(reinterpret_cast<const char*>(data), size), 14);
  constexpr std::size_t kBufferSizes[] = {260, 64, 2, 1, 0};
  for (std::size_t s = 0; s < names.size(); ++s) {
    for (std::size_t k = 0; k < names.size(); ++k) {
      const std::size_t bufferSize = kBufferSizes[(s + k) % std::size(kBufferSizes)];
      const std::string value = ini.ReadString(names[s], names[k], "default ", bufferSize);
      fuzz::Check(bufferSize == 0 ? value.empty() : value.size() <= 4 * (bufferSize - 1));
      ini.ReadInt(names[s], names[k], -7);
    }
  }

  // A value written to a section and key is read back as written, whatever the
  // file held before.
  if (!ini.WriteString("Fuzz", "Value", "12345")) return 0;
  fuzz::Check(ini.ReadString("Fuzz", "Value", "") == "12345");
  fuzz::Check(ini.ReadInt("fuzz", "value", 0) == 12345);
  // Only the first section of the name goes (a later "[Fuzz]" of the input stays and is found next).
  fuzz::Check(ini.DeleteSection("Fuzz"));
  return 0;
}
