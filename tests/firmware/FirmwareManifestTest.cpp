/*
 * Checks the firmware helpers that read files and paths. ReadFirmwareManifest is run on manifest
 * texts that range from valid to garbage and to a missing file, and LeadingDecimal is checked at
 * its extremes. FirmwareFiles::For is checked for where each model's files go, and
 * IsUsbDevicePresent is run against a fake sysfs tree built in a temporary folder.
 */
#include "config/FirmwareManifest.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "platform/UsbDeviceFinder.h"
#include "support/TestSupport.h"

namespace orbeko {
namespace {

TEST(FirmwareManifest, ReadsTheVersionLikeTheCLibraryAndMissingPartsAsZero) {
  struct Case {
    const char* name;
    std::string content;  // nullopt-like: "<missing>" writes no file
    long current;
    const char* newFile;
    const char* sha256;
  } cases[] = {
      {"digits", "<firmware><current>19</current><newfile>https://h/f.bin</newfile></firmware>", 19, "https://h/f.bin",
       ""},
      {"digits then text", "<firmware><current> 21beta</current></firmware>", 21, "", ""},
      {"no digits", "<firmware><current>new</current></firmware>", 0, "", ""},
      {"no key", "<firmware><newfile>x</newfile></firmware>", 0, "x", ""},
      {"a hash in capitals", "<firmware><current>3</current><sha256>ABCdef</sha256></firmware>", 3, "", "abcdef"},
      {"not XML at all", "\x01\x02garbage", 0, "", ""},
      {"<missing>", "", 0, "", ""},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    const std::string path = dir / "update.xml";
    // Only the "<missing>" row skips the write, so the reader sees no file and must return zero
    // and empty strings.
    if (std::string(c.name) != "<missing>") test::WriteFile(path, c.content);
    const FirmwareManifest m = ReadFirmwareManifest(path);
    EXPECT_EQ(m.current, c.current) << c.name;
    EXPECT_EQ(m.newFile, c.newFile) << c.name;
    // The hash is compared lowercased: "ABCdef" in the file reads back as "abcdef".
    EXPECT_EQ(m.sha256, c.sha256) << c.name;
  }
  // A number too large for long saturates at LONG_MAX instead of wrapping, and a leading minus
  // sign is accepted.
  EXPECT_EQ(LeadingDecimal("99999999999999999999999"), LONG_MAX);
  EXPECT_EQ(LeadingDecimal("-4"), -4);
}

TEST(FirmwareManifest, TheK42KeepsItsOwnManifestAndToolButFetchesIntoTheCommonFolder) {
  // For the K42 the installed manifest and the flasher sit under FWUpdate_k42, while the
  // downloaded manifest, the image and the start-up flasher use the common FWUpdate folder.
  const FirmwareFiles k42 = FirmwareFiles::For("/opt/orbeko", "K42");
  EXPECT_EQ(k42.installedManifest, "/opt/orbeko/FWUpdate_k42/new_version/update.xml");
  EXPECT_EQ(k42.flasher, "/opt/orbeko/FWUpdate_k42/ZarivaZO");
  EXPECT_EQ(k42.downloadedManifest, "/opt/orbeko/FWUpdate/new_version/update.xml");
  EXPECT_EQ(k42.image, "/opt/orbeko/FWUpdate/new_version/OrbekoGameDevice.bin");
  EXPECT_EQ(k42.startupFlasher, "/opt/orbeko/FWUpdate/ZarivaZO");
  const FirmwareFiles k46 = FirmwareFiles::For("/opt/orbeko", "K46");
  // For the K46 the installed manifest and the downloaded one are the same file.
  EXPECT_EQ(k46.installedManifest, "/opt/orbeko/FWUpdate/new_version/update.xml");
  EXPECT_EQ(k46.flasher, "/opt/orbeko/FWUpdate/ZarivaZO");
}

TEST(UsbDeviceFinder, FindsADeviceByItsSysfsIds) {
  test::TempDir root;
  // The ids are written exactly as given, so each call passes the trailing newline a real sysfs
  // file has.
  const auto device = [&](const std::string& name, const std::string& vendor, const std::string& product) {
    const std::string folder = root / ("bus/usb/devices/" + name);
    std::filesystem::create_directories(folder);
    test::WriteFile(folder + "/idVendor", vendor);
    test::WriteFile(folder + "/idProduct", product);
  };
  // A root with no bus/usb/devices folder is not an error, only no match.
  EXPECT_FALSE(IsUsbDevicePresent(root.path(), 0x04D9, 0x5D61));  // no bus at all
  device("1-1", "3a5c\n", "7316\n");
  device("usb1", "1d6b\n", "0002\n");
  // Neither entry has this vendor and product pair, so there is still no match.
  EXPECT_FALSE(IsUsbDevicePresent(root.path(), 0x04D9, 0x5D61));
  device("1-2", "04d9\n", "5d61\n");
  EXPECT_TRUE(IsUsbDevicePresent(root.path(), 0x04D9, 0x5D61));
  EXPECT_TRUE(IsUsbDevicePresent(root.path(), 0x3A5C, 0x7316));
  device("1-3", "04d9xx\n", "5d62\n");  // unreadable ids are no match
  // The product id 5d62 would match, but the vendor id does not parse, so the device is not found.
  EXPECT_FALSE(IsUsbDevicePresent(root.path(), 0x04D9, 0x5D62));
}

}  // namespace
}  // namespace orbeko
