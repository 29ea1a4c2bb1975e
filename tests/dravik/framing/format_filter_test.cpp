#include "dravik/framing/format_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dravik/framing/hex_text.h"
#include "dravik/framing/slip.h"

namespace dravik {
namespace {

// Receives one chunk and drains the filter as the serial connection does.
std::vector<FilterOutput> ReceiveAll(FormatFilter& filter, const std::string& chunk) {
  std::vector<FilterOutput> messages;
  for (FilterOutput out = filter.Receive(chunk); out.length != -1; out = filter.Receive("")) {
    messages.push_back(out);
    if (messages.size() > 100) break;
  }
  return messages;
}

std::string HexOf(const std::string& characters) {
  return ToHexUpper({reinterpret_cast<const std::uint8_t*>(characters.data()), characters.size()});
}

TEST(FormatFilterRegistry, KnowsExactlyTheFourFormats) {
  for (const char* name : {"NONE", "LEGACY", "TOLMAR", "SLIP"}) {
    const auto filter = MakeFormatFilter(name);
    ASSERT_NE(filter, nullptr) << name;
    EXPECT_EQ(filter->Name(), name);
  }
  for (const char* name : {"", "slip", "SLIP2", "RAW"}) EXPECT_EQ(MakeFormatFilter(name), nullptr) << name;
}

TEST(FormatFilterRegistry, EveryFilterHasItsOwnReceiveBuffer) {
  auto first = MakeFormatFilter("SLIP");
  auto second = MakeFormatFilter("SLIP");
  EXPECT_EQ(first->Receive("C0040003").length, -1);
  // Completing the frame on another connection must not produce the first one's message.
  EXPECT_EQ(second->Receive("000102C0").length, -1);
  const auto out = first->Receive("000102C0");
  EXPECT_EQ(out.kind_text, "RESPONSE");
  EXPECT_EQ(out.hex, "000102");
}

TEST(NoneFilter, SendsTheCommandAsAsciiDigitsAndTakesEveryChunkAsOneResponse) {
  FormatFilter filter;
  const auto sent = filter.Send("0A1B");
  EXPECT_EQ(sent.hex, "30413142");
  EXPECT_EQ(sent.kind_text, "COMMAND");
  EXPECT_EQ(sent.kind_code, 1);
  const auto messages = ReceiveAll(filter, "ABCD01");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].kind_code, 2);
  EXPECT_EQ(messages[0].hex, "ABCD01");
  EXPECT_EQ(messages[0].length, 3);
}

TEST(LegacyFilter, FramesWithCarriageReturnAndReadsHexLines) {
  LegacyQuillon filter;
  const auto sent = filter.Send("0003");
  EXPECT_EQ(sent.hex, "00030D");
  EXPECT_EQ(sent.kind_code, 1);
  // Each line loses its leading byte; an empty line is consumed; every other line is a
  // response exactly as it came, whether or not it is even-length hex.
  const auto messages = ReceiveAll(filter, HexOf("X0102\r\r\rYnot hex!\rZA0\r-ABC\r-ZZ\r-a0b1\r-Z\r"));
  const std::vector<std::string> expected{"0102", "not hex!", "A0", "ABC", "ZZ", "a0b1", "Z"};
  ASSERT_EQ(messages.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(messages[i].hex, expected[i]);
    EXPECT_EQ(messages[i].kind_text, "RESPONSE") << expected[i];
    EXPECT_EQ(messages[i].kind_code, 2) << expected[i];
    EXPECT_EQ(messages[i].length, static_cast<int>(expected[i].size() + 1) / 2) << expected[i];
  }
}

TEST(LegacyFilter, KeepsAnIncompleteLineForTheNextChunk) {
  LegacyQuillon filter;
  EXPECT_TRUE(ReceiveAll(filter, HexOf("X01")).empty());
  const auto messages = ReceiveAll(filter, HexOf("02\r"));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].hex, "0102");
}

TEST(TolmarFilter, ClassifiesLinesByTheirFirstByte) {
  TolmarFilter filter;
  const auto sent = filter.Send("0003");
  EXPECT_EQ(sent.hex, "00030D");
  EXPECT_EQ(sent.kind_code, 5);

  struct Case {
    std::string line;
    int length;
    std::string kind;
    std::string hex;
  };
  const std::vector<Case> cases{
      {"X0402AABB\r", 3, "RESPONSE", "02AABB"},
      {"X0201FF\r", 3, "NOTIFICATION", "0201FF"},
      {"X04\r", 0, "", ""},         // fewer than two bytes
      {"X0301\r", 0, "", ""},       // neither notification nor response
      {"Xgarbage!\r", 0, "", ""},   // not hex
      {"X040\r", 0, "", ""},        // odd number of digits
  };
  for (const auto& c : cases) {
    const auto messages = ReceiveAll(filter, HexOf(c.line));
    ASSERT_EQ(messages.size(), 1u) << c.line;
    EXPECT_EQ(messages[0].length, c.length) << c.line;
    EXPECT_EQ(messages[0].kind_text, c.kind) << c.line;
    EXPECT_EQ(messages[0].hex, c.hex) << c.line;
  }
}

TEST(SlipFilter, FramesAV5CommandPacketAndEscapesDelimiters) {
  V5SLIP filter;
  const auto sent = filter.Send("0003");
  EXPECT_EQ(sent.hex, "C00500020003C0");
  EXPECT_EQ(sent.kind_code, 5);
  EXPECT_EQ(sent.kind_text, "COMMAND");
  EXPECT_EQ(sent.length, 7);
  EXPECT_EQ(filter.Send("C0DB").hex, "C0050002DBDCDBDDC0");
}

