/*
 * Checks how command texts become HID report bytes and how response reports are decoded back into
 * text. A simple frame is the report ID, then the first command byte, a count of the remaining
 * bytes, and those bytes. Sabrel sends texts of up to 59 bytes as simple frames with report ID 1;
 * colon texts and longer texts become extended commands split into 61-byte packets. Each packet
 * has a 9-byte header: ID, 0x49, data count plus 6, offset, command and total. Extended responses
 * are reassembled from the same header layout into lowercase hex with a status and result code.
 */
#include "dravik/protocols/command_framing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dravik {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::string Repeat(std::string_view pair, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += pair;
  return text;
}

// Presets byte 0 with the report ID, frames into a report of the given size, and trims it to the
// framed length; an empty result marks a refusal.
Bytes Simple(std::string_view text, std::uint8_t report_id, std::size_t size = 4096) {
  Bytes report(size, 0);
  report[0] = report_id;
  const auto framed = FrameSimpleCommand(text, report, kSimpleWorkBuffer);
  if (!framed) return {};
  report.resize(*framed);
  return report;
}

TEST(SimpleFraming, FramesReportIdCommandLengthAndData) {
  struct Case {
    std::string text;
    Bytes expected;
  };
  // In "0101AB", the first byte 01 is followed by the count 02 of the remaining bytes 01 AB.
  const std::vector<Case> cases = {
      {"4800", {0x00, 0x48, 0x01, 0x00}},
      {"00", {0x00, 0x00, 0x00}},
      {"0aBc", {0x00, 0x0A, 0x01, 0xBC}},
      {"0101AB", {0x00, 0x01, 0x02, 0x01, 0xAB}},
      {"480", {0x00, 0x48, 0x00}},  // a lone trailing character is ignored
  };
  for (const Case& c : cases) EXPECT_EQ(Simple(c.text, 0x00), c.expected) << c.text;
}

TEST(SimpleFraming, RefusesWhatCannotBeFramed) {
  for (const std::string text : {"", "4", "4G", "zz00"}) EXPECT_TRUE(Simple(text, 0).empty()) << text;
  // Decoded bytes + 1 reaching the caller's size.
  EXPECT_TRUE(Simple("000102", 0, 4).empty());
  EXPECT_FALSE(Simple("0001", 0, 4).empty());
  // More bytes than the 1024-byte work buffer, even into a large report.
  Bytes report(70000, 0);
  // The work buffer caps the data at 1024 bytes even though the report itself has room for 70000.
  EXPECT_FALSE(FrameSimpleCommand(Repeat("00", 1025), report, kSimpleWorkBuffer));
  EXPECT_TRUE(FrameSimpleCommand(Repeat("00", 1024), report, kSimpleWorkBuffer));
}

TEST(SabrelFraming, ShortTextsAreSimpleFramesWithReportIdOne) {
  EXPECT_EQ(*FrameSabrelCommand("4800", kSabrelWorkBuffer), (Bytes{0x01, 0x48, 0x01, 0x00}));
}

TEST(SabrelFraming, ExtendedCommandOf60BytesTakesTwoPackets) {
  Bytes data(60);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i);
  // Builds the colon form from 60 bytes with the values 0 to 59, written as uppercase hex.
  std::string text = "0304:";
  for (const auto byte : data) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02X", byte);
    text += pair;
  }
  const Bytes frame = *FrameSabrelCommand(text, kSabrelWorkBuffer);
  // The first packet carries 9 header bytes and 52 data bytes (61); the second carries 9 header
  // bytes and the remaining 8 (17).
  ASSERT_EQ(frame.size(), 61u + 17u);
  const Bytes first_header(frame.begin(), frame.begin() + 9);
  // The count 58 is 52 data bytes plus 6; the offset is 0, the command 0304 and the total 60.
  EXPECT_EQ(first_header, (Bytes{0x01, 0x49, 58, 0x00, 0x00, 0x03, 0x04, 0x00, 60}));
  const Bytes second_header(frame.begin() + 61, frame.begin() + 70);
  // The count 14 is 8 plus 6, and the offset 52 says where this packet's data resumes.
  EXPECT_EQ(second_header, (Bytes{0x01, 0x49, 14, 0x00, 52, 0x03, 0x04, 0x00, 60}));
  EXPECT_EQ(Bytes(frame.begin() + 9, frame.begin() + 61), Bytes(data.begin(), data.begin() + 52));
  EXPECT_EQ(Bytes(frame.begin() + 70, frame.end()), Bytes(data.begin() + 52, data.end()));
}

TEST(SabrelFraming, TextOf120CharactersWithoutColonIsExtended) {
  // Without a colon, the first byte becomes the command's high byte with 00 as its low byte, and
  // the other 59 bytes are the data. That gives 52 bytes in the first packet and 7 in the second
  // (count 13, size 16).
  const std::string text = "7F" + Repeat("A5", 59);
  ASSERT_EQ(text.size(), 120u);
  const Bytes frame = *FrameSabrelCommand(text, kSabrelWorkBuffer);
  ASSERT_EQ(frame.size(), 61u + 16u);
  EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 9), (Bytes{0x01, 0x49, 58, 0, 0, 0x7F, 0x00, 0, 59}));
  EXPECT_EQ(Bytes(frame.begin() + 61, frame.begin() + 70), (Bytes{0x01, 0x49, 13, 0, 52, 0x7F, 0x00, 0, 59}));
  // One character less stays a simple frame.
  EXPECT_EQ(FrameSabrelCommand(text.substr(0, 118), kSabrelWorkBuffer)->size(), 61u);
}

