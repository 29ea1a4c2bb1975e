// The simulated USB check reader behind the card reader library, in-process: the core's
// upload and download over the USB bridge, the reader's answers read from its keyboard.
#include "tools/micr-sim/usb_check_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "dravik/connections/known_devices.h"
#include "dravik/connections/reader_identity.h"
#include "ovitra/config/configure_view.h"
#include "ovitra/transfer/download.h"
#include "ovitra/transfer/upload.h"
#include "ovitra/link/device_keystrokes.h"
#include "ovitra/link/exchange.h"
#include "ovitra/link/usb_bridge.h"
#include "tests/support/link_fixture.h"
#include "dravik/connections/system_hid_bus.h"
#include "tools/card-sim/simulated_hid_bus.h"

namespace ovitra {
namespace {

namespace fs = std::filesystem;

// The library's simulated bus is made once per process from the environment.
const fs::path& SimulatorFolder() {
  // The function-local static runs this setup only once, on first call. The environment variables
  // must be in place before the simulated bus is read from the environment and handed to the
  // library.
  static const fs::path folder = [] {
    // mkdtemp rewrites the X's in this writable array to make a fresh directory and returns its
    // path.
    char pattern[] = "/tmp/usb-check-reader-XXXXXX";
    fs::path made = mkdtemp(pattern);
    setenv("DRAVIK_SIMULATOR", "check", 1);
    setenv(micrsim::kSimulatorFolderVariable, made.c_str(), 1);
    // Routes the library's HID access to the simulated bus built from the variables just set.
    dravik::UseHidBus(*cardsim::EnvironmentBus());
    return made;
  }();
  return folder;
}
// Registered as a global environment, so the temporary folder is removed once after all tests have
// run.
struct RemoveSimulatorFolder : ::testing::Environment {
  void TearDown() override { fs::remove_all(SimulatorFolder()); }
};
::testing::Environment* const kFolderRemoval = ::testing::AddGlobalTestEnvironment(new RemoveSimulatorFolder);

// Wires the link fixture to a USB keyboard-interface reader: commands go out through the bridge,
// and replies come back as keystrokes from the simulated reader's keyboard.
class CheckReaderTest : public ::testing::Test {
 protected:
  CheckReaderTest() {
    SimulatorFolder();  // before the library makes its bus
    // Setting the interface type and the two service pointers in the constructor means they are in
    // place before SetUp first connects.
    f.app.settings.interface_type = kInterfaceUsbKb;
    f.app.services.usb = &bridge;
    f.app.services.keystrokes = &keys;
  }
  void SetUp() override {
    // Each test stops here unless the bridge opens the device and the keyboard device under the
    // simulator folder opens; Open returning std::nullopt means no error.
    ASSERT_TRUE(bridge.EnsureConnected()) << "the library did not open the simulated check reader";
    ASSERT_EQ(keyboard.Open(micrsim::UsbCheckReader::KeyboardPath(SimulatorFolder()).string()), std::nullopt);
    // Looks up the simulated reader by its identifier on the same bus the library uses, so tests
    // can inspect what it received.
    reader = std::dynamic_pointer_cast<micrsim::UsbCheckReader>(cardsim::EnvironmentBus()->Find("SIMCHECK1"));
    ASSERT_NE(reader, nullptr);
  }

  // Returns the commands recorded from index first onward; first must not exceed the current
  // count.
  std::vector<cardsim::Bytes> CommandsSince(std::size_t first) const {
    const auto all = reader->Commands();
    return {all.begin() + static_cast<std::ptrdiff_t>(first), all.end()};
  }

