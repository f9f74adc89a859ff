/*
 * Keeps the interface texts in one mutex-guarded table and finds texts in an XmlDocument. The key
 * lists are built at compile time from the entry table by dropping its empty entries. LoadUiText
 * loads a file into the shared document and overwrites every key from its "config" group.
 */
#include "config/UiText.h"

#include "config/XmlDocument.h"

namespace orbeko {

std::atomic<int> chineseUi{0};
std::atomic<int> chineseSkin{0};

UiText& UiText::Instance() {
  static UiText table;
  return table;
}

std::string UiText::Get(std::string_view key) const {
  std::lock_guard lock(mutex_);
  const auto it = texts_.find(key);
  // Returns a copy, so the text stays valid after the lock is released; an unknown key gives "".
  return it == texts_.end() ? std::string() : it->second;
}

void UiText::Set(std::string_view key, std::string text) {
  std::lock_guard lock(mutex_);
  texts_.insert_or_assign(std::string(key), std::move(text));
}

void UiText::Clear() {
  std::lock_guard lock(mutex_);
  texts_.clear();
}

namespace {

// Copies the non-empty entries in order. The static_assert below guarantees exactly
// kUiTextKeyCount of them, so n never runs past the array.
constexpr std::array<std::string_view, kUiTextKeyCount> MakeKeys() {
  std::array<std::string_view, kUiTextKeyCount> keys{};
  std::size_t n = 0;
  for (const auto entry : kUiTextEntries) {
    if (!entry.empty()) keys[n++] = entry;
  }
  return keys;
}

constexpr std::size_t CountKeyless() {
  std::size_t n = 0;
  for (const auto entry : kUiTextEntries) n += entry.empty() ? 1 : 0;
  return n;
}
static_assert(CountKeyless() == kUiTextEntryCount - kUiTextKeyCount);

constexpr std::array<std::string_view, kUiTextKeyCount> kKeys = MakeKeys();

}  // namespace

const std::array<std::string_view, kUiTextEntryCount>& UiTextEntries() {
  return kUiTextEntries;
}

const std::array<std::string_view, kUiTextKeyCount>& UiTextKeys() {
  return kKeys;
}

std::optional<std::string> FindText(XmlDocument& document, std::string_view group, std::string_view key) {
  // Starts from the top whatever the cursor was left on by earlier calls.
  document.Rewind();
  while (document.FindElement(group)) {
    document.EnterElement();
    // EnterElement left no current element, so this searches from the group's first child.
    if (document.FindElement(key)) return document.ElementText();
    // Not on this level: the next FindElement of the group looks for a group nested here.
  }
  return std::nullopt;
}

std::string LookupText(XmlDocument& document, std::string_view group, std::string_view key) {
  return FindText(document, group, key).value_or(std::string());
}

std::string LookupText(std::string_view group, std::string_view key) {
  SharedXmlDocument document;
  return LookupText(*document, group, key);
}

bool LoadUiText(const std::string& path) {
  SharedXmlDocument document;
  // A failed load leaves the document empty, so the loops below set every key to "".
  const bool loaded = document->LoadFile(path);
  auto& table = UiText::Instance();
  // Every key is overwritten, so no text from an earlier language file survives.
  for (const auto key : kKeys) table.Set(key, LookupText(*document, "config", key));
  for (const auto key : kUiTextAddedKeys) table.Set(key, LookupText(*document, "config", key));
  return loaded;
}

}  // namespace orbeko
