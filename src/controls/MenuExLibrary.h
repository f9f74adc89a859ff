#pragma once

#include <string>

#include "menuex/MenuEx.h"

namespace orbeko {

// The menu extension library, loaded once by name and kept for the life of the process.
class MenuExLibrary {
 public:
  static constexpr const char* kFileName = "libMenuEx.so";

  // Loads the library (standard search: the program's own folder first, through its run path) and
  // resolves the three exports. False when the library or any export is missing; `error` says which.
  bool Load(const char* fileName = kFileName);
  bool loaded() const { return preTranslate && create && destroy; }
  const std::string& error() const { return error_; }

  DllPreTranslateMessageFn preTranslate = nullptr;
  CreateMenuExFn create = nullptr;
  DestroyMenuExFn destroy = nullptr;

 private:
  void* handle_ = nullptr;  // never closed: the exports are used until the process ends
  std::string error_;
};

}  // namespace orbeko
