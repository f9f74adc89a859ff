#include "platform/FileUtil.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace orbeko {

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path, std::size_t maxBytes, int* error) {
  int dummy = 0;
  int& err = error ? *error : dummy;
  err = 0;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    err = errno;
    return std::nullopt;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    err = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(fd);
    return std::nullopt;
  }
  std::vector<std::uint8_t> data;
  std::uint8_t buf[65536];
  while (data.size() < maxBytes) {
    const std::size_t want = std::min(sizeof buf, maxBytes - data.size());
    const ssize_t n = ::read(fd, buf, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    data.insert(data.end(), buf, buf + n);
  }
  ::close(fd);
  return data;
}

namespace {

// A handed-over descriptor is usable when it is a regular file opened with the access asked for.
int CheckHandedOver(int fd, bool forWriting) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return errno;
  if (!S_ISREG(st.st_mode)) return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0) return errno;
  const int mode = flags & O_ACCMODE;
  const bool allowed = forWriting ? (mode == O_WRONLY || mode == O_RDWR) : (mode == O_RDONLY || mode == O_RDWR);
  return allowed ? 0 : EBADF;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const FileRef& file, std::size_t maxBytes, int* error) {
  if (file.fd < 0) return ReadFileBytes(file.name, maxBytes, error);
  int dummy = 0;
  int& err = error ? *error : dummy;
  err = CheckHandedOver(file.fd, false);
  if (err != 0) return std::nullopt;
  std::vector<std::uint8_t> data;
  std::uint8_t buf[65536];
  // pread: the descriptor's offset is shared with the process that handed it over.
  while (data.size() < maxBytes) {
    const std::size_t want = std::min(sizeof buf, maxBytes - data.size());
    const ssize_t n = ::pread(file.fd, buf, want, static_cast<off_t>(data.size()));
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return std::nullopt;
    }
    if (n == 0) break;
    data.insert(data.end(), buf, buf + n);
  }
  return data;
}

bool WriteWholeFile(const FileRef& file, const void* data, std::size_t size, int* error) {
  if (file.fd < 0) return WriteFileAtomic(file.name, data, size, error);
  int dummy = 0;
  int& err = error ? *error : dummy;
  err = CheckHandedOver(file.fd, true);
  if (err != 0) return false;
  if (::ftruncate(file.fd, 0) != 0) {
    err = errno;
    return false;
  }
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pwrite(file.fd, bytes + done, size - done, static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(file.fd) != 0) {
    err = errno;
    return false;
  }
  return true;
}

long ReadRecordFile(const std::string& path, void* record, std::size_t size, int* error) {
  auto data = ReadFileBytes(path, size, error);
  if (!data) return -1;
  std::memset(record, 0, size);
  if (!data->empty()) std::memcpy(record, data->data(), data->size());
  return static_cast<long>(data->size());
}

namespace {

// Temporary files of a save are named "<file>.tmp-<pid>-XXXXXX", so a later save can tell the leftover
// of a process that died mid-save (its pid is gone) from one that another running copy is writing now.
constexpr const char* kTempMarker = ".tmp-";
constexpr std::size_t kTempRandomChars = 6;  // the XXXXXX of mkostemp

std::string TemporaryTemplate(const std::string& path) {
  return path + kTempMarker + std::to_string(::getpid()) + "-XXXXXX";
}

// The pid in a temporary's name whose part before the marker is `owner` ("" for any file); 0 when the
// name is no temporary of ours.
long TemporaryPid(const std::string& name, const std::string& owner) {
  if (name.compare(0, owner.size(), owner) != 0) return 0;
  const auto marker = owner.empty() ? name.rfind(kTempMarker) : owner.size();
  if (marker == std::string::npos || marker == 0 || name.compare(marker, std::strlen(kTempMarker), kTempMarker) != 0) {
    return 0;
  }
  const char* digits = name.c_str() + marker + std::strlen(kTempMarker);
  if (*digits < '0' || *digits > '9') return 0;
  char* end = nullptr;
  const long pid = std::strtol(digits, &end, 10);
  if (pid <= 0 || !end || *end != '-' || std::strlen(end + 1) != kTempRandomChars) return 0;
  return pid;
}

bool ProcessIsGone(long pid) {
  return ::kill(static_cast<pid_t>(pid), 0) == -1 && errno == ESRCH;
}

// Removes in `folder` the temporaries of dead processes, of the file named `owner` or of any file.
void RemoveStaleTemporariesIn(const std::string& folder, const std::string& owner) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    const long pid = TemporaryPid(name, owner);
    if (pid == 0 || !ProcessIsGone(pid)) continue;
    const std::string stale = folder.empty() ? name : JoinPath(folder, name);
    struct stat st {};
    if (::lstat(stale.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(stale.c_str());
  }
  ::closedir(dir);
}

void RemoveStaleTemporaries(const std::string& path) {
  const std::string folder = ParentFolder(path);
  RemoveStaleTemporariesIn(folder, path.substr(folder.empty() ? 0 : folder.size() + 1));
}

// Keeps the permissions an existing file had; new files follow the umask like any other.
int TakeModeOf(int fd, const std::string& modeFrom) {
  struct stat st {};
  if (::stat(modeFrom.c_str(), &st) == 0) return ::fchmod(fd, st.st_mode & 07777);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return ::fchmod(fd, 0666 & ~mask);
}

// Writes `size` bytes to a new temporary beside `path` with the permissions of `modeFrom` (when it
// exists) and syncs it; its name goes to `tmpl`. On failure nothing is left behind.
bool WriteTemporary(const std::string& path, const std::string& modeFrom, const void* data, std::size_t size,
                    std::string& tmpl, int& err) {
  tmpl = TemporaryTemplate(path);
  const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd < 0) {
    err = errno;
    return false;
  }
  bool ok = true;
  const auto* p = static_cast<const std::uint8_t*>(data);
  std::size_t left = size;
  while (ok && left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      ok = false;
    } else {
      p += n;
      left -= static_cast<std::size_t>(n);
    }
  }
  if (ok) TakeModeOf(fd, modeFrom);
  if (ok && ::fsync(fd) != 0) {
    err = errno;
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    err = errno;
    ok = false;
  }
  if (!ok) ::unlink(tmpl.c_str());
  return ok;
}

}  // namespace

