/*
 * Exercises the card simulator's HID bus and two of its readers through the calls a host makes:
 * BusFromNames builds a bus from a comma list of reader names, Enumerate, Find and Open expose the
 * readers, and the opened device is driven with feature and input reports. The Sabrel tests check
 * the packetised extended-command exchange and the splitting of long notifications; the Pravex
 * test checks that responses and swipe data are announced by short input reports and then fetched
 * as feature reports.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "tools/card-sim/simulated_hid_bus.h"
#include "tools/card-sim/simulated_readers.h"

namespace cardsim {
namespace {

using namespace std::chrono_literals;

TEST(SimulatedBus, IsMadeFromAListOfReaderNames) {
  // Names are trimmed and matched regardless of case, empty and unknown names are dropped, and a
  // repeated name gets the next serial, so SIMSABREL2 comes third.
  const auto bus = BusFromNames(" Sabrel,wardel,,sabrel,no-such-reader");
  const auto infos = bus->Enumerate();
  ASSERT_EQ(infos.size(), 3u);
  EXPECT_EQ(infos[0].serial_number, "SIMSABREL1");
  EXPECT_EQ(infos[0].product_id, 0x19);
  EXPECT_EQ(infos[1].serial_number, "SIMWARDEL1");
  EXPECT_EQ(infos[1].product_id, 0x11);
  EXPECT_EQ(infos[2].serial_number, "SIMSABREL2");
  // Two readers of one kind must still get distinct paths, since Open selects by path.
  EXPECT_NE(infos[0].path, infos[2].path);
}

TEST(SimulatedBus, ListsNoUnpluggedReaderAndOpensNoneWhileOpensFail) {
  const auto bus = BusFromNames("wardel");
  const auto reader = bus->Find("SIMWARDEL1");
  ASSERT_NE(reader, nullptr);
  // Only the next Open fails; the one after it succeeds.
  bus->FailOpens(1);
  EXPECT_EQ(bus->Open(reader->Info().path), nullptr);
  EXPECT_NE(bus->Open(reader->Info().path), nullptr);
  // Once unplugged, the reader leaves Enumerate and its old path no longer opens.
  reader->Unplug();
  EXPECT_TRUE(bus->Enumerate().empty());
  EXPECT_EQ(bus->Open(reader->Info().path), nullptr);
}

// Drives a simulated Sabrel as the device layer does: extended command packets, the
// acknowledgement after every piece but the last, busy answers, then the response packets.
TEST(SimulatedSabrel, AnswersAnExtendedCommandInPackets) {
  const auto bus = BusFromNames("sabrel");
  auto reader = std::dynamic_pointer_cast<SabrelReader>(bus->Find("SIMSABREL1"));
  ASSERT_NE(reader, nullptr);
  Bytes answer(100);
  for (std::size_t i = 0; i < answer.size(); ++i) answer[i] = static_cast<std::uint8_t>(i);
  // The middle value 0x0001 comes back in bytes 5-6 of every answer packet, as checked in the
  // loop.
  reader->SetExtendedAnswer(0x0304, 0x0001, answer);
  // The first two fetches answer busy, which the loop must count before any packet arrives.
  reader->SetBusy(2);
  auto device = bus->Open(reader->Info().path);

  // 60 data bytes: a full packet of 52 and a last one of 8.
  Bytes data(60, 0x5A);
  auto packet = [&](std::size_t offset, std::size_t count) {
    // Byte 2 counts the data plus six header bytes (52 gives 58), bytes 3-4 the offset, 5-6 the
    // command 0304 and 7-8 the total of 60, then data padded to 65 bytes.
    Bytes p{0x01, 0x49, static_cast<std::uint8_t>(count + 6), 0, static_cast<std::uint8_t>(offset), 0x03, 0x04, 0, 60};
    p.insert(p.end(), data.begin() + static_cast<std::ptrdiff_t>(offset),
             data.begin() + static_cast<std::ptrdiff_t>(offset + count));
    p.resize(65, 0);
    return p;
  };
  Bytes buffer(65);
  ASSERT_GT(device->SendFeatureReport(packet(0, 52)), 0);
  // GetFeatureReport reads the report named in buffer[0], so it is set to 1 before each fetch.
  buffer[0] = 1;
  ASSERT_GT(device->GetFeatureReport(buffer), 0);
  EXPECT_EQ(buffer[1], kStatusOk);  // acknowledgement
  // No acknowledgement is read after the last piece; the reads that follow return busy or answer
  // packets.
  ASSERT_GT(device->SendFeatureReport(packet(52, 8)), 0);

  const Bytes fetch_next{0x01, 0x4A, 0x00};
  Bytes collected;
  int busy = 0;
  // Ten rounds bound the loop in case the reader never finishes.
  for (int round = 0; round < 10; ++round) {
    std::fill(buffer.begin(), buffer.end(), 0);
    buffer[0] = 1;
    ASSERT_GT(device->GetFeatureReport(buffer), 0);
    if (buffer[1] == kStatusBusy) {
      ++busy;
      device->SendFeatureReport(fetch_next);
      continue;
    }
    ASSERT_EQ(buffer[1], kStatusExtendedPacket);
    const std::size_t payload = buffer[2];
    // Answer packets mirror the command layout: bytes 3-4 give the data offset and byte 2 the data
    // count plus six.
    const std::size_t offset = buffer[3] << 8 | buffer[4];
    EXPECT_EQ(buffer[5] << 8 | buffer[6], 0x0001);
    EXPECT_EQ(buffer[7] << 8 | buffer[8], 100);
    collected.insert(collected.end(), buffer.begin() + 9, buffer.begin() + 9 + static_cast<std::ptrdiff_t>(payload - 6));
    // Stops once the data reaches byte 100: a packet at offset 52 with payload 54 carries 48 bytes
    // and gives 106.
    if (offset + payload == 100 + 6) break;
    device->SendFeatureReport(fetch_next);
  }
  EXPECT_EQ(busy, 2);
  EXPECT_EQ(collected, answer);
  const auto commands = reader->ExtendedCommands();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].first, 0x0304);
  // The reader must have stored the 60 reassembled bytes once, under command 0x0304.
  EXPECT_EQ(commands[0].second, data);
}

TEST(SimulatedSabrel, SendsLongNotificationsInPacketsOfUpTo256Bytes) {
  const auto bus = BusFromNames("sabrel");
  auto reader = std::dynamic_pointer_cast<SabrelReader>(bus->Find("SIMSABREL1"));
  auto device = bus->Open(reader->Info().path);
  // 300 bytes must split into 256 and 44, and the empty notification must still yield one
  // header-only packet.
  reader->Notify(0x0305, Bytes(300, 0x77));
  reader->Notify(0x0300, {});
  Bytes buffer(1024);
  struct Expected {
    std::size_t size;
    std::uint8_t payload;
    std::size_t offset;
  };
  // Each input report is 9 header bytes plus data; buffer[2] is one byte, so a full 256 reads as
  // 0, and bytes 3-4 give the offset.
  for (const Expected e : {Expected{9 + 256, 0, 0}, Expected{9 + 44, 44, 256}, Expected{9, 0, 0}}) {
    const int count = device->ReadInputReport(buffer, 1s);
    ASSERT_EQ(count, static_cast<int>(e.size));
    EXPECT_EQ(buffer[0], 2);
    EXPECT_EQ(buffer[2], e.payload);
    EXPECT_EQ(static_cast<std::size_t>(buffer[3] << 8 | buffer[4]), e.offset);
  }
}

TEST(SimulatedPravex, AnnouncesResponsesAndCardDataInModeB) {
  const auto bus = BusFromNames("pravex");
  auto reader = std::dynamic_pointer_cast<PravexReader>(bus->Find("SIMPRAVEX1"));
  ASSERT_NE(reader, nullptr);
  auto device = bus->Open(reader->Info().path);
  Bytes buffer(1024);
  // This feature report must be answered by the two-byte input report 01 01.
  ASSERT_GT(device->SendFeatureReport(Bytes{0x01, 0x00, 0x01, 0x03}), 0);
  ASSERT_EQ(device->ReadInputReport(buffer, 1s), 2);
  EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 2), (Bytes{0x01, 0x01}));

  // The swipe is announced twice, each time naming in byte 1 the feature report that holds its
  // block: 2 for the 40 bytes, 3 for the 30.
  reader->SwipeModeB(Bytes(40, 0x22), Bytes(30, 0x33));
  ASSERT_EQ(device->ReadInputReport(buffer, 1s), 2);
  EXPECT_EQ(buffer[1], 0x02);
  buffer[0] = 2;
  // The fetch returns the report ID plus 40 bytes, hence 41, with the last data byte at
  // buffer[40].
  EXPECT_EQ(device->GetFeatureReport(buffer), 41);
  EXPECT_EQ(buffer[40], 0x22);
  ASSERT_EQ(device->ReadInputReport(buffer, 1s), 2);
  EXPECT_EQ(buffer[1], 0x03);
  buffer[0] = 3;
  EXPECT_EQ(device->GetFeatureReport(buffer), 31);
}

}  // namespace
}  // namespace cardsim
