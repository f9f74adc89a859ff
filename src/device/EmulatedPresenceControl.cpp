/*
 * Routes the unplug and plug signals, through a signal pipe on the watcher's loop, to the mouse,
 * which must outlive this object.
 */
#include "device/EmulatedPresenceControl.h"

#include "device/EmulatedMouse.h"

namespace orbeko {

EmulatedPresenceControl::EmulatedPresenceControl(FdWatcher& watcher, EmulatedMouse& mouse)
    : signals_(watcher, {kUnplugSignal, kPlugSignal}, [&mouse](int signal) {
        if (signal == kUnplugSignal) {
          mouse.Unplug();
        } else if (signal == kPlugSignal) {
          mouse.Plug();
        }
      }) {}

}  // namespace orbeko
