# The Qt-free files of this folder: src/Core.cmake gathers them into orbeko_core and the fuzz build.
set(core_sources
  ApplySequence.cpp
  CUSBDriver.cpp
  DeviceText.cpp
  EmulatedDeviceMonitor.cpp
  EmulatedMouse.cpp
  EmulatedPresenceControl.cpp
  HidBackendFactory.cpp
  HidReportDescriptor.cpp
  HidrawBackend.cpp
  MacroEncoder.cpp
  TracingHidBackend.cpp
)
