#include "support/CDlgSupport.h"

namespace orbeko {}  // namespace orbeko
