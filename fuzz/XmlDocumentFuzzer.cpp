// libFuzzer target for the XML document reader: decoding (marks, declarations, charsets), indexing of
// broken markup, cursor walks and character data with entities.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/Charset.h"
#include "config/UiText.h"
#include "config/XmlDocument.h"
#include "platform/TextUtil.h"

namespace {

// Names that occur as "<name" in the decoded text, so the walks below meet real elements.
std::vector<std::string> SomeNames(const std::u16string& text) {
  std::vector<std::string> names;
  for (std::size_t i = text.find(u'<'); i != std::u16string::npos && names.size() < 6; i = text.find(u'<', i + 1)) {
    std::size_t end = i + 1;
    while (end < text.size() && end - i < 32 && text[end] > u' ' && text[end] != u'>' && text[end] != u'/') ++end;
    if (end > i + 1) names.push_back(orbeko::Utf16ToUtf8(std::u16string_view(text).substr(i + 1, end - i - 1)));
  }
  return names;
}

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orbeko::XmlDocument doc;
  doc.LoadBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  Check(!doc.Result().empty());

  const std::vector<std::string> names = SomeNames(doc.Text());
  for (const auto& name : names) {
    // Walk down through elements of this name, reading each one's text on the way.
    doc.Rewind();
    for (int depth = 0; depth < 8 && doc.FindElement(name); ++depth) {
      Check(orbeko::IsValidUtf8(doc.ElementText()));
      while (doc.FindElement(name)) Check(orbeko::IsValidUtf8(doc.ElementText()));
      if (!doc.EnterElement()) break;
    }
    for (const auto& key : names) Check(orbeko::IsValidUtf8(orbeko::LookupText(doc, name, key)));
  }
  Check(orbeko::IsValidUtf8(orbeko::LookupText(doc, "config", "str_ok")));
  return 0;
}
