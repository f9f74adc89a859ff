#include "buttons/CDlgMainSet.h"

namespace orbeko {}  // namespace orbeko