bool WriteFileAtomic(const std::string& path, const void* data, std::size_t size, int* error) {
  int dummy = 0;
  int& err = error ? *error : dummy;
  err = 0;
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0 && ::access(path.c_str(), W_OK) != 0) {
    err = errno;
    return false;
  }
  RemoveStaleTemporaries(path);
  std::string tmpl;
  if (!WriteTemporary(path, path, data, size, tmpl, err)) return false;
  if (::rename(tmpl.c_str(), path.c_str()) != 0) {
    err = errno;
    ::unlink(tmpl.c_str());
    return false;
  }
  return true;
}

FileReplacement::~FileReplacement() {
  if (fd_ >= 0) ::close(fd_);
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

Status FileReplacement::Create() {
  if (::access(path_.c_str(), F_OK) == 0 && ::access(path_.c_str(), W_OK) != 0) {
    return Failure{std::strerror(errno), errno};
  }
  std::string name = TemporaryTemplate(path_);
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return Failure{std::strerror(errno), errno};
  fd_ = fd;
  temporary_ = name;
  if (TakeModeOf(fd_, path_) != 0) return Failure{std::strerror(errno), errno};
  return {};
}

Status FileReplacement::Commit() {
  if (::fsync(fd_) != 0) return Failure{std::strerror(errno), errno};
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0) return Failure{std::strerror(errno), errno};
  if (::rename(temporary_.c_str(), path_.c_str()) != 0) return Failure{std::strerror(errno), errno};
  temporary_.clear();
  return {};
}

std::string KeepDamagedCopy(const std::string& path, int* error) {
  int dummy = 0;
  int& err = error ? *error : dummy;
  err = 0;
  // Where hard links work the copy is the file itself under a second name: whole at once, and the save
  // that follows renames a new file over `path`, leaving these bytes to the copy alone.
  std::optional<std::vector<std::uint8_t>> bytes;
  constexpr int kMaxCopies = 1000;
  for (int n = 1; n <= kMaxCopies; ++n) {
    std::string copy = path + ".damaged" + (n == 1 ? std::string() : "-" + std::to_string(n));
    if (!bytes) {
      if (::link(path.c_str(), copy.c_str()) == 0) return copy;
      if (errno == EEXIST) continue;
      if (errno == ENOENT || errno == ENOTDIR || errno == EACCES || errno == EROFS) {
        err = errno;
        return {};
      }
      // No hard links here (EPERM, EMLINK, ...): write the bytes out instead.
      bytes = ReadFileBytes(path, SIZE_MAX, &err);
      if (!bytes) return {};
    }
    std::string tmpl;
    if (!WriteTemporary(copy, path, bytes->data(), bytes->size(), tmpl, err)) return {};
    if (::renameat2(AT_FDCWD, tmpl.c_str(), AT_FDCWD, copy.c_str(), RENAME_NOREPLACE) == 0) return copy;
    int renameError = errno;
    if (renameError == EINVAL || renameError == ENOSYS) {
      // A file system without the rename that never replaces: look first, then rename.
      struct stat st {};
      if (::lstat(copy.c_str(), &st) == 0) {
        renameError = EEXIST;
      } else if (::rename(tmpl.c_str(), copy.c_str()) == 0) {
        return copy;
      } else {
        renameError = errno;
      }
    }
    ::unlink(tmpl.c_str());
    if (renameError == EEXIST) continue;
    err = renameError;
    return {};
  }
  err = EEXIST;
  return {};
}

void SweepStaleTemporaries(const std::string& folder) {
  RemoveStaleTemporariesIn(folder, {});
}

bool IsMissingError(int error) {
  return error == ENOENT || error == ENOTDIR;
}

bool IsAccessError(int error) {
  return error == EACCES || error == EPERM || error == EROFS;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateDirectory(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) == 0) return true;
  return errno == EEXIST && DirectoryExists(path);
}

bool CreateDirectories(const std::string& path) {
  if (path.empty()) return false;
  if (DirectoryExists(path)) return true;
  const std::string parent = ParentFolder(path);
  if (!parent.empty() && parent != path && !DirectoryExists(parent) && !CreateDirectories(parent)) return false;
  return CreateDirectory(path);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

std::string ParentFolder(const std::string& path) {
  const auto pos = path.find_last_of('/');
  if (pos == std::string::npos) return "";
  if (pos == 0) return "/";
  return path.substr(0, pos);
}

}  // namespace orbeko
