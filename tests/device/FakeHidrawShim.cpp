// Preloaded into a process (or linked into a test): answers the hidraw feature ioctls for files under a
// folder named "fakedev", so the hidraw backend's ioctl path runs against a plain file.
//   HIDIOCSFEATURE(len): appends "<len> <hex bytes>" to <node>.features, returns len
//   HIDIOCGFEATURE(len): appends "<len> <hex bytes of the request>" to <node>.requests, fills the buffer
//                        after its report-id byte from <node>.reply (binary), returns len; fails with EIO
//                        when there is no reply file
// Output reports need nothing: write() on the plain file appends them to the node itself.

#include <dlfcn.h>
#include <fcntl.h>
#include <linux/hidraw.h>
#include <linux/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

extern "C" int ioctl(int fd, unsigned long request, ...);

namespace {

bool FakeNode(int fd, std::string& path) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[4096];
  const ssize_t n = ::readlink(link, target, sizeof target - 1);
  if (n <= 0) return false;
  target[n] = '\0';
  path = target;
  return path.find("/fakedev/") != std::string::npos;
}

void Append(const std::string& file, std::size_t length, const unsigned char* bytes) {
  std::string line = std::to_string(length);
  char hex[4];
  for (std::size_t i = 0; i < length; ++i) {
    std::snprintf(hex, sizeof hex, " %02x", bytes[i]);
    line += hex;
  }
  line += '\n';
  const int out = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (out < 0) return;
  [[maybe_unused]] const ssize_t written = ::write(out, line.data(), line.size());
  ::close(out);
}

}  // namespace

extern "C" int ioctl(int fd, unsigned long request, ...) {
  va_list args;
  va_start(args, request);
  void* argument = va_arg(args, void*);
  va_end(args);

  std::string path;
  if (_IOC_TYPE(request) == 'H' && FakeNode(fd, path)) {
    const std::size_t length = _IOC_SIZE(request);
    auto* buffer = static_cast<unsigned char*>(argument);
    if (_IOC_NR(request) == _IOC_NR(HIDIOCSFEATURE(0))) {
      Append(path + ".features", length, buffer);
      return static_cast<int>(length);
    }
    if (_IOC_NR(request) == _IOC_NR(HIDIOCGFEATURE(0))) {
      Append(path + ".requests", length, buffer);
      const int in = ::open((path + ".reply").c_str(), O_RDONLY | O_CLOEXEC);
      if (in < 0) {
        errno = EIO;
        return -1;
      }
      std::memset(buffer + 1, 0, length - 1);
      const ssize_t n = ::read(in, buffer + 1, length - 1);
      ::close(in);
      return n < 0 ? -1 : static_cast<int>(length);
    }
    errno = ENOTTY;
    return -1;
  }
  using Real = int (*)(int, unsigned long, ...);
  static const Real real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "ioctl"));
  return real(fd, request, argument);
}