TEST(Slip, EscapesFollowRfc1055BothWays) {
  const std::vector<std::uint8_t> packet{0x01, 0xC0, 0x02, 0xDB, 0xDC, 0xDD};
  const std::vector<std::uint8_t> escaped{0x01, 0xDB, 0xDC, 0x02, 0xDB, 0xDD, 0xDC, 0xDD};
  EXPECT_EQ(SlipEscape(packet), escaped);
  EXPECT_EQ(SlipUnescape(escaped), packet);
  // An escape byte followed by anything else, or at the very end, is a malformed frame.
  EXPECT_EQ(SlipUnescape(std::vector<std::uint8_t>{0x01, 0xDB, 0x02}), std::nullopt);
  EXPECT_EQ(SlipUnescape(std::vector<std::uint8_t>{0x01, 0xDB}), std::nullopt);
}

TEST(SlipFilter, ReceivesEachFrameOfAChunkOnSuccessiveCalls) {
  V5SLIP filter;
  const auto frames = ReceiveAll(filter, "C0040003000102C0C0040001DBDCC0");
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].kind_text, "RESPONSE");
  EXPECT_EQ(frames[0].hex, "000102");
  EXPECT_EQ(frames[1].hex, "C0");
  EXPECT_EQ(filter.Receive("").length, -1);
}

TEST(SlipFilter, KeepsAFrameSplitAcrossChunks) {
  V5SLIP filter;
  EXPECT_TRUE(ReceiveAll(filter, "C00400").empty());
  const auto frames = ReceiveAll(filter, "03000102C0");
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].hex, "000102");
}

TEST(SlipFilter, ClassifiesPacketsByTypeAndIgnoresMalformedOnes) {
  struct Case {
    const char* frame;
    int length;
    int code;
    const char* hex;
  };
  const std::vector<Case> cases{
      {"C0000002AABBC0", 2, 17, "AABB"},          // card data
      {"C001000641410542C0", 6, 17, "414141414142"},  // card data, run-length coded
      {"C0020002AABBC0", 2, 3, "AABB"},           // notification
      {"C003000641410542C0", 6, 3, "414141414142"},  // notification, run-length coded
      {"C0040003000102C0", 3, 2, "000102"},       // response
      {"C0050001AAC0", 1, 1, "AA"},               // command
      {"C0020003AABBC0", 0, 3, ""},               // plain payload shorter than declared
      {"C0020001AABBC0", 0, 3, ""},               // plain payload longer than declared
      {"C003000541410542C0", 0, 3, ""},           // decoded length differs from the declared one
      {"C00300064141C0", 0, 3, ""},               // run cut short by the end of the packet
      {"C003000641C0", 0, 3, ""},                 // one byte where six are declared
      {"C0060001AAC0", 0, 0, ""},                 // unknown type
      {"C0040000C0", 0, 0, ""},                   // three bytes or less
      {"C0C0", 0, 0, ""},                         // empty frame
      {"C004DB01AAC0", 0, 0, ""},                 // malformed escape
      {"C00400DBC0", 0, 0, ""},                   // escape at the end of the frame
  };
  for (const auto& c : cases) {
    V5SLIP filter;
    const auto out = filter.Receive(c.frame);
    EXPECT_EQ(out.length, c.length) << c.frame;
    EXPECT_EQ(out.kind_code, c.code) << c.frame;
    EXPECT_EQ(out.hex, c.hex) << c.frame;
    EXPECT_EQ(filter.Receive("").length, -1) << c.frame;
  }
}

TEST(SlipFilter, RunLengthPayloadMustFitTheWorkBuffer) {
  // 17 runs of 255 copies decode to 4335 bytes, more than the 4096-byte work buffer.
  std::vector<std::uint8_t> packet{0x01, 0x10, 0xEF};
  for (int run = 0; run < 17; ++run) packet.insert(packet.end(), {0x41, 0x41, 0xFF});
  EXPECT_TRUE(V5SLIP::UnpackRunLength(packet).empty());

  // Exactly 4096 bytes (16 runs of 256 bytes as 255 + 1) still fit.
  std::vector<std::uint8_t> fits{0x01, 0x10, 0x00};
  for (int run = 0; run < 16; ++run) fits.insert(fits.end(), {0x42, 0x42, 0xFF, 0x41});
  EXPECT_EQ(V5SLIP::UnpackRunLength(fits).size(), 4096u);

  // The same through the filter: a refusal, not a crash, and the next frame still decodes.
  V5SLIP filter;
  const auto escaped = SlipEscape(packet);
  std::vector<std::uint8_t> frame{0xC0};
  frame.insert(frame.end(), escaped.begin(), escaped.end());
  frame.push_back(0xC0);
  const auto messages = ReceiveAll(filter, ToHexUpper(frame) + "C0040003000102C0");
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].length, 0);
  EXPECT_EQ(messages[1].hex, "000102");
}

TEST(MessageExtractor, DropsStretchesThatNeverEnd) {
  MessageExtractor extractor(0xC0, 0xC0);
  const std::vector<std::uint8_t> noise(MessageExtractor::kBufferLimit, 0x55);
  extractor.Append(noise);
  extractor.Append(std::vector<std::uint8_t>{0xC0, 0x01, 0xC0});
  EXPECT_LE(extractor.Buffered(), MessageExtractor::kBufferLimit);
  EXPECT_EQ(extractor.Extract(), (std::vector<std::uint8_t>{0x01}));
}

}  // namespace
}  // namespace dravik
