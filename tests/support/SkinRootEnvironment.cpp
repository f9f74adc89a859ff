// Points every test that links it at the skins the build draws (ORBEKO_SKINS_DIR).
#include <gtest/gtest.h>

#include "controls/SkinResources.h"

namespace {

class SkinRootEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { orbeko::SetSkinRoot(QStringLiteral(ORBEKO_SKINS_DIR)); }
};

const auto* const kSkinRoot = ::testing::AddGlobalTestEnvironment(new SkinRootEnvironment);

}  // namespace
