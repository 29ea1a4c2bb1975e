/*
 * Checks how the device factory picks a protocol family, either from a known product id or, when
 * there is none, from the connection text. It also checks how each family writes commands, reads
 * responses, assembles notifications and parses card reports. Every test builds a device over a
 * ScriptedConnection: reads of a report id are answered from that id's script, writes are recorded
 * for comparison, and Deliver pushes unsolicited reports into the device. The device's reactions
 * land in a RecordingReceiver that is attached once CreateDevice has returned.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <typeinfo>

#include <unistd.h>

#include "dravik/protocols/pravex.h"
#include "dravik/protocols/sabrel.h"
#include "dravik/protocols/wardel.h"
#include "tests/dravik/support/scripted_connection.h"

namespace dravik {
namespace {

using testing::Bytes;
using testing::RecordingReceiver;
using testing::ScriptedConnection;

// A device of the family the factory picks, on a scripted connection.
template <typename Device = Wardel>
struct DeviceOnScript {
  // The factory callback scripts report 1 to answer 01 00 00 and report 0 to answer 00 00 00, so a
  // family that reads during startup gets a reply. The raw pointer is taken before the unique_ptr
  // is handed to CreateDevice.
  explicit DeviceOnScript(int product_id, std::string text = "HID://x") {
    const KnownDevice* entry = FindKnownDevice(product_id);
    device = CreateDevice(text, entry, [this](std::string_view) {
      auto made = std::make_unique<ScriptedConnection>();
      made->ScriptReads(0x01, {{0x01, 0x00, 0x00}});
      made->ScriptReads(0x00, {{0x00, 0x00, 0x00}});
      connection = made.get();
      return made;
    });
    // The receiver is attached only after CreateDevice returns; the tests check what it records
    // from then on.
    device->Attach(&receiver);
  }
  // A reference dynamic_cast throws std::bad_cast when the factory built another family, so a
  // mismatch fails the test instead of yielding null.
  Device& Get() { return dynamic_cast<Device&>(*device); }

  // Declared before device, so it is destroyed after the device and outlives anything that reports
  // to it.
  RecordingReceiver receiver;
  // Non-owning; it points at the connection the factory callback handed to CreateDevice.
  ScriptedConnection* connection = nullptr;
  std::shared_ptr<Wardel> device;
};

TEST(DeviceFactory, ChoosesTheFamilyByProductId) {
  struct Case {
    int product_id;
    std::string text;
    std::string family;
  };
  const std::vector<Case> cases = {
      {0x11, "HID://a", typeid(Wardel).name()},        {0x02, "HID://a", typeid(Wardel).name()},
      {0x12, "HID://a", typeid(WardelBootLoader).name()}, {0x18, "HID://a", typeid(Pravex).name()},
      {0x19, "HID://a", typeid(Sabrel).name()},        {0x1E, "HID://a", typeid(Sabrel).name()},
      {0x1C, "HID://a", typeid(tKesper).name()},       {0x119, "HID://a", typeid(SabrelBle).name()},
      {0x11C, "HID://a", typeid(tKesperBle).name()},   {0x2251, "HID://a", typeid(Chekra).name()},
      {0x5357, "HID://a", typeid(SabrelOEMSafeBootLoader).name()},
      {-1, "serial://PORT=COM3", typeid(SabrelSerial).name()}, {-1, "BLE://x", typeid(Sabrel).name()},
  };
  for (const Case& c : cases) {
    // A product id of -1 stands for no known entry, so only the text's scheme chooses the family;
    // the expected ProductId is then std::max(-1, 0), that is 0.
    const KnownDevice* entry = c.product_id < 0 ? nullptr : FindKnownDevice(c.product_id);
    const auto device = CreateDevice(c.text, entry, [](std::string_view) {
      auto connection = std::make_unique<ScriptedConnection>();
      connection->ScriptReads(0x01, {{0x01, 0x00, 0x00}});
      // Each write answers itself with a 01 01 report, so a family that waits for that
      // announcement after writing receives it.
      connection->AnnounceResponses();
      return connection;
    });
    ASSERT_TRUE(device) << c.product_id;
    EXPECT_EQ(typeid(*device).name(), c.family) << c.product_id;
    EXPECT_EQ(device->ProductId(), std::max(c.product_id, 0));
  }
  // A factory callback that returns no connection makes CreateDevice return an empty pointer
  // rather than a device.
  EXPECT_FALSE(CreateDevice("HID://a", FindKnownDevice(0x19), [](std::string_view) { return nullptr; }));
}

TEST(DeviceStartUp, SabrelAsksFor4800AndWardelSendsNothing) {
  DeviceOnScript<Sabrel> sabrel(0x19);
  // Sabrel's startup write has the same bytes that Wardel writes for Send("4800") below, but with
  // report id 1 in front instead of 0.
  EXPECT_EQ(sabrel.connection->Writes(), (std::vector<Bytes>{{0x01, 0x48, 0x01, 0x00}}));
  DeviceOnScript<> wardel(0x11);
  EXPECT_TRUE(wardel.connection->Writes().empty());
  // Per the factory cases, 0x5357 builds SabrelOEMSafeBootLoader; like Wardel, it writes nothing
  // at startup.
  DeviceOnScript<> oem(0x5357);
  EXPECT_TRUE(oem.connection->Writes().empty());
}

TEST(DeviceSend, WardelWritesReportIdZeroAndRefusesOversizedCommands) {
  DeviceOnScript<> wardel(0x11);
  EXPECT_EQ(wardel.device->Send("4800"), 0);
  EXPECT_EQ(wardel.connection->Writes().back(), (Bytes{0x00, 0x48, 0x01, 0x00}));
  // 2 * 1025 hex digits make a 1025-byte command, which is refused; a single hex digit cannot form
  // a whole byte and is refused too.
  EXPECT_EQ(wardel.device->Send(std::string(2 * 1025, '0')), kResultMalformed);
  EXPECT_EQ(wardel.device->Send("4"), kResultMalformed);
}

TEST(DeviceSend, SabrelWritesLongFramesInAcknowledgedPieces) {
  DeviceOnScript<Sabrel> sabrel(0x19);
  // before counts the startup write, so only the writes of this send are measured.
  const std::size_t before = sabrel.connection->Writes().size();
  // Each piece waits for an acknowledgement read from report 1. As the only entry, 01 00 00
  // repeats and accepts every piece.
  sabrel.connection->ScriptReads(0x01, {{0x01, 0x00, 0x00}});
  // The 120 hex digits after "0304:" are 60 bytes of 0xAA; they go out as one 61-byte write
  // followed by one 17-byte write.
  EXPECT_EQ(sabrel.device->Send("0304:" + std::string(2 * 60, 'A')), 0);
  const auto writes = sabrel.connection->Writes();
  ASSERT_EQ(writes.size() - before, 2u);
  EXPECT_EQ(writes[before].size(), 61u);
  EXPECT_EQ(writes[before + 1].size(), 17u);

  // A bad acknowledgement ends the send with 17; its second piece is never written.
  sabrel.connection->ScriptReads(0x01, {{0x01, 0x05, 0x00}});
  EXPECT_EQ(sabrel.device->Send("0304:" + std::string(2 * 60, 'A')), kResultProtocolError);
  EXPECT_EQ(sabrel.connection->Writes().size(), before + 3);
  // A 32769-byte payload is refused as malformed.
  EXPECT_EQ(sabrel.device->Send("0304:" + std::string(2 * 32769, '0')), kResultMalformed);
}

TEST(DeviceReceive, SabrelRetriesWhileBusyAndGivesUpAtThe31stAnswer) {
  DeviceOnScript<Sabrel> sabrel(0x19);
  // A zero pause keeps the busy retries from sleeping during the test.
  sabrel.Get().SetBusyPause(std::chrono::milliseconds(0));
  // Two answers with 0B and 0C come before an answer with status 00 and the two data bytes BE EF.
  sabrel.connection->ScriptReads(0x01, {{0x01, 0x0B, 0x00}, {0x01, 0x0C, 0x00}, {0x01, 0x00, 0x02, 0xBE, 0xEF}});
  std::vector<std::uint8_t> response;
  ASSERT_EQ(sabrel.device->Receive(response), 0);
  std::string text;
  EXPECT_EQ(sabrel.device->DecodeResponse(response, text), 0);
  // DecodeResponse renders the data bytes as lower-case hex.
  EXPECT_EQ(text, "beef");

  // A single scripted entry repeats, so every read now answers 0B.
  sabrel.connection->ScriptReads(0x01, {{0x01, 0x0B, 0x00}});
  const std::size_t before = sabrel.connection->Writes().size();
  EXPECT_EQ(sabrel.device->Receive(response), kResultNoData);
  // A "4A" after each of the first 30 busy answers.
  EXPECT_EQ(sabrel.connection->Writes().size() - before, 30u);
}

TEST(DeviceReceive, SabrelCollectsExtendedPacketsAndFetchesTheNext) {
  DeviceOnScript<Sabrel> sabrel(0x19);
  // Packet layout as built here: report id 1, 0A, a length byte, a two-byte offset, a two-byte
  // result code (0x0007) and a two-byte total (100), then the data. The length byte is six more
  // than the data that follows: 58 for 52 bytes, 54 for 48.
  Bytes first{0x01, 0x0A, 58, 0, 0, 0x00, 0x07, 0, 100};
  first.resize(9 + 52, 0x11);
  // The second piece starts at offset 52 and carries the remaining 48 of the 100 bytes.
  Bytes second{0x01, 0x0A, 54, 0, 52, 0x00, 0x07, 0, 100};
  second.resize(9 + 48, 0x22);
  sabrel.connection->ScriptReads(0x01, {first, second});
  const std::size_t before = sabrel.connection->Writes().size();
  std::vector<std::uint8_t> response;
  ASSERT_EQ(sabrel.device->Receive(response), 0);
  // Exactly one request for the next piece, 01 4A 00, is written between the two reads.
  EXPECT_EQ(sabrel.connection->Writes().size() - before, 1u);
  EXPECT_EQ(sabrel.connection->Writes().back(), (Bytes{0x01, 0x4A, 0x00}));
  std::string text;
  EXPECT_EQ(sabrel.device->DecodeResponse(response, text), 0);
  // 52 bytes of 0x11 give 104 '1' digits, and 48 bytes of 0x22 give 96 '2' digits.
  EXPECT_EQ(text, std::string(104, '1') + std::string(96, '2'));
  // The result code is taken from bytes 5 and 6 of the packets, 0x0007.
  EXPECT_EQ(sabrel.device->ResultCode(), 7);
}

// Builds a nine-byte notification header followed by data: 02, a zero byte, the low byte of
// payload_field, then offset, id and total, each as two big-endian bytes. Because only the low
// byte of payload_field is kept, 256 is written as 0.
Bytes NotificationPacket(std::size_t payload_field, std::size_t offset, std::uint16_t id, std::size_t total,
                         const Bytes& data) {
  const std::uint8_t header[] = {0x02,
                                 0x00,
                                 static_cast<std::uint8_t>(payload_field & 0xFF),
                                 static_cast<std::uint8_t>(offset >> 8),
                                 static_cast<std::uint8_t>(offset),
                                 static_cast<std::uint8_t>(id >> 8),
                                 static_cast<std::uint8_t>(id),
                                 static_cast<std::uint8_t>(total >> 8),
                                 static_cast<std::uint8_t>(total)};
  // Sized once and filled: growing a nine-byte vector by insert makes GCC 12 warn falsely
  // (-Warray-bounds) about the copy of the old bytes.
  Bytes packet(sizeof header + data.size());
  std::copy(std::begin(header), std::end(header), packet.begin());
  std::copy(data.begin(), data.end(), packet.begin() + sizeof header);
  return packet;
}

TEST(NotificationAssembly, HidNotificationOf300BytesArrivesAs256And44) {
  DeviceOnScript<Sabrel> sabrel(0x19);
  Bytes data(300);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i);
  // The first piece carries 256 bytes under a length byte of 0. Nothing is reported until the
  // 300-byte total has arrived.
  sabrel.connection->Deliver(NotificationPacket(0, 0, 0x0305, 300, Bytes(data.begin(), data.begin() + 256)));
  EXPECT_TRUE(sabrel.receiver.notifications.empty());
  // The piece at offset 256 brings the remaining 44 bytes, which completes 300 and yields exactly
  // one notification.
  sabrel.connection->Deliver(NotificationPacket(44, 256, 0x0305, 300, Bytes(data.begin() + 256, data.end())));
  ASSERT_EQ(sabrel.receiver.notifications.size(), 1u);
  EXPECT_EQ(sabrel.receiver.notifications[0].id, 0x0305);
  EXPECT_EQ(sabrel.receiver.notifications[0].data, data);
  EXPECT_TRUE(sabrel.receiver.errors.empty());
}

TEST(NotificationAssembly, EmptyNotificationIsReportedAtOnce) {
  DeviceOnScript<Sabrel> sabrel(0x19);
  // A total of 0 completes the notification with its first packet.
  sabrel.connection->Deliver(NotificationPacket(0, 0, 0x0300, 0, {}));
  ASSERT_EQ(sabrel.receiver.notifications.size(), 1u);
  EXPECT_TRUE(sabrel.receiver.notifications[0].data.empty());
}

TEST(NotificationAssembly, BrokenSequencesReportTheirErrorAndStartAfresh) {
  struct Case {
    const char* name;
    std::vector<Bytes> packets;
    std::string error;
  };
  // Each broken sequence is reported once with code 17, and its partial data is dropped. The cases
  // are: a second piece with another id or total, a first piece at offset 4, 10 payload bytes
  // against a total of 8, and a continuation reaching 4 + 200 against 8.
  const std::vector<Case> cases = {
      {"another id", {NotificationPacket(4, 0, 1, 8, Bytes(4, 1)), NotificationPacket(4, 4, 2, 8, Bytes(4, 1))},
       "Header is not match!"},
      {"another total", {NotificationPacket(4, 0, 1, 8, Bytes(4, 1)), NotificationPacket(4, 4, 1, 9, Bytes(4, 1))},
       "Header is not match!"},
      {"first packet with an offset", {NotificationPacket(4, 4, 1, 8, Bytes(4, 1))},
       "Invalid notification package data length!"},
      {"payload past the total", {NotificationPacket(10, 0, 1, 8, Bytes(10, 1))},
       "Invalid notification package data length!"},
      {"continuation past the total",
       {NotificationPacket(4, 0, 1, 8, Bytes(4, 1)), NotificationPacket(200, 4, 1, 8, Bytes(200, 1))},
       "Invalid notification package data length!"},
  };
  for (const Case& c : cases) {
    // A fresh device for each case, so errors and partial data from one case cannot carry into the
    // next.
    DeviceOnScript<Sabrel> sabrel(0x19);
    for (const Bytes& packet : c.packets) sabrel.connection->Deliver(packet);
    ASSERT_EQ(sabrel.receiver.errors.size(), 1u) << c.name;
    EXPECT_EQ(sabrel.receiver.errors[0], std::make_pair(17, c.error)) << c.name;
    EXPECT_TRUE(sabrel.receiver.notifications.empty()) << c.name;
    // The next packet starts a new notification.
    sabrel.connection->Deliver(NotificationPacket(2, 0, 9, 2, Bytes{0xAB, 0xCD}));
    ASSERT_EQ(sabrel.receiver.notifications.size(), 1u) << c.name;
    EXPECT_EQ(sabrel.receiver.notifications[0].data, (Bytes{0xAB, 0xCD})) << c.name;
  }
}

TEST(NotificationAssembly, SerialHeadersCarryTwoLengthBytesAndShortPacketsAreIgnored) {
  // With no known entry, the text alone picks the family.
  DeviceOnScript<SabrelSerial> serial(-1, "Serial://PORT=COM3");
  // This three-byte packet is too short for a header, and no notification comes from it.
  serial.connection->Deliver(Bytes{0x03, 0x00, 0x01});
  Bytes packet{0x02, 0x01, 0x04, 0, 0, 0x12, 0x34, 0x01, 0x04};  // payload 260 of 260
  // Serial headers hold the length in bytes 1 and 2 (01 04 = 260), so one piece can carry more
  // than 255 bytes.
  packet.resize(9 + 260, 0x5A);
  serial.connection->Deliver(packet);
  ASSERT_EQ(serial.receiver.notifications.size(), 1u);
  EXPECT_EQ(serial.receiver.notifications[0].id, 0x1234);
  EXPECT_EQ(serial.receiver.notifications[0].data, Bytes(260, 0x5A));
}

// A card report with its header and no track data.
Bytes EmptyCardReport(std::uint8_t report_id) {
  // Only byte 0, the report id, is set.
  Bytes report(340, 0);
  report[0] = report_id;
  return report;
}

TEST(CardReports, WardelParsesEveryReportAndSabrelOnlyReportIdOne) {
  DeviceOnScript<> wardel(0x11);
  wardel.connection->Deliver(EmptyCardReport(0x00));
  // A successful parse records the device's product id, 0x11, in the card record.
  EXPECT_EQ(wardel.device->CardData().product_id, 0x11u);
  const std::string text = wardel.device->CardDataText("|");
  // 31 separators mean 32 fields, joined with no separator at the end.
  EXPECT_EQ(std::count(text.begin(), text.end(), '|'), 31);
  EXPECT_FALSE(text.ends_with("|"));
  wardel.connection->Deliver(Bytes{0x00, 0x01, 0x02});  // too short to hold a header
  // 1 is recorded for the successful parse, then 2 for the failed one.
  EXPECT_EQ(wardel.receiver.card_data_states, (std::vector<int>{1, 2}));
  EXPECT_EQ(wardel.device->CardData().product_id, 0u);  // a failed parse leaves an empty record
  // RawData holds the last report's bytes as lower-case hex even when its parse failed.
  EXPECT_EQ(wardel.device->RawData(), "000102");

  DeviceOnScript<Sabrel> sabrel(0x19);
  sabrel.connection->Deliver(EmptyCardReport(0x05));
  // Sabrel ignores a card report under id 5, so no card data state is reported.
  EXPECT_TRUE(sabrel.receiver.card_data_states.empty());
  sabrel.connection->Deliver(EmptyCardReport(0x01));
  EXPECT_EQ(sabrel.receiver.card_data_states, (std::vector<int>{1}));
}

// Gives each test a working directory of its own, named after the process id, so a relative
// Pravex::kLogFile is written and read back there and removed afterwards. The working directory is
// process-wide.
class ModeB : public ::testing::Test {
protected:
  void SetUp() override {
    directory_ = std::filesystem::temp_directory_path() / ("modeb-" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory_);
    previous_ = std::filesystem::current_path();
    // Moving into directory_ makes a relative log path resolve inside it rather than where the
    // tests were started.
    std::filesystem::current_path(directory_);
  }
  void TearDown() override {
    // The old working directory is restored first, so remove_all does not delete the directory the
    // process is standing in.
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(directory_);
  }
  std::vector<std::string> LogLines() {
    // If the log file is missing, the stream is in a failed state and the loop reads nothing; an
    // empty list means nothing was logged.
    std::ifstream log(Pravex::kLogFile);
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    return lines;
  }

  std::filesystem::path directory_;
  std::filesystem::path previous_;
};

TEST_F(ModeB, CardReadFromReports2And3IsParsedAs70BytesAndLogged) {
  DeviceOnScript<Pravex> pravex(0x18);
  Bytes report2(40, 0x22);
  report2[0] = 0x02;
  Bytes report3(30, 0x33);
  report3[0] = 0x03;
  report3.back() = 0xFF;  // the last byte of report 3 is not card data
  pravex.connection->ScriptReads(0x02, {report2});
  pravex.connection->ScriptReads(0x03, {report3});
  // A 01 02 report makes the device read report 2 and move to state 2; 01 03 then reads report 3
  // and completes the card read.
  pravex.connection->Deliver(Bytes{0x01, 0x02});
  EXPECT_EQ(pravex.Get().ModeBState(), 2);
  pravex.connection->Deliver(Bytes{0x01, 0x03});
  EXPECT_EQ(pravex.Get().ModeBState(), 3);
  EXPECT_EQ(pravex.receiver.card_data_states, (std::vector<int>{1}));
  const std::string raw = pravex.device->RawData();
  // 140 hex digits are 70 bytes. The 0xFF that ends report 3 is left out, and report 3 starts at
  // digit 82, which is byte 41.
  ASSERT_EQ(raw.size(), 140u);
  EXPECT_EQ(raw.substr(0, 4), "0202");
  EXPECT_EQ(raw.substr(82, 4), "0333");
  EXPECT_EQ(raw.find("ff"), std::string::npos);
  const auto lines = LogLines();
  ASSERT_EQ(lines.size(), 1u);
  // One log line is written for the successful read, carrying its 70-byte length.
  EXPECT_TRUE(lines[0].starts_with("Success on data(70) Count = ")) << lines[0];
}

TEST_F(ModeB, Report3WithoutReport2ReadsNothingAndFailedReadsAreReported) {
  DeviceOnScript<Pravex> pravex(0x18);
  // Report 3 without a preceding report 2 only sets the state; no read happens, so no card data
  // state is reported.
  pravex.connection->Deliver(Bytes{0x01, 0x03});
  EXPECT_EQ(pravex.Get().ModeBState(), 3);
  EXPECT_TRUE(pravex.receiver.card_data_states.empty());

  // An empty script entry makes the read of report 2 fail. The state falls back to 0, error 255 is
  // reported, and the card read is reported as failed (2).
  pravex.connection->ScriptReads(0x02, {Bytes{}});
  pravex.connection->Deliver(Bytes{0x01, 0x02});
  EXPECT_EQ(pravex.Get().ModeBState(), 0);
  EXPECT_EQ(pravex.receiver.errors, (std::vector<std::pair<int, std::string>>{{255, "get report 2 failed"}}));
  EXPECT_EQ(pravex.receiver.card_data_states, (std::vector<int>{2}));

  // This time report 2 is read but report 3 fails; the state stays 3 and nothing is logged.
  pravex.connection->ScriptReads(0x02, {Bytes{0x02, 0x01}});
  pravex.connection->ScriptReads(0x03, {Bytes{}});
  pravex.connection->Deliver(Bytes{0x01, 0x02});
  pravex.connection->Deliver(Bytes{0x01, 0x03});
  EXPECT_EQ(pravex.receiver.errors.back(), std::make_pair(255, std::string("get report 3 failed")));
  EXPECT_EQ(pravex.Get().ModeBState(), 3);
  EXPECT_TRUE(LogLines().empty());
}

TEST(PravexExchange, ResponseIsAnnouncedByReport0101) {
  DeviceOnScript<Pravex> pravex(0x18);
  pravex.connection->ScriptReads(0x01, {{0x01, 0x00, 0x02, 0x12, 0x34}});
  ASSERT_EQ(pravex.device->Send("0000"), 0);
  // Pravex writes its commands under report id 1.
  EXPECT_EQ(pravex.connection->Writes().back(), (Bytes{0x01, 0x00, 0x01, 0x00}));
  // This 01 01 report announces the response, and WaitForResponse then sees it.
  pravex.connection->Deliver(Bytes{0x01, 0x01});
  EXPECT_EQ(pravex.device->WaitForResponse(), 0);
  std::vector<std::uint8_t> response;
  ASSERT_EQ(pravex.device->Receive(response), 0);
  // A 0 byte followed by what the read returned.
  EXPECT_EQ(response, (Bytes{0x00, 0x01, 0x00, 0x02, 0x12, 0x34}));
}

}  // namespace
}  // namespace dravik
