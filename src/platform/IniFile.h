#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orbeko {

// A private-profile (INI) file read and written with the rules of the Windows profile calls that
// the settings files were made with: section and key names match case-insensitively, whitespace
// around names and values is dropped, a value in matching quotes loses them, the first matching
// section and key win, ';' starts a comment line. Files may be UTF-8 (with or without a mark) or
// UTF-16LE with a mark, and are written back in the encoding and line ending they had.
class IniFile {
 public:
  explicit IniFile(std::string path) : path_(std::move(path)) {}

  const std::string& path() const { return path_; }

  // The value, or `defaultValue` (trailing blanks dropped) when the file, section or key is missing.
  // `bufferSize` counts the terminating zero of the Windows call: at most bufferSize - 1 characters
  // come back; 0 gives "".
  std::string ReadString(std::string_view section, std::string_view key, std::string_view defaultValue,
                         std::size_t bufferSize = 260) const;

  // The leading decimal number of the value (optional sign), 0 when it does not start with one,
  // `defaultValue` when the key is missing.
  int ReadInt(std::string_view section, std::string_view key, int defaultValue) const;

  // Sets `key` in `section`, adding the section at the end and the key at the end of its section
  // when missing. A null value deletes the key. The write is atomic; false when it failed, with the errno
  // in `error` (a file that is there but cannot be read is left as it is).
  bool WriteString(std::string_view section, std::string_view key, std::optional<std::string_view> value,
                   int* error = nullptr);
  // Deletes the whole section; true also when there was none.
  bool DeleteSection(std::string_view section);

 private:
  struct Contents {
    std::vector<std::string> lines;
    bool utf16 = false;
    bool utf8Bom = false;
    bool crlf = false;
    bool finalNewline = true;
  };
  bool Load(Contents& c) const;
  bool Store(const Contents& c, int* error = nullptr) const;

  std::string path_;
};

}  // namespace orbeko
