#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/serial_ports.h"

namespace platform {
namespace {

// A folder of links as udev makes /dev/serial/by-id: each link leads to a device node.
TEST(StableDeviceName, IsTheLinkThatLeadsToTheSameDevice) {
  std::string pattern = (std::filesystem::temp_directory_path() / "ovitra-by-id-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path root = pattern;
  std::filesystem::create_directories(root / "by-id");
  for (const char* device : {"ttyUSB0", "ttyUSB1", "ttyS0"}) std::ofstream(root / device) << "";
  std::filesystem::create_symlink("../ttyUSB1", root / "by-id" / "usb-Maker_Cable_B-if00-port0");
  std::filesystem::create_symlink("../ttyUSB0", root / "by-id" / "usb-Maker_Reader_A-if00-port0");
  std::filesystem::create_symlink(root / "ttyUSB0", root / "ttyReader");  // a path that is itself a link

  struct Case {
    std::filesystem::path path;
    std::filesystem::path folder;
    std::string name;
  };
  const Case cases[] = {
      {root / "ttyUSB0", root / "by-id", (root / "by-id" / "usb-Maker_Reader_A-if00-port0").string()},
      {root / "ttyUSB1", root / "by-id", (root / "by-id" / "usb-Maker_Cable_B-if00-port0").string()},
      {root / "ttyReader", root / "by-id", (root / "by-id" / "usb-Maker_Reader_A-if00-port0").string()},
      {root / "ttyS0", root / "by-id", ""},                  // no link leads to it
      {root / "ttyUSB9", root / "by-id", ""},                // no such device
      {root / "ttyUSB0", root / "no-such-folder", ""},       // no USB adapter was ever plugged in
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StableDeviceName(c.path.string(), c.folder), c.name) << c.path << " in " << c.folder;
  }
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace platform
