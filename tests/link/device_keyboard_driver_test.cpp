/*
 * Tests the driver that reaches a wedge reader through a terminal device path, with a
 * pseudo-terminal pair standing in for the device. Open gives nothing without a configured,
 * existing device or while an earlier handle is still held. An open device passes bytes unchanged
 * in both directions and discards input that arrived before the open.
 */
#include "ovitra/link/device_keyboard_driver.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/support/pty_pair.h"

namespace ovitra {
namespace {

using testing::PtyPair;

// A terminal as a device node is left by others: echoing, line-buffered, translating CR.
void MakeCooked(const std::string& path) {
  // Turns on echo, canonical input and CR/NL translation, so the test shows that the driver's own
  // open undoes them.
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  termios tio{};
  ASSERT_EQ(tcgetattr(fd, &tio), 0);
  tio.c_iflag |= ICRNL;
  tio.c_oflag |= OPOST | ONLCR;
  tio.c_lflag |= ECHO | ICANON;
  ASSERT_EQ(tcsetattr(fd, TCSANOW, &tio), 0);
  close(fd);
}

TEST(DeviceKeyboardDriverTest, OpensOnlyAConfiguredDeviceThatExistsAndOnlyOnceAtATime) {
  PtyPair pty;
  DeviceKeyboardDriver none;
  EXPECT_EQ(none.Open(), nullptr) << "no device configured";
  DeviceKeyboardDriver missing((std::filesystem::temp_directory_path() / "no-such-wedge-device").string());
  EXPECT_EQ(missing.Open(), nullptr);

  DeviceKeyboardDriver driver(pty.SlavePath());
  auto first = driver.Open();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(driver.Open(), nullptr) << "a second open while the first is in use";
  first.reset();
  EXPECT_NE(driver.Open(), nullptr) << "open again once the first is closed";
}

TEST(DeviceKeyboardDriverTest, WritesCommandsWholeAndReadsWhatTheDeviceGivesBackUnchanged) {
  PtyPair pty;
  MakeCooked(pty.SlavePath());
  DeviceKeyboardDriver driver(pty.SlavePath());
  EXPECT_EQ(driver.ReadAvailable(), "") << "nothing to read before it is open";
  pty.WriteMaster("typed before the open\r");  // stale input is dropped by the open
  auto device = driver.Open();
  ASSERT_NE(device, nullptr);
  // Drains the echo so later reads of the master see only what the driver writes.
  pty.ReadMaster(1000, 100);  // the cooked terminal's echo of the stale input

  // CR, LF and control bytes pass untranslated in both directions (the device is raw).
  const std::string commands[] = {"\r\x1dVR\r", "\rDK\r", std::string("\r\x1dSWA=\x00\x7f\n\r", 10),
                                  std::string(3000, 'A')};
  for (const std::string& command : commands) {
    ASSERT_TRUE(device->Write(command));
    EXPECT_EQ(pty.ReadMaster(command.size(), 2000), command);
  }
  pty.WriteMaster("VERSION NW\r\n");
  std::string typed;
  // Polls up to 100 times, 10 ms apart, until all 12 characters of the reply have arrived.
  for (int pass = 0; pass < 100 && typed.size() < 12; ++pass) {
    typed += driver.ReadAvailable();
    if (typed.size() < 12) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(typed, "VERSION NW\r\n");
  device.reset();
  pty.WriteMaster("after the close");
  EXPECT_EQ(driver.ReadAvailable(), "");
}

}  // namespace
}  // namespace ovitra
