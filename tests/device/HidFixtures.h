#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace orbeko::test {

// A report descriptor from tests/fixtures/hid/<name> (hexadecimal bytes, '#' comment lines).
std::vector<std::uint8_t> LoadHidFixture(const std::string& name);

// A hidraw tree in a temporary folder: <root>/sys/class/hidraw/hidrawN/device/{uevent,report_descriptor}
// and the nodes <root>/<devFolder>/hidrawN.
class HidrawTree {
 public:
  enum class Node {
    kFile,      // a plain file: opens both ways
    kReadOnly,  // a folder: opens for reading, never for writing (also for root)
    kMissing,   // no node at all
  };

  explicit HidrawTree(std::string devFolder = "dev");

  // Adds hidraw<number> and returns the node's path.
  std::string Add(int number, std::uint16_t vendorId, std::uint16_t productId,
                  const std::vector<std::uint8_t>& descriptor, Node node = Node::kFile);

  std::string sysfsRoot() const { return dir_ / "sys"; }
  std::string devRoot() const { return dir_ / devFolder_; }
  const TempDir& dir() const { return dir_; }

 private:
  TempDir dir_;
  std::string devFolder_;
};

}  // namespace orbeko::test
