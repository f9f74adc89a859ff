#include "lighting/CDlgLEDSet.h"

namespace orbeko {}  // namespace orbeko
