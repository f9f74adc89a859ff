#pragma once

#include "platform/UsbId.h"

namespace orbeko {

// The mouse: one USB identity for every model.
inline constexpr UsbId kMouseUsbId{0x3A5C, 0x7316};
// A mouse in firmware-update mode shows up as this device (the chip maker's ids) instead of the mouse.
inline constexpr UsbId kFirmwareModeUsbId{0x04D9, 0x5D61};

}  // namespace orbeko
