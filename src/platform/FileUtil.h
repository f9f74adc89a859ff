#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Result.h"

namespace orbeko {

// The optional `error` receives the errno of a failure (ENOENT/ENOTDIR: file or folder missing;
// EACCES/EPERM/EROFS: access denied), so callers can tell the user which it was.

// A file to import from or export to: a path this process opens, or a file another process opened and
// handed over as a descriptor, which is read and written through that descriptor and never reopened by
// name, so nothing is done to it beyond what that process could do itself. `name` is how texts name it.
struct FileRef {
  FileRef(std::string path) : name(std::move(path)) {}  // NOLINT(google-explicit-constructor): a path is a file
  FileRef(int descriptor, std::string shownName) : name(std::move(shownName)), fd(descriptor) {}
  std::string name;
  int fd = -1;  // -1: open `name`
};

// Reads at most `maxBytes` bytes of a file; nullopt when it cannot be opened or read.
std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path, std::size_t maxBytes = SIZE_MAX,
                                                       int* error = nullptr);

// The same for a FileRef. A descriptor is read from its start; it must be a regular file open for reading
// (else EBADF, or EINVAL for a pipe, socket or device, which could block or never end).
std::optional<std::vector<std::uint8_t>> ReadFileBytes(const FileRef& file, std::size_t maxBytes, int* error);

// Reads a fixed-size record: a short file leaves the rest zero-filled, a long one is read only up
// to the record size. Returns the number of bytes read, or -1 when the file cannot be opened.
long ReadRecordFile(const std::string& path, void* record, std::size_t size, int* error = nullptr);

// Writes the whole file to a temporary file in the same folder, flushes it and renames it over
// `path`, so a crash or a full disk never leaves half a file. On failure the old file is untouched
// and the temporary file is removed. An existing file we may not write is refused (EACCES), as opening
// it for writing would be.
bool WriteFileAtomic(const std::string& path, const void* data, std::size_t size, int* error = nullptr);

// Writes a whole file: a path through WriteFileAtomic; a descriptor (a regular file open for writing, else
// EBADF / EINVAL) is cut to nothing, written from its start and flushed.
bool WriteWholeFile(const FileRef& file, const void* data, std::size_t size, int* error = nullptr);

// A new file that replaces `path` whole or not at all, written through fd() (here, or by another process
// the descriptor is handed to): Commit flushes it and renames it over `path`; without a Commit it is
// removed. It takes the permissions `path` has (a new file's follow the umask) and is named as the saves'
// temporaries are, so the leftover of a killed writer is swept as theirs are.
class FileReplacement {
 public:
  explicit FileReplacement(std::string path) : path_(std::move(path)) {}
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Creates the new file; fails with the errno (EACCES for a `path` that may not be written, as writing
  // it in place would).
  Status Create();
  int fd() const { return fd_; }
  Status Commit();

 private:
  std::string path_;
  std::string temporary_;
  int fd_ = -1;
};

// Keeps the file at `path` as it is now under a name of its own beside it, before something is written
// over it: "<path>.damaged", or "<path>.damaged-2", "-3" ... when that name is taken, so no earlier copy
// is ever replaced. The copy appears whole or not at all (a hard link, else a synced temporary renamed
// without replacing). Returns the copy's path, or "" with `error` set when it could not be made.
std::string KeepDamagedCopy(const std::string& path, int* error = nullptr);

// Removes the temporaries that saves into `folder` left when their process died mid-save (the process
// is gone); those of running processes stay. Not recursive.
void SweepStaleTemporaries(const std::string& folder);

// errno values: the file or one of its folders does not exist / access to it is denied.
bool IsMissingError(int error);
bool IsAccessError(int error);

bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
// Creates one folder (not its parents); true when it exists afterwards.
bool CreateDirectory(const std::string& path);
// Creates a folder and any missing parents; true when it exists afterwards.
bool CreateDirectories(const std::string& path);

// Joins with exactly one '/' between the parts.
std::string JoinPath(const std::string& folder, const std::string& name);
// Everything before the last '/', or "" when there is none.
std::string ParentFolder(const std::string& path);

}  // namespace orbeko
