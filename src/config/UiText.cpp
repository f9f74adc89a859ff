#include "config/UiText.h"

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

}  // namespace orbeko
