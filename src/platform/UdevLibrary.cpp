/*
 * Binds every libudev call this program uses from libudev.so.1 into one UdevCalls, once per
 * process: the local static is built by the first call to LoadedUdev, under the language's
 * guarantee for local statics, and every later call returns that same result, success or failure.
 */
#include "platform/UdevLibrary.h"

#include "platform/SharedLibrary.h"

namespace orbeko {

const Result<UdevCalls>& LoadedUdev() {
  // The lambda runs only once, so a failure is cached as well and the library is not looked for
  // again.
  static const Result<UdevCalls> calls = []() -> Result<UdevCalls> {
    // Value-initialised, so every pointer starts null before binding.
    UdevCalls c{};
    SharedLibrary udev("libudev.so.1");
    udev.Bind(c.udev_new, "udev_new");
    udev.Bind(c.udev_unref, "udev_unref");
    udev.Bind(c.udev_enumerate_new, "udev_enumerate_new");
    udev.Bind(c.udev_enumerate_unref, "udev_enumerate_unref");
    udev.Bind(c.udev_enumerate_add_match_subsystem, "udev_enumerate_add_match_subsystem");
    udev.Bind(c.udev_enumerate_add_match_sysname, "udev_enumerate_add_match_sysname");
    udev.Bind(c.udev_enumerate_scan_devices, "udev_enumerate_scan_devices");
    udev.Bind(c.udev_enumerate_get_list_entry, "udev_enumerate_get_list_entry");
    udev.Bind(c.udev_list_entry_get_next, "udev_list_entry_get_next");
    udev.Bind(c.udev_list_entry_get_name, "udev_list_entry_get_name");
    udev.Bind(c.udev_device_new_from_syspath, "udev_device_new_from_syspath");
    udev.Bind(c.udev_device_unref, "udev_device_unref");
    udev.Bind(c.udev_device_get_action, "udev_device_get_action");
    udev.Bind(c.udev_device_get_devnode, "udev_device_get_devnode");
    udev.Bind(c.udev_device_get_parent_with_subsystem_devtype, "udev_device_get_parent_with_subsystem_devtype");
    udev.Bind(c.udev_device_get_sysattr_value, "udev_device_get_sysattr_value");
    udev.Bind(c.udev_device_get_property_value, "udev_device_get_property_value");
    udev.Bind(c.udev_monitor_new_from_netlink, "udev_monitor_new_from_netlink");
    udev.Bind(c.udev_monitor_filter_add_match_subsystem_devtype, "udev_monitor_filter_add_match_subsystem_devtype");
    udev.Bind(c.udev_monitor_enable_receiving, "udev_monitor_enable_receiving");
    udev.Bind(c.udev_monitor_get_fd, "udev_monitor_get_fd");
    udev.Bind(c.udev_monitor_receive_device, "udev_monitor_receive_device");
    udev.Bind(c.udev_monitor_unref, "udev_monitor_unref");
    // The status is checked once after all binds; if SharedLibrary reports a failure, its error is
    // returned instead of the calls, and Udev() must then not be used.
    if (!udev.status()) return udev.status().error();
    return c;
  }();
  return calls;
}

}  // namespace orbeko
