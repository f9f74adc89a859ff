/*
 * Reads and writes the user's autostart desktop entry. IsEnabled and SetEnabled both weigh the
 * user's entry against the first system entry found in $XDG_CONFIG_DIRS, since a user file of the
 * same name overrides a system one. The entry's Exec line is built from the program path, quoted
 * when needed.
 */
#include "platform/Autostart.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "platform/FileUtil.h"

namespace orbeko {

namespace {

std::string ConfigHome() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && config[0] == '/') return config;
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "") + "/.config";
}

// The system folders of autostart entries, $XDG_CONFIG_DIRS (default /etc/xdg), each + "/autostart".
std::string SystemEntryPath() {
  const char* dirs = std::getenv("XDG_CONFIG_DIRS");
  std::stringstream list(dirs && *dirs ? dirs : "/etc/xdg");
  std::string dir;
  while (std::getline(list, dir, ':')) {
    // Relative folders in the list are skipped. The first folder holding the entry wins, and an
    // empty path means there is none.
    if (dir.empty() || dir[0] != '/') continue;
    std::string path = JoinPath(JoinPath(dir, "autostart"), Autostart::kFileName);
    if (FileExists(path)) return path;
  }
  return {};
}

// Quotes an Exec argument as desktop entries ask: inside double quotes, `"`, `` ` ``, `$` and `\` are
// escaped with a backslash; and a backslash is itself escaped once more, as the file's string type wants.
std::string ExecArgument(const std::string& argument) {
  // Plain arguments are written as they are, and a path with a space is quoted. Inside the quotes,
  // a$b is written as a\\$b. The file's string unescaping reads that as a\$b, and Exec reads it as
  // a$b.
  if (argument.find_first_of(" \t\n\"'\\><~|&;$*?#()`") == std::string::npos) return argument;
  std::string quoted = "\"";
  for (char c : argument) {
    if (c == '"' || c == '`' || c == '$') {
      quoted += "\\\\";
      quoted += c;
    } else if (c == '\\') {
      quoted += "\\\\\\\\";
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

bool HiddenIn(const std::string& text) {
  std::stringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // The first Hidden= line decides, and only the exact value true counts.
    if (line.rfind("Hidden=", 0) == 0) return line.substr(7) == "true";
  }
  return false;
}

bool Write(const std::string& path, const std::string& text, std::string* error) {
  int err = 0;
  if (!CreateDirectories(ParentFolder(path)) || !WriteFileAtomic(path, text.data(), text.size(), &err)) {
    // Uses the error number WriteFileAtomic reported, and falls back to errno when the folder
    // could not be created.
    if (error) *error = path + ": " + std::strerror(err ? err : errno);
    return false;
  }
  return true;
}

}  // namespace

Autostart::Autostart(std::string program) : program_(std::move(program)) {}

std::string Autostart::UserEntryPath() {
  return ConfigHome() + "/autostart/" + kFileName;
}

std::string Autostart::EntryText() const {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Orbeko K-Gaming Mouse Driver\n"
         "Comment=Keeps the mouse's settings and statistics, hidden in the system tray\n"
         "Exec=" +
         ExecArgument(program_) + " " + kHiddenOption +
         "\n"
         "Icon=orbeko-driver\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

bool Autostart::IsEnabled() const {
  const std::string user = UserEntryPath();
  if (FileExists(user)) {
    const auto bytes = ReadFileBytes(user, std::size_t{64} * 1024);
    // An existing user entry decides on its own: it is enabled unless it says Hidden=true, and not
    // enabled when it cannot be read.
    return bytes && !HiddenIn(std::string(bytes->begin(), bytes->end()));
  }
  return !SystemEntryPath().empty();
}

bool Autostart::SetEnabled(bool enabled, std::string* error) {
  const std::string user = UserEntryPath();
  if (enabled) return Write(user, EntryText(), error);
  // Removing the user file would let the system entry start the program again, so a copy with
  // Hidden=true is written in its place.
  if (!SystemEntryPath().empty()) return Write(user, EntryText() + "Hidden=true\n", error);
  if (std::remove(user.c_str()) != 0 && errno != ENOENT) {
    if (error) *error = user + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace orbeko