TEST(SabrelFraming, LengthFieldRemovalGivesTheEmptyExtendedCommand) {
  // "4906000003040000" without its length field "06", as a simple frame.
  EXPECT_EQ(*FrameSabrelCommand("49000003040000", kSabrelWorkBuffer),
            *FrameSabrelCommand("0304:", kSabrelWorkBuffer));
  // As a simple frame, 49 00 00 03 04 00 00 becomes ID 1, 0x49, count 6 and six bytes. That
  // matches the extended header for command 0304 with no data, so both texts give the same frame.
  EXPECT_EQ(*FrameSabrelCommand("0304:", kSabrelWorkBuffer), (Bytes{0x01, 0x49, 0x06, 0, 0, 0x03, 0x04, 0, 0}));
}

TEST(SabrelFraming, RefusesOversizedAndMalformedCommands) {
  // The data limit itself is accepted and one byte more is refused.
  EXPECT_FALSE(FrameSabrelCommand("0304:" + Repeat("00", kExtendedCommandDataLimit + 1), kSabrelWorkBuffer));
  EXPECT_TRUE(FrameSabrelCommand("0304:" + Repeat("00", kExtendedCommandDataLimit), kSabrelWorkBuffer));
  // The text is refused when the colon follows only one byte or the data is not hex.
  EXPECT_FALSE(FrameSabrelCommand("03:00", kSabrelWorkBuffer));
  EXPECT_FALSE(FrameSabrelCommand("0304:0G", kSabrelWorkBuffer));
  // Frames larger than the caller's buffer.
  EXPECT_FALSE(FrameSabrelCommand("0304:" + Repeat("00", 60), 70));
}

// Builds one extended response packet: ID 1, the status byte, data count plus 6, then big-endian
// offset, result code and total, then the data.
Bytes ExtendedPacket(std::size_t offset, std::uint16_t result, std::size_t total, const Bytes& data) {
  Bytes packet{0x01, kExtendedResponseStatus, static_cast<std::uint8_t>(data.size() + 6),
               static_cast<std::uint8_t>(offset >> 8), static_cast<std::uint8_t>(offset),
               static_cast<std::uint8_t>(result >> 8), static_cast<std::uint8_t>(result),
               static_cast<std::uint8_t>(total >> 8), static_cast<std::uint8_t>(total)};
  packet.insert(packet.end(), data.begin(), data.end());
  return packet;
}

TEST(ResponseDecoding, ExtendedResponseOf100BytesInTwoPackets) {
  Bytes data(100);
  // The values A0 to AF make sure the decoded text contains hex letters, so its case can be
  // checked.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(0xA0 + i % 16);
  Bytes packets = ExtendedPacket(0, 0x0102, 100, Bytes(data.begin(), data.begin() + 52));
  const Bytes second = ExtendedPacket(52, 0x0102, 100, Bytes(data.begin() + 52, data.end()));
  packets.insert(packets.end(), second.begin(), second.end());
  const DecodedResponse decoded = DecodeExtendedResponse(packets);
  EXPECT_EQ(decoded.status, 0);
  EXPECT_EQ(decoded.result_code, 0x0102);
  // 100 bytes give 200 characters, all lowercase.
  ASSERT_EQ(decoded.text.size(), 200u);
  EXPECT_EQ(decoded.text.substr(0, 8), "a0a1a2a3");
  EXPECT_EQ(decoded.text.find_first_of("ABCDEF"), std::string::npos);
}

TEST(ResponseDecoding, PacketWithAnotherTotalIsAProtocolError) {
  Bytes packets = ExtendedPacket(0, 0, 60, Bytes(52, 1));
  const Bytes second = ExtendedPacket(52, 0, 61, Bytes(8, 2));
  packets.insert(packets.end(), second.begin(), second.end());
  // Packets must agree on the total; 60 then 61 makes the whole response a protocol error.
  EXPECT_EQ(DecodeExtendedResponse(packets).status, kResultProtocolError);
}

TEST(ResponseDecoding, PacketClaimingDataPastTheTotalIsCut) {
  Bytes packet = ExtendedPacket(0, 0, 4, Bytes(4, 0xEE));
  packet[2] = 200;  // claims far more than the total and the bytes collected
  // The claimed count of 200 is cut to the total of 4 bytes, giving 8 characters.
  EXPECT_EQ(DecodeExtendedResponse(packet).text, "eeeeeeee");
}

TEST(ResponseDecoding, SimpleResponseKeepsTheStatusAndLowercasesTheData) {
  // Byte 1 is the status and byte 2 the data count, so only three data bytes are decoded and the
  // trailing 0x99 is dropped.
  const DecodedResponse ok = DecodeSimpleResponse(Bytes{0x00, 0x00, 0x03, 0xAB, 0xCD, 0xEF, 0x99});
  EXPECT_EQ(ok.status, 0);
  EXPECT_EQ(ok.text, "abcdef");
  const DecodedResponse failed = DecodeSimpleResponse(Bytes{0x00, 0x05, 0x01, 0x7F});
  EXPECT_EQ(failed.status, 5);
  // A non-zero status is also reported as the result code.
  EXPECT_EQ(failed.result_code, 5);
  EXPECT_EQ(failed.text, "7f");
}

}  // namespace
}  // namespace dravik
