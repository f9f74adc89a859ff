/*
 * Builds inputs for the HID tests: report descriptors read from hex fixture files, and hidraw
 * trees in a temporary folder whose sysfs entries and nodes the hidraw backend enumerates as if
 * the kernel had made them.
 */
#include "device/HidFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace orbeko::test {

std::vector<std::uint8_t> LoadHidFixture(const std::string& name) {
  std::ifstream in(std::string(ORBEKO_FIXTURES) + "/hid/" + name);
  // A missing fixture is recorded as a test failure but the load goes on and returns an empty
  // vector.
  if (!in) ADD_FAILURE() << "missing fixture " << name;
  std::vector<std::uint8_t> bytes;
  std::string line;
  while (std::getline(in, line)) {
    // Only lines starting with '#' are comments; every other word is read as one hexadecimal byte.
    if (!line.empty() && line[0] == '#') continue;
    std::istringstream words(line);
    std::string word;
    while (words >> word) bytes.push_back(static_cast<std::uint8_t>(std::stoul(word, nullptr, 16)));
  }
  return bytes;
}

HidrawTree::HidrawTree() {
  std::filesystem::create_directories(dir_ / "sys/class/hidraw");
  std::filesystem::create_directories(devRoot());
}

std::string HidrawTree::Add(int number, std::uint16_t vendorId, std::uint16_t productId,
                            const std::vector<std::uint8_t>& descriptor, Node node) {
  const std::string name = "hidraw" + std::to_string(number);
  const std::string device = dir_ / ("sys/class/hidraw/" + name + "/device");
  std::filesystem::create_directories(device);
  char uevent[160];
  // Ids are written as eight hex digits after bus 0003, e.g. vendor 0x3A5C as 00003A5C, the form
  // ParseUevent reads.
  std::snprintf(
      uevent, sizeof uevent,
      "DRIVER=hid-generic\nHID_ID=0003:%08X:%08X\nHID_NAME=Test device\nHID_PHYS=usb-0000:00:14.0-1/input%d\n",
      vendorId, productId, number);
  WriteFile(device + "/uevent", uevent);
  WriteFile(device + "/report_descriptor", std::string(descriptor.begin(), descriptor.end()));
  const std::string path = devRoot() + "/" + name;
  // With kMissing no node file is made, yet its path is still returned.
  if (node == Node::kFile) WriteFile(path, "");
  return path;
}

}  // namespace orbeko::test
