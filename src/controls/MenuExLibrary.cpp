/*
 * Opens the menu extension library with dlopen and resolves its three exports by name. The text of
 * the first failure is kept in error_.
 */
#include "controls/MenuExLibrary.h"

#include <dlfcn.h>

namespace orbeko {

bool MenuExLibrary::Load(const char* fileName) {
  handle_ = ::dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* e = ::dlerror();
    error_ = e ? e : "cannot load the library";
    return false;
  }
  auto resolve = [this](const char* name) -> void* {
    void* p = ::dlsym(handle_, name);
    // Only the first missing name is recorded. loaded() then reports failure because that pointer
    // is null.
    if (!p && error_.empty()) error_ = std::string("missing export ") + name;
    return p;
  };
  preTranslate = reinterpret_cast<DllPreTranslateMessageFn>(resolve("DllPreTranslateMessage"));
  create = reinterpret_cast<CreateMenuExFn>(resolve("CreateMenuEx"));
  destroy = reinterpret_cast<DestroyMenuExFn>(resolve("DestroyMenuEx"));
  return loaded();
}

}  // namespace orbeko
