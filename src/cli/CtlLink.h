#pragma once

#include "cli/CtlContext.h"
#include "device/CUSBDriver.h"
#include "device/DeviceText.h"
#include "device/HidBackendFactory.h"

namespace orbeko::ctl {

// The backend the global options choose (hidraw or the emulated mouse, traced or not) and a device link
// over it, set up for the installation's device model.
struct CtlLink {
  explicit CtlLink(const CtlContext& context)
      : set(CreateHidBackend({.emulate = context.emulate, .traceHid = context.traceHid})), driver(*set.backend) {
    driver.SetDeviceModel(context.deviceModel);
    driver.CreateLinkWindow();
  }
  HidBackendSet set;
  CUSBDriver driver;
};

// The notice, and when the mouse is there but its node would not open, why (unless a table said it
// already) and what to do about missing access. Returns kExitFailure.
inline int MouseNotOpened(const CUSBDriver& driver, bool sayReason) {
  Failure(NoMouseText());
  const LinkFailure failure = driver.lastFailure();
  if (sayReason && (failure == LinkFailure::kAccessDenied || failure == LinkFailure::kOpenFailed)) {
    Failure(driver.lastError());
  }
  if (failure == LinkFailure::kAccessDenied) Failure(MouseAccessMissingText());
  return kExitFailure;
}

}  // namespace orbeko::ctl
