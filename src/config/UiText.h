#pragma once

#include <atomic>
#include <map>
#include <mutex>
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

// The built-in text in the interface language: `chinese` while chineseUi is 1, else `english`.
inline const char* BuiltInText(const char* english, const char* chinese) {
  return chineseUi.load() == 1 ? chinese : english;
}

}  // namespace orbeko
