#include "macro/CDlgMacro.h"

namespace orbeko {}  // namespace orbeko