  testing::LinkFixture f;
  // The bridge calls into the library through its exported open, connection-state, send and close
  // functions.
  UsbBridge bridge{DravikExports{&::OpenDevice, &::OnDeviceConnectionStateChanged, &::SendCommand, &::CloseDevice}};
  platform::EvdevKeyboard keyboard;
  // keys holds a reference to keyboard, so keyboard must stay declared before it for construction
  // order.
  DeviceKeystrokes keys{keyboard};
  std::shared_ptr<micrsim::UsbCheckReader> reader;
};

// Builds a packet as the reader records it: a leading 0x07 byte followed by the command's
// characters.
cardsim::Bytes Packet(std::string_view text) {
  cardsim::Bytes bytes{0x07};
  for (const char c : text) bytes.push_back(static_cast<std::uint8_t>(c));
  return bytes;
}

// The simulated reader must report the default vendor ID and a product ID found in the known
// device table under the keyboard-mode entry.
TEST_F(CheckReaderTest, ListsAsAKeyboardModeReaderOfTheKnownDeviceTable) {
  const dravik::HidDeviceInfo& info = reader->Info();
  EXPECT_EQ(info.vendor_id, dravik::kDefaultReaderVendorId);
  ASSERT_NE(dravik::FindKnownDevice(info.product_id), nullptr);
  EXPECT_EQ(dravik::FindKnownDevice(info.product_id)->name, std::string("Standard Swipe in Keyboard Mode"));
}

// Reads the reader's defaults, then writes a changed tessel, format code and SWB. It unplugs and
// replugs the reader, reads everything back, and finally checks that a freshly built reader
// replays the saved state from the folder.
TEST_F(CheckReaderTest, UploadDownloadAndUploadAgainSurviveAnUnplugBetweenThem) {
  ReaderConfiguration uploaded;
  HeldConfigureView view(uploaded);
  ASSERT_EQ(UploadConfiguration(f.app, uploaded, view), TransferOutcome::Done);
  view.Accept(uploaded);
  EXPECT_EQ(uploaded.micr_type, MicrType::UsbKbWedge);
  EXPECT_EQ(uploaded.SWB, reader->Register("SWB"));

  ReaderConfiguration changed = uploaded;
  changed.tessel = "007008007008";
  changed.FC = "7700";
  changed.SWB = "00100011";
  HeldConfigureView download_view(changed);
  // Recording the count first lets the checks look only at commands sent by this download.
  const std::size_t before = reader->Commands().size();
  ASSERT_EQ(DownloadConfiguration(f.app, changed, download_view), TransferOutcome::Done);
  // Twelve tessel characters go as two packets: the name and nine, then three and CR.
  EXPECT_THAT(CommandsSince(before),
              ::testing::IsSupersetOf({Packet("FL007008007"), Packet("008\r")}));
  // IsSupersetOf ignores order, so this checks separately that the second packet directly follows
  // the first.
  const auto commands = CommandsSince(before);
  const auto first = std::find(commands.begin(), commands.end(), Packet("FL007008007"));
  ASSERT_NE(first, commands.end());
  ASSERT_NE(first + 1, commands.end());
  EXPECT_EQ(*(first + 1), Packet("008\r"));
  // The 12-character tessel "007008007008" is stored as the four byte values 7, 8, 7, 8.
  EXPECT_EQ(reader->Tessel(), (std::vector<std::uint8_t>{7, 8, 7, 8}));

  reader->Unplug();
  // Waits at most 2000 × 5 ms, about 10 s, for the library's disconnect notice to close the
  // bridge.
  for (int i = 0; i < 2000 && bridge.Connected(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_FALSE(bridge.Connected()) << "the library's disconnection notice did not close the device";
  reader->Replug();

  ReaderConfiguration again;
  HeldConfigureView again_view(again);
  ASSERT_EQ(UploadConfiguration(f.app, again, again_view), TransferOutcome::Done);
  again_view.Accept(again);
  // The values written before the unplug come back after the replug, so they survived it.
  EXPECT_EQ(again.tessel, "007008007008");
  EXPECT_EQ(again.FC, "7700");
  EXPECT_EQ(again.SWB, "00100011");
  EXPECT_TRUE(bridge.Connected());

  // What it was given is replayed when the reader is made again, as in the next run.
  const micrsim::UsbCheckReader next_run(1, SimulatorFolder());
  EXPECT_EQ(next_run.Tessel(), reader->Tessel());
  EXPECT_EQ(next_run.FormatCode(), "7700");
  EXPECT_EQ(next_run.Register("SWB"), "00100011");
}

// Changes SWC without saving it and leaves a tessel packet unfinished, then resets the keyboard.
// Afterward SWC must be back to its saved value, and the next command must get a clean reply.
TEST_F(CheckReaderTest, TheKeyboardResetForgetsAPartLineAndRestartsOntoTheSavedConfiguration) {
  const std::string saved_swc = reader->Register("SWC");
  std::string reply, error;
  Exchange(f.app, "07535743" "3131313131313131" "0D", reply, error, "\r", 800);  // SWC11111111, not saved
  EXPECT_EQ(reply, "OK\r");
  EXPECT_EQ(reader->Register("SWC"), "11111111");
  Exchange(f.app, "07464C303037", reply, error, "\r", 0);  // a tessel packet without its end
  // Snapshot of the reset count, so the check after the reset counts exactly one more.
  const int resets = reader->KeyboardResets();
  EXPECT_TRUE(UsbResetKeyboard(&bridge));
  EXPECT_EQ(reader->KeyboardResets(), resets + 1);
  // After the restart, SWC is back to the value saved before the unsaved write.
  EXPECT_EQ(reader->Register("SWC"), saved_swc);
  Exchange(f.app, "0756520D", reply, error, "\r", 800);
  EXPECT_EQ(reply, "VERSION XX\r") << "the part line is gone";
}

}  // namespace
}  // namespace ovitra
