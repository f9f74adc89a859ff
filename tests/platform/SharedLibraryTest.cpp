// Libraries opened where they are used: what a missing library or symbol tells the user.

#include "platform/SharedLibrary.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace orbeko {
namespace {

using StrlenFn = std::size_t(const char*);

// Each case forces one failure: a library that cannot be loaded, or a real library that lacks the
// symbol.
TEST(SharedLibraryTest, SaysWhichLibraryOrSymbolIsMissingAndWhy) {
  struct Case {
    const char* soname;
    const char* symbol;
    std::string reasonStart;  // the library or symbol, then dlerror()'s words in brackets
    const char* dlerrorWords;
  } cases[] = {
      {"liborbeko-no-such-library.so.0", "strlen", "cannot load liborbeko-no-such-library.so.0 (",
       "cannot open shared object file"},
      {"libc.so.6", "orbeko_no_such_symbol", "libc.so.6 has no orbeko_no_such_symbol (", "undefined symbol"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.soname);
    SharedLibrary library(c.soname);
    // The pointer starts at 1, so the check below shows that Bind writes null on failure rather
    // than leaving the pointer as it was.
    StrlenFn* fn = reinterpret_cast<StrlenFn*>(1);
    library.Bind(fn, c.symbol);
    EXPECT_EQ(fn, nullptr);
    ASSERT_FALSE(library.status());
    const std::string& reason = library.status().error().reason;
    // rfind at position 0 is a prefix check: the reason must begin with the library or symbol
    // text.
    EXPECT_EQ(reason.rfind(c.reasonStart, 0), 0u) << reason;
    EXPECT_NE(reason.find(c.dlerrorWords), std::string::npos) << reason;
  }
}

TEST(SharedLibraryTest, KeepsTheFirstMissingSymbolAndBindsTheOthers) {
  SharedLibrary libc("libc.so.6");
  StrlenFn* missing = nullptr;
  StrlenFn* length = nullptr;
  // The first missing symbol sets the status. A later missing one does not replace it, and strlen
  // still binds after the failure, so one missing symbol does not stop the others from binding.
  libc.Bind(missing, "orbeko_first_missing");
  libc.Bind(length, "strlen");
  libc.Bind(missing, "orbeko_second_missing");
  ASSERT_FALSE(libc.status());
  EXPECT_EQ(libc.status().error().reason.rfind("libc.so.6 has no orbeko_first_missing (", 0), 0u);
  ASSERT_NE(length, nullptr);
  EXPECT_EQ(length("four"), 4u);
}

}  // namespace
}  // namespace orbeko
