/*
 * Derives the program's folders from /proc/self/exe and the XDG data location, and reads the
 * installed device model from the data folder's ini file.
 */
#include "platform/AppPaths.h"

#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "platform/FileUtil.h"
#include "platform/IniFile.h"

namespace orbeko {

AppPaths AppPaths::Build(const std::string& executablePath, const std::string& localAppDataFolder) {
  AppPaths p;
  std::string base = localAppDataFolder;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  p.dataFolder = base + "/ORBEKO/7316";
  const auto slash = executablePath.find_last_of('/');
  // An executable path with no '/' leaves programFolder empty.
  p.programFolder = slash == std::string::npos ? std::string() : executablePath.substr(0, slash);
  p.deviceModelIniPath = p.dataFolder + "/DeviceModel.ini";
  return p;
}

AppPaths AppPaths::ForThisProcess() {
  return Build(ExecutablePath(), LocalAppDataFolder());
}

std::string AppPaths::LocalAppDataFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  std::string h = home && home[0] ? home : "";
  if (h.empty()) {
    // Without a usable HOME, the home folder from the password database is used, and /tmp when
    // even that is missing.
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) h = pw->pw_dir;
  }
  return JoinPath(h.empty() ? "/tmp" : h, ".local/share");
}

std::string AppPaths::ExecutablePath() {
  char buf[PATH_MAX + 1];
  const ssize_t n = ::readlink("/proc/self/exe", buf, PATH_MAX);
  if (n <= 0) return {};
  // readlink adds no terminating zero, so the string takes exactly the n bytes it returned.
  return std::string(buf, static_cast<std::size_t>(n));
}

void AppPaths::SetSkinsFolder(const std::string& deviceModel) {
  skinsFolder = programFolder + "/skins/" + deviceModel;
}

std::string ReadDeviceModel(const AppPaths& paths) {
  return IniFile(paths.deviceModelIniPath).ReadString("Orbeko", "DeviceModel", "NULL", 260);
}

}  // namespace orbeko
