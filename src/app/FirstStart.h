#pragma once

#include <string>

#include "platform/AppPaths.h"

namespace orbeko {

// On Windows the installer put the user's data files in place; on Linux nothing does before the first
// start, and the loaders would greet a new user with one "file not found" box per file. The first start
// (no data folder yet) therefore writes what the loaders read: the saved language, an empty macro
// library, an empty profile store and the factory profile in every slot not yet used.
bool IsFirstStart(const AppPaths& paths);
// Writes the files; those already there are left alone. False when the folder cannot be made.
bool SeedDataFolder(const AppPaths& paths, int languageIndex);

}  // namespace orbeko
