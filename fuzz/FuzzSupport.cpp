#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <unistd.h>

#include "platform/FileUtil.h"

namespace orbeko::fuzz {

namespace {

// $TMPDIR, else /dev/shm when there is one: the program's atomic writes flush every file, which on a
// disk costs far more than the reading that is fuzzed.
std::string BaseFolder() {
  const char* tmp = std::getenv("TMPDIR");
  if (tmp && *tmp) return tmp;
  return DirectoryExists("/dev/shm") && ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
}

std::string MakeTempFolder() {
  std::string pattern = BaseFolder() + "/orbeko-fuzz-XXXXXX";
  if (!::mkdtemp(pattern.data())) std::abort();
  return pattern;
}

// Removes the folder when the process ends normally (a crash leaves it for a look at what was read).
struct OwnedFolder {
  std::string path;
  ~OwnedFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

}  // namespace

const std::string& TempFolder() {
  static const OwnedFolder folder{MakeTempFolder()};
  return folder.path;
}

std::string WriteInput(const std::string& name, const std::uint8_t* data, std::size_t size) {
  const std::string path = JoinPath(TempFolder(), name);
  CreateDirectories(ParentFolder(path));
  // A plain write: the input needs no protection against crashes, and a flush per run would halve the
  // speed. A file that cannot be written makes the run meaningless.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  Check(file != nullptr);
  Check(size == 0 || std::fwrite(data, 1, size, file) == size);
  Check(std::fclose(file) == 0);
  return path;
}

}  // namespace orbeko::fuzz
