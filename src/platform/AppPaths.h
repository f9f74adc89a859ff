#pragma once

#include <string>

namespace orbeko {

// The folders every part of the program works with. Paths use '/', with no trailing '/'.
struct AppPaths {
  std::string programFolder;       // folder of the running executable: skins, Language, FWUpdate
  std::string dataFolder;          // <local application data>/ORBEKO/7316: profiles, macros, statistics
  std::string deviceModelIniPath;  // <dataFolder>/DeviceModel.ini
  std::string skinsFolder;         // <programFolder>/skins/<model>; empty until the model is settled

  // Builds the set from the executable's full path and the local application-data folder. The data
  // folder is not created here.
  static AppPaths Build(const std::string& executablePath, const std::string& localAppDataFolder);
  // Builds the set for this process.
  static AppPaths ForThisProcess();

  // $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share.
  static std::string LocalAppDataFolder();
  // Full path of the running executable ("" when it cannot be read).
  static std::string ExecutablePath();

  // Fills skinsFolder for a device model.
  void SetSkinsFolder(const std::string& deviceModel);
};

// The device model of this installation: DeviceModel.ini, section "Orbeko", key "DeviceModel";
// "NULL" when the file, section or key is missing.
std::string ReadDeviceModel(const AppPaths& paths);

}  // namespace orbeko
