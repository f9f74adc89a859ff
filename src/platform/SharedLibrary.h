#pragma once

#include <string>

#include "platform/Result.h"

namespace orbeko {

// A desktop library opened where it is used (dlopen by its soname) instead of linked into the program, so
// that a program which never reaches that point never loads it: orbeko-ctl starts without X11, xkbcommon or
// libcanberra, and loads them only for the pointer settings of a bare X session, a key's layout character or
// a sound. The library stays loaded until the process ends (X11 and its kin cannot be unloaded safely).
//
//   SharedLibrary x11("libX11.so.6");
//   x11.Bind(calls.OpenDisplay, "XOpenDisplay");
//   if (!x11.status()) return x11.status().error();  // "cannot load libX11.so.6 (...: cannot open shared ...)"
class SharedLibrary {
 public:
  explicit SharedLibrary(const std::string& soname);

  // Points `fn` at the library's symbol `name`; null (and status() says which) when the library or the
  // symbol is missing.
  template <typename Fn>
  void Bind(Fn*& fn, const char* name) {
    fn = reinterpret_cast<Fn*>(Find(name));
  }

  // Done when the library loaded and every bound symbol was found; otherwise the first thing missing,
  // with dlerror()'s reason.
  const Status& status() const { return status_; }

 private:
  void* Find(const char* name);

  std::string soname_;
  void* handle_ = nullptr;  // never closed
  Status status_;
};

}  // namespace orbeko
