/*
 * Builds the support settings from orbeko.ini in the program folder and then in the data folder.
 * The data-folder file wins for each key it holds. The CA file comes only from the environment.
 */
#include "config/SupportSettings.h"

#include <cstdlib>

#include "platform/AppPaths.h"
#include "platform/FileUtil.h"
#include "platform/IniFile.h"

namespace orbeko {

namespace {

constexpr std::size_t kValueUnits = 1024;

}  // namespace

SupportSettings SupportSettings::Load(const AppPaths& paths) {
  const IniFile installed(JoinPath(paths.programFolder, kFileName));
  const IniFile own(JoinPath(paths.dataFolder, kFileName));
  SupportSettings settings;
  settings.webSite = installed.ReadString("support", "website", "", kValueUnits);
  // The installed value is passed as the default, so the user's file replaces it only when it has
  // the key.
  settings.webSite = own.ReadString("support", "website", settings.webSite, kValueUnits);
  settings.firmwareHost = installed.ReadString("firmware", "host", "", kValueUnits);
  settings.firmwareHost = own.ReadString("firmware", "host", settings.firmwareHost, kValueUnits);
  // When the variable is unset, firmwareCaFile stays empty.
  if (const char* ca = std::getenv("ORBEKO_FIRMWARE_CA_FILE")) settings.firmwareCaFile = ca;
  return settings;
}

}  // namespace orbeko
