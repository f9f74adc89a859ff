// orbeko-ctl starts without the desktop's libraries: none of X11, xcb, xkbcommon or libcanberra is among
// the libraries the loader maps before main, nor the shared C++ runtime. The commands that use one open it there; a
// build that links one in again would slow every start without any test of behaviour noticing.

#include <elf.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace orbeko {
namespace {

using ::testing::Contains;
using ::testing::Not;
using ::testing::StartsWith;

// The DT_NEEDED names of a 64-bit ELF file, read from its dynamic section.
std::vector<std::string> NeededLibraries(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> needed;
  if (bytes.size() < sizeof(Elf64_Ehdr) || std::memcmp(bytes.data(), ELFMAG, SELFMAG) != 0) return needed;
  Elf64_Ehdr header;
  std::memcpy(&header, bytes.data(), sizeof header);
  auto section = [&](std::size_t index) {
    Elf64_Shdr s{};
    const std::size_t at = header.e_shoff + index * sizeof(Elf64_Shdr);
    if (index < header.e_shnum && at + sizeof s <= bytes.size()) std::memcpy(&s, bytes.data() + at, sizeof s);
    return s;
  };
  for (std::size_t i = 0; i < header.e_shnum; ++i) {
    const Elf64_Shdr dynamic = section(i);
    if (dynamic.sh_type != SHT_DYNAMIC) continue;
    const Elf64_Shdr strings = section(dynamic.sh_link);
    for (std::size_t at = dynamic.sh_offset; at + sizeof(Elf64_Dyn) <= dynamic.sh_offset + dynamic.sh_size;
         at += sizeof(Elf64_Dyn)) {
      Elf64_Dyn entry;
      std::memcpy(&entry, bytes.data() + at, sizeof entry);
      if (entry.d_tag == DT_NULL) break;
      if (entry.d_tag == DT_NEEDED && strings.sh_offset + entry.d_un.d_val < bytes.size()) {
        needed.emplace_back(bytes.c_str() + strings.sh_offset + entry.d_un.d_val);
      }
    }
  }
  return needed;
}

TEST(CtlLibrariesTest, StartsWithoutTheDesktopLibraries) {
  const std::vector<std::string> needed = NeededLibraries(ORBEKO_CTL);
  // The reader found the dynamic section: every program needs the C library.
  ASSERT_THAT(needed, Contains(StartsWith("libc.so"))) << ORBEKO_CTL;
  for (const char* desktop : {"libX11.", "libXi.", "libxcb", "libxkbcommon", "libcanberra", "libwayland"}) {
    EXPECT_THAT(needed, Not(Contains(StartsWith(desktop))));
  }
  // Nor sd-bus and what it stands on (asked for only when the bus has someone to talk to), nor libudev
  // (only where a real mouse is looked for).
  for (const char* late : {"libsystemd", "libudev"}) EXPECT_THAT(needed, Not(Contains(StartsWith(late))));
#if !defined(__SANITIZE_ADDRESS__)
  // Its C++ runtime is its own: loading and relocating the shared one cost a quick command a third of what
  // it adds to the least any process costs (the sanitizer build keeps the shared one, which they need).
  for (const char* runtime : {"libstdc++", "libgcc_s"}) EXPECT_THAT(needed, Not(Contains(StartsWith(runtime))));
#endif
}

}  // namespace
}  // namespace orbeko
