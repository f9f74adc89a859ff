#pragma once

#include "cli/CtlContext.h"
#include "device/CUSBDriver.h"
#include "device/HidBackendFactory.h"

namespace orbeko::ctl {

// The backend the global options choose (hidraw or the emulated mouse, traced or not) and a device link
// over it, set up for the installation's device model.
struct CtlLink {
  explicit CtlLink(const CtlContext& context)
      : set(CreateHidBackend(HidBackendOptions::FromEnvironment(context.emulate, context.traceHid))),
        driver(*set.backend) {
    driver.SetDeviceModel(context.deviceModel);
    driver.CreateLinkWindow();
  }
  HidBackendSet set;
  CUSBDriver driver;
};

}  // namespace orbeko::ctl
