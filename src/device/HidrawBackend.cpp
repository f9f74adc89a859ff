/*
 * Talks to the kernel's hidraw nodes: Enumerate walks sysfs for the ids and report descriptor of
 * each node, Open turns a /dev path into a file descriptor that serves as the handle, and the
 * transfer calls hand reports to the feature ioctls or to write(). Failed opens and transfers
 * store their message and errno under the mutex that also guards the map from open handles to
 * their paths.
 */
#include "device/HidrawBackend.h"

#include <fcntl.h>
#include <linux/hidraw.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string_view>
#include <utility>

#include "platform/FileUtil.h"
#include "platform/HexText.h"

namespace orbeko {

namespace {

// The kernel refuses descriptors above this size, so nothing longer can come from sysfs.
constexpr std::size_t kMaxDescriptorSize = 4096;
constexpr std::size_t kMaxUeventSize = std::size_t{64} * 1024;
// ioctl sizes are 14-bit fields.
constexpr std::size_t kMaxIoctlLength = (1u << 14) - 1;

// hidrawN -> N; -1 for any other name.
long HidrawNumber(const std::string& name) {
  // Accepts only "hidraw" followed by one or more digits: "hidraw12" gives 12, while "hidraw" and
  // "hidraw1a" give -1. Stopping above 1000000 keeps n from overflowing on a long run of digits.
  static constexpr std::string_view kPrefix = "hidraw";
  if (name.size() <= kPrefix.size() || name.compare(0, kPrefix.size(), kPrefix) != 0) return -1;
  long n = 0;
  for (std::size_t i = kPrefix.size(); i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return -1;
    n = n * 10 + (name[i] - '0');
    if (n > 1000000) return -1;
  }
  return n;
}

// One 16-bit id of HID_ID, written in eight digits.
bool ParseHex16(const std::string& text, std::uint16_t& out) {
  // Fails when ParseHex rejects the text or the value does not fit 16 bits, so 00012345 is refused
  // rather than cut to 0x2345.
  const std::optional<std::uint64_t> v = ParseHex(text, 8);
  if (!v || *v > 0xFFFF) return false;
  out = static_cast<std::uint16_t>(*v);
  return true;
}

}  // namespace

HidrawBackend::HidrawBackend(std::string sysfsRoot, std::string devRoot)
    : sysfsRoot_(std::move(sysfsRoot)), devRoot_(std::move(devRoot)) {}

bool HidrawBackend::ParseUevent(const std::string& uevent, std::uint16_t& vendorId, std::uint16_t& productId) {
  std::istringstream in(uevent);
  std::string line;
  while (std::getline(in, line)) {
    static constexpr std::string_view kKey = "HID_ID=";
    // Only the first HID_ID line counts; a malformed one ends the search with false instead of
    // trying later lines.
    if (line.compare(0, kKey.size(), kKey) != 0) continue;
    // HID_ID=<bus>:<vendor>:<product>, each in hexadecimal (vendor and product zero-padded to 8 digits).
    const std::string value = line.substr(kKey.size());
    const auto first = value.find(':');
    const auto second = first == std::string::npos ? std::string::npos : value.find(':', first + 1);
    // Needs two colons: in 0003:00001234:00005678 the vendor is the text between them (0x1234) and
    // the product all text after the second (0x5678).
    if (second == std::string::npos) return false;
    std::uint16_t v = 0;
    std::uint16_t p = 0;
    if (!ParseHex16(value.substr(first + 1, second - first - 1), v) || !ParseHex16(value.substr(second + 1), p)) {
      return false;
    }
    vendorId = v;
    productId = p;
    return true;
  }
  return false;
}

bool HidrawBackend::Keep(std::string text, int error) {
  std::lock_guard lock(mutex_);
  lastError_ = std::move(text);
  lastErrorNumber_ = error;
  return false;
}

// The path is copied under the lock, which is released before Keep takes the same mutex again; a
// handle with no recorded path is named by its number, as in "handle -1".
bool HidrawBackend::Fail(const std::string& what, int handle, int error) {
  std::string path;
  {
    std::lock_guard lock(mutex_);
    const auto it = paths_.find(handle);
    path = it != paths_.end() ? it->second : "handle " + std::to_string(handle);
  }
  return Keep(what + " " + path + ": " + std::strerror(error), error);
}

std::string HidrawBackend::lastError() const {
  std::lock_guard lock(mutex_);
  return lastError_;
}

int HidrawBackend::lastErrorNumber() const {
  std::lock_guard lock(mutex_);
  return lastErrorNumber_;
}

std::vector<HidInterfaceInfo> HidrawBackend::Enumerate() {
  std::vector<std::pair<long, std::string>> names;
  const std::string classFolder = JoinPath(sysfsRoot_, "class/hidraw");
  std::error_code error;
  // The error_code forms keep the walk from throwing; the loop stops at the first error, keeping
  // the names gathered so far.
  for (std::filesystem::directory_iterator it(classFolder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    const long n = HidrawNumber(name);
    if (n >= 0) names.emplace_back(n, name);
  }
  // No folder at all just means that no hidraw device was ever there.
  if (error && error != std::errc::no_such_file_or_directory) {
    Keep("cannot list " + classFolder + ": " + error.message(), error.value());
  }
  // Pairs sort by number first, so hidraw10 comes after hidraw9 rather than after hidraw1 as a
  // sort by name would put it.
  std::sort(names.begin(), names.end());

  std::vector<HidInterfaceInfo> result;
  for (const auto& [number, name] : names) {
    const std::string deviceFolder = JoinPath(JoinPath(classFolder, name), "device");
    // An interface whose ids cannot be read is passed over, as one whose attributes cannot be queried.
    const auto uevent = ReadFileBytes(JoinPath(deviceFolder, "uevent"), kMaxUeventSize);
    if (!uevent) continue;
    HidInterfaceInfo info;
    if (!ParseUevent(std::string(uevent->begin(), uevent->end()), info.vendorId, info.productId)) continue;
    // A missing or unreadable descriptor does not drop the interface; reportDescriptor just stays
    // empty.
    if (auto descriptor = ReadFileBytes(JoinPath(deviceFolder, "report_descriptor"), kMaxDescriptorSize)) {
      info.reportDescriptor = std::move(*descriptor);
    }
    info.path = JoinPath(devRoot_, name);
    result.push_back(std::move(info));
  }
  return result;
}

int HidrawBackend::Open(const std::string& path, HidAccess access) {
  // O_CLOEXEC keeps the node out of child processes and O_NOCTTY stops it from becoming a
  // controlling terminal; the handle returned is the raw file descriptor.
  const int flags = (access == HidAccess::kRead ? O_RDONLY : O_WRONLY) | O_CLOEXEC | O_NOCTTY;
  int fd;
  // Retries when a signal interrupts open, so only a real failure reaches the caller.
  do {
    fd = ::open(path.c_str(), flags);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    const int error = errno;
    const char* direction = access == HidAccess::kRead ? " for reading: " : " for writing: ";
    Keep("cannot open " + path + direction + std::strerror(error), error);
    return kInvalidHandle;
  }
  std::lock_guard lock(mutex_);
  paths_[fd] = path;
  return fd;
}

void HidrawBackend::Close(int handle) {
  // Negative handles, such as kInvalidHandle from a failed Open, are ignored.
  if (handle < 0) return;
  {
    std::lock_guard lock(mutex_);
    // The entry goes before close, since once the descriptor is closed another thread's Open may
    // get the same number and record its own path, which a later erase would remove.
    paths_.erase(handle);
  }
  ::close(handle);
}

bool HidrawBackend::SetFeature(int handle, const std::uint8_t* report, std::size_t length) {
  static const std::string kWhat = "cannot send a feature report to";
  if (handle < 0) return Fail(kWhat, handle, EBADF);
  if (!report || length == 0 || length > kMaxIoctlLength) return Fail(kWhat, handle, EINVAL);
  // The ioctl takes a writable buffer; keep the caller's report untouched.
  std::vector<std::uint8_t> buffer(report, report + length);
  int n;
  do {
    // HIDIOCSFEATURE encodes the length in the request number, which is why lengths above the
    // 14-bit limit are refused first.
    n = ::ioctl(handle, HIDIOCSFEATURE(length), buffer.data());
  } while (n < 0 && errno == EINTR);
  // True on success; otherwise Fail stores errno's message and its false becomes the result.
  return n >= 0 || Fail(kWhat, handle, errno);
}

bool HidrawBackend::GetFeature(int handle, std::uint8_t* report, std::size_t length) {
  static const std::string kWhat = "cannot read a feature report from";
  if (handle < 0) return Fail(kWhat, handle, EBADF);
  if (!report || length == 0 || length > kMaxIoctlLength) return Fail(kWhat, handle, EINVAL);
  int n;
  do {
    // The kernel fills the caller's buffer in place; report[0] must already carry the report id to
    // ask for.
    n = ::ioctl(handle, HIDIOCGFEATURE(length), report);
  } while (n < 0 && errno == EINTR);
  return n >= 0 || Fail(kWhat, handle, errno);
}

bool HidrawBackend::WriteOutput(int handle, const std::uint8_t* report, std::size_t length) {
  static const std::string kWhat = "cannot write an output report to";
  if (handle < 0) return Fail(kWhat, handle, EBADF);
  // No upper length check here, since write() has no 14-bit size field.
  if (!report || length == 0) return Fail(kWhat, handle, EINVAL);
  ssize_t n;
  do {
    n = ::write(handle, report, length);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return Fail(kWhat, handle, errno);
  // hidraw takes a report whole or not at all; anything else is a fault of the node.
  if (n != static_cast<ssize_t>(length)) return Fail(kWhat, handle, EIO);
  return true;
}

}  // namespace orbeko
