// A crash-safe write must put the new bytes on disk before the rename makes them the file: renamed
// first, a power cut can leave an empty file where the old one was. The calls are watched by
// standing in for fsync and rename in this test program (the library's calls bind to these).
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/FileUtil.h"
#include "support/TestSupport.h"

namespace {

std::vector<std::string> g_calls;
bool g_watching = false;

std::string PathOf(int fd) {
  char target[PATH_MAX] = {};
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
  return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

}  // namespace

extern "C" int fsync(int fd) {
  using Real = int (*)(int);
  static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "fsync"));
  if (g_watching) g_calls.push_back("fsync " + PathOf(fd));
  return real(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept {
  using Real = int (*)(const char*, const char*);
  static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "rename"));
  if (g_watching) g_calls.push_back(std::string("rename ") + from + " " + to);
  return real(from, to);
}

namespace orbeko {
namespace {

TEST(CrashSafeWrite, SyncsTheNewBytesBeforeTheRenameMakesThemTheFile) {
  test::TempDir dir;
  const std::string path = dir / "Profile1.cfg";
  test::WriteFile(path, "old");
  g_calls.clear();
  g_watching = true;
  const bool written = WriteFileAtomic(path, "new", 3);
  g_watching = false;
  ASSERT_TRUE(written);
  ASSERT_EQ(g_calls.size(), 2u) << (g_calls.empty() ? "" : g_calls[0]);
  const std::string temporary = g_calls[0].substr(std::string("fsync ").size());
  EXPECT_EQ(g_calls[0].rfind("fsync ", 0), 0u) << g_calls[0];
  EXPECT_EQ(g_calls[1], "rename " + temporary + " " + path);
  EXPECT_EQ(test::ReadFile(path), "new");
}

}  // namespace
}  // namespace orbeko
