#include "stats/CDlgSts.h"

namespace orbeko {

bool CDlgSts::event(QEvent* event) {
  // The mouse events the main window forwards are counted here once the counters exist.
  if (AsPostedMessage(event)) return true;
  return CPage::event(event);
}

}  // namespace orbeko
