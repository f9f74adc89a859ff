#pragma once

#include <libudev.h>

#include "platform/Result.h"

namespace orbeko {

// libudev's calls, loaded at their first use (SharedLibrary.h): orbeko-ctl on the emulated mouse, or on
// files alone, never looks for a device and never maps libudev.
struct UdevCalls {
  decltype(&::udev_new) udev_new;
  decltype(&::udev_unref) udev_unref;
  decltype(&::udev_enumerate_new) udev_enumerate_new;
  decltype(&::udev_enumerate_unref) udev_enumerate_unref;
  decltype(&::udev_enumerate_add_match_subsystem) udev_enumerate_add_match_subsystem;
  decltype(&::udev_enumerate_add_match_sysname) udev_enumerate_add_match_sysname;
  decltype(&::udev_enumerate_scan_devices) udev_enumerate_scan_devices;
  decltype(&::udev_enumerate_get_list_entry) udev_enumerate_get_list_entry;
  decltype(&::udev_list_entry_get_next) udev_list_entry_get_next;
  decltype(&::udev_list_entry_get_name) udev_list_entry_get_name;
  decltype(&::udev_device_new_from_syspath) udev_device_new_from_syspath;
  decltype(&::udev_device_unref) udev_device_unref;
  decltype(&::udev_device_get_action) udev_device_get_action;
  decltype(&::udev_device_get_devnode) udev_device_get_devnode;
  decltype(&::udev_device_get_parent_with_subsystem_devtype) udev_device_get_parent_with_subsystem_devtype;
  decltype(&::udev_device_get_sysattr_value) udev_device_get_sysattr_value;
  decltype(&::udev_device_get_property_value) udev_device_get_property_value;
  decltype(&::udev_monitor_new_from_netlink) udev_monitor_new_from_netlink;
  decltype(&::udev_monitor_filter_add_match_subsystem_devtype) udev_monitor_filter_add_match_subsystem_devtype;
  decltype(&::udev_monitor_enable_receiving) udev_monitor_enable_receiving;
  decltype(&::udev_monitor_get_fd) udev_monitor_get_fd;
  decltype(&::udev_monitor_receive_device) udev_monitor_receive_device;
  decltype(&::udev_monitor_unref) udev_monitor_unref;
};

// Loaded once per process; the failure names the library and why it could not be loaded.
const Result<UdevCalls>& LoadedUdev();

// The calls, for code that already holds something libudev made (so it is loaded).
inline const UdevCalls& Udev() {
  return LoadedUdev().value();
}

}  // namespace orbeko
