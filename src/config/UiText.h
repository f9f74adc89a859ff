#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace orbeko {

// 1 while Simplified Chinese is the interface language: built-in texts then take their Chinese form.
extern std::atomic<int> chineseUi;
// 1 when the installed skin is the Chinese one; set once at start.
extern std::atomic<int> chineseSkin;

// The interface texts, keyed by their str_* names, UTF-8. A key that is not loaded reads as empty.
// Filled from the language file; safe to read from any thread.
class UiText {
 public:
  static UiText& Instance();

  std::string Get(std::string_view key) const;
  void Set(std::string_view key, std::string text);
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::string, std::less<>> texts_;
};

// Shorthand for UiText::Instance().Get(key).
inline std::string UiTextOf(std::string_view key) {
  return UiText::Instance().Get(key);
}

class XmlDocument;

// The entries of the table in the order the loader fills them: the 107 keys and, where they sit, the
// three entries without a key (given as ""). Those are never filled from a file and read as empty:
// UiTextOf("") is always "".
inline constexpr std::size_t kUiTextKeyCount = 107;
inline constexpr std::size_t kUiTextEntryCount = 110;
const std::array<std::string_view, kUiTextEntryCount>& UiTextEntries();
// The 107 keys alone, in loader order.
const std::array<std::string_view, kUiTextKeyCount>& UiTextKeys();

// The text of `key` in `document`: from the top, find a `group` element, enter it and look for a `key`
// child; when there is none, go on into the next `group` element nested at that level. nullopt when the
// key is found nowhere.
std::optional<std::string> FindText(XmlDocument& document, std::string_view group, std::string_view key);
// As FindText, with "" for a key found nowhere.
std::string LookupText(XmlDocument& document, std::string_view group, std::string_view key);
// LookupText on the process-wide document (SharedXmlDocument), locked for the call. To read several
// keys of one load without another thread's load in between, hold a SharedXmlDocument meanwhile.
std::string LookupText(std::string_view group, std::string_view key);

// Loads a language file into the process-wide document and refills every keyed entry of the table from
// its "config" group, in loader order: a key the file lacks, or a file that cannot be read, leaves the
// entry empty. Returns what the load returned (false when the file could not be read); no message.
bool LoadUiText(const std::string& path);

// The text of `key`, or `fallback` while no language file supplies it (orbeko-ctl, a broken file), so a
// message never comes out empty.
inline std::string UiTextOr(std::string_view key, std::string_view fallback) {
  std::string text = UiTextOf(key);
  return text.empty() ? std::string(fallback) : text;
}

// The built-in message for a file or folder that does not exist; one %s for the path.
inline constexpr const char* kMissingFileText = "Failed to open file, check whether there is a %s path?";

// The built-in text in the interface language: `chinese` while chineseUi is 1, else `english`.
inline const char* BuiltInText(const char* english, const char* chinese) {
  return chineseUi.load() == 1 ? chinese : english;
}

}  // namespace orbeko
