#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orbeko {

// The optional `error` receives the errno of a failure (ENOENT/ENOTDIR: file or folder missing;
// EACCES/EPERM/EROFS: access denied), so callers can tell the user which it was.

// Reads at most `maxBytes` bytes of a file; nullopt when it cannot be opened or read.
std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& path, std::size_t maxBytes = SIZE_MAX,
                                                       int* error = nullptr);

// Reads a fixed-size record: a short file leaves the rest zero-filled, a long one is read only up
// to the record size. Returns the number of bytes read, or -1 when the file cannot be opened.
long ReadRecordFile(const std::string& path, void* record, std::size_t size, int* error = nullptr);

// Writes the whole file to a temporary file in the same folder, flushes it and renames it over
// `path`, so a crash or a full disk never leaves half a file. On failure the old file is untouched
// and the temporary file is removed. An existing file we may not write is refused (EACCES), as opening
// it for writing would be.
bool WriteFileAtomic(const std::string& path, const void* data, std::size_t size, int* error = nullptr);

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
