#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace orbeko::test {

// A report descriptor from tests/fixtures/hid/<name> (hexadecimal bytes, '#' comment lines).
std::vector<std::uint8_t> LoadHidFixture(const std::string& name);

// A hidraw tree in a temporary folder: <root>/sys/class/hidraw/hidrawN/device/{uevent,report_descriptor}
// and the nodes <root>/dev/hidrawN, for descriptors and sysfs entries the testbed of the mouse does not
// make. The kernel's layout, with nodes that answer, is the umockdev testbed (support/MouseTestbed.h).
class HidrawTree {
 public:
  enum class Node {
    kFile,     // a plain file: opens both ways
    kMissing,  // no node at all
  };

  HidrawTree();

  // Adds hidraw<number> and returns the node's path.
  std::string Add(int number, std::uint16_t vendorId, std::uint16_t productId,
                  const std::vector<std::uint8_t>& descriptor, Node node = Node::kFile);

  std::string sysfsRoot() const { return dir_ / "sys"; }
  std::string devRoot() const { return dir_ / "dev"; }
  const TempDir& dir() const { return dir_; }

 private:
  TempDir dir_;
};

}  // namespace orbeko::test
