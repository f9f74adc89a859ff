#include "platform/SharedLibrary.h"

#include <dlfcn.h>

namespace orbeko {

namespace {

std::string LastDlError() {
  const char* error = ::dlerror();
  return error ? error : "";
}

}  // namespace

SharedLibrary::SharedLibrary(const std::string& soname) : soname_(soname) {
  // Local: the symbols are reached through Bind only, and must not stand in for another library's.
  handle_ = ::dlopen(soname_.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) status_ = Failure{WithReason("cannot load " + soname_, LastDlError())};
}

void* SharedLibrary::Find(const char* name) {
  if (!handle_) return nullptr;
  ::dlerror();
  void* symbol = ::dlsym(handle_, name);
  if (!symbol && status_) status_ = Failure{WithReason(soname_ + " has no " + name, LastDlError())};
  return symbol;
}

}  // namespace orbeko
