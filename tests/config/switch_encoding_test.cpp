/*
 * Tests the translation between SwitchOptions and eight-character switch texts, in which character
 * 0 is bit 7 and character 7 is bit 0. EncodeSwitches writes the options into texts passed by
 * reference and returns what a dialog shows, and DecodeSwitches reads the texts back into options.
 * Both take the configuration's type and the application's type; when the application's type is
 * the USB KB wedge, SWB bit 7 is dropped. The image registers go through EncodeImageSwitches and
 * DecodeImageSwitches under SettingPresence flags. Seeded random round trips at the end check that
 * each type writes only its own bits and reads only its own options.
 */
#include "ovitra/config/switch_encoding.h"

#include <gtest/gtest.h>

#include <bitset>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "ovitra/config/switch_value_lists.h"

namespace ovitra {
namespace {

// The type by its number in the type list.
constexpr MicrType Type(int number) {
  // A plain cast used where a test follows the type list's numbering; among types 0 to 7, only
  // Type(7) triggers the USB KB rule.
  return static_cast<MicrType>(number);
}

constexpr MicrType kNotUsbKb = MicrType::Rs232Fullset;  // an application MICR type without the USB KB rule
constexpr MicrType kUsbKb = MicrType::UsbKbWedge;

// Bit 7 comes first, so Bits(0x3F) is "00111111", the order every switch text uses.
std::string Bits(unsigned value) {
  return std::bitset<8>(value).to_string();
}

// Five serial starting texts; each test overwrites the register it examines before encoding or
// decoding.
SwitchTexts SerialDefaults() {
  return {"00000110", "00100010", "00000000", "00000000", "00000000"};
}

// ---- Serial SWB: comm modes and framing ----

struct CommModeCase {
  int index;
  const char* swb;  // with send status and send data after error off
  FramingFlags shown;
};

// Names each instance in gtest output after its comm mode's text.
void PrintTo(const CommModeCase& c, std::ostream* out) {
  *out << kCommModes[c.index].text;
}

class SerialCommMode : public ::testing::TestWithParam<CommModeCase> {};

TEST_P(SerialCommMode, EncodesItsPatternAndDecodesBackWithFixedFraming) {
  const CommModeCase& c = GetParam();
  SwitchOptions options;
  options.comm_mode = c.index;
  options.framing = {true, true, true, true, true};  // a fixed mode ignores what the user had set
  SwitchTexts texts = SerialDefaults();
  // Bit 7 and every framing bit start set, so each expected pattern shows the encoder clearing
  // what the fixed mode does not use.
  texts.SWB = "10011111";
  const SwitchDisplay encoded = EncodeSwitches(MicrType::Rs232Fullset, kNotUsbKb, options, texts);
  EXPECT_EQ(texts.SWB, c.swb);
  // A fixed mode locks the framing and reports the mode's own flags, not the ones the options
  // held.
  EXPECT_FALSE(encoded.framing_changeable);
  EXPECT_EQ(encoded.framing, c.shown);

  SwitchOptions decoded;
  // Decoding the written pattern recovers the same mode index and its framing.
  const SwitchDisplay display = DecodeSwitches(MicrType::Rs232Fullset, kNotUsbKb, texts, decoded);
  EXPECT_EQ(decoded.comm_mode, c.index);
  EXPECT_EQ(decoded.framing, c.shown);
  EXPECT_EQ(display.framing, c.shown);
  EXPECT_FALSE(display.framing_changeable);
  EXPECT_EQ(display.trailing_lf_label, "Trailing <LF>");
}

// Modes 2 and 8 use bit 7, so their patterns differ from plain framing bits. Mode 8 is "10000001"
// yet shows <STX> and <ETX>, which as plain bits would be "00010100", the pattern of mode 7.
INSTANTIATE_TEST_SUITE_P(EveryFixedMode, SerialCommMode,
                         ::testing::Values(CommModeCase{1, "00000000", {}},  //
                                           CommModeCase{2, "10000000", {.cr = true}},
                                           CommModeCase{3, "00000001", {.trailing_lf = true}},
                                           CommModeCase{4, "00000011", {.cr = true, .trailing_lf = true}},
                                           CommModeCase{5, "00001000", {.leading_esc = true}},
                                           CommModeCase{6, "00001010", {.leading_esc = true, .cr = true}},
                                           CommModeCase{7, "00010100", {.leading_stx = true, .etx = true}},
                                           CommModeCase{8, "10000001", {.leading_stx = true, .etx = true}}));

// With comm mode None and no touch, only bit 6 (send status) and bit 5 (send data after error) are
// written. Bit 7 and framing bits 4 to 0 keep their values, even in patterns that no mode matches.
TEST(SerialFraming, NoneWithoutTouchLeavesBitsSevenAndFourToZeroEvenOutsideTheTable) {
  for (const char* swb : {"10000010", "00011111", "10010101", "00000000"}) {
    SwitchOptions options;
    options.comm_mode = 0;
    // This flag is set but untouched, so the encoder must ignore it.
    options.framing = {.leading_stx = true};
    options.send_status = true;
    SwitchTexts texts = SerialDefaults();
    texts.SWB = swb;
    const SwitchDisplay display = EncodeSwitches(MicrType::KestivRs232, kNotUsbKb, options, texts);
    std::string expected = swb;
    expected[1] = '1';  // send status
    expected[2] = '0';  // send data after error
    EXPECT_EQ(texts.SWB, expected) << swb;
    // Under None the framing stays changeable.
    EXPECT_TRUE(display.framing_changeable);
  }
}

TEST(SerialFraming, NoneWhenTouchedWritesTheFiveFlagsClearsBitSevenAndTheTouch) {
  SwitchOptions options;
  options.comm_mode = 0;
  options.framing = {.leading_stx = true, .etx = true, .cr = true};
  options.framing_touched = true;
  SwitchTexts texts = SerialDefaults();
  texts.SWB = "11101001";
  EncodeSwitches(MicrType::Rs232Fullset, kNotUsbKb, options, texts);
  // The flags land in bits 4 to 0 as <STX>, <ESC>, <ETX>, <CR> and <LF>, so <STX>, <ETX> and <CR>
  // give 10110. Bits 7, 6 and 5 end zero, so "11101001" becomes "00010110".
  EXPECT_EQ(texts.SWB, "00010110");
  // Encoding consumes the touch, so a later encoding keeps the bits unless the framing is touched
  // again.
  EXPECT_FALSE(options.framing_touched);

  // The touch is gone: the next encoding of "None" keeps what is there.
  texts.SWB = "10000011";
  EncodeSwitches(MicrType::Rs232Fullset, kNotUsbKb, options, texts);
  EXPECT_EQ(texts.SWB, "10000011");
}

TEST(SerialFraming, DecodingAPatternOutsideTheTable) {
  struct Case {
    const char* swb;
    FramingFlags framing;
  };
  // Patterns that no fixed mode matches decode as None with the framing unlocked. A set bit 7
  // shows no framing at all; with bit 7 clear, bits 4 to 0 read straight into the flags, so
  // "00000110" gives <ETX> and <CR>.
  for (const Case& c : {Case{"10000010", {}},  // bit 7 with <CR>: nothing can be shown
                        Case{"10011111", {}}, Case{"00000110", {.etx = true, .cr = true}},
                        Case{"00000010", {.cr = true}}, Case{"00011111", {true, true, true, true, true}}}) {
    SwitchOptions options;
    // The options start with every flag set and on mode 5, so the checks show that decoding
    // overwrites both.
    options.framing = {true, true, true, true, true};
    options.comm_mode = 5;
    SwitchTexts texts = SerialDefaults();
    texts.SWB = c.swb;
    const SwitchDisplay display = DecodeSwitches(MicrType::PictavoRs232, kNotUsbKb, texts, options);
    EXPECT_EQ(options.comm_mode, 0) << c.swb;
    EXPECT_EQ(options.framing, c.framing) << c.swb;
    EXPECT_EQ(display.framing, c.framing) << c.swb;
    EXPECT_TRUE(display.framing_changeable) << c.swb;
  }
}

TEST(SerialFraming, AFixedModeSelectedAfterNoneShowsItsFramingAndUnlocksWhenNoneIsChosenAgain) {
  SwitchOptions options;
  SwitchTexts texts = SerialDefaults();
  // The serial default SWB "00100010" decodes to None with <CR> set and send data after error on.
  DecodeSwitches(MicrType::Rs232Fullset, kNotUsbKb, texts, options);
  ASSERT_EQ(options.comm_mode, 0);

  options.comm_mode = 7;
  options.framing_touched = true;
  SwitchDisplay display = EncodeSwitches(MicrType::Rs232Fullset, kNotUsbKb, options, texts);
  // Mode 7 writes "00010100", and bit 5 stays set from the send data after error option that
  // decoding turned on, giving "00110100".
  EXPECT_EQ(texts.SWB, "00110100");
  EXPECT_EQ(display.framing, (FramingFlags{.leading_stx = true, .etx = true}));
  EXPECT_FALSE(display.framing_changeable);

  options.comm_mode = 0;
  options.framing_touched = true;
  display = EncodeSwitches(MicrType::Rs232Fullset, kNotUsbKb, options, texts);
  // Choosing None again with a touch rewrites the same bits, so the framing the options now hold
  // is mode 7's <STX> and <ETX>, not the <CR> decoded earlier.
  EXPECT_EQ(texts.SWB, "00110100");
  EXPECT_TRUE(display.framing_changeable);
}

// ---- The USB KB rule ----

TEST(UsbKbRule, FollowsTheApplicationTypeNotTheConfigurationType) {
  // Only the application type passed second decides the rule, and under it the trailing <LF> label
  // reads "RFU".
  EXPECT_TRUE(UsbKbRuleApplies(Type(7)));
  for (int type = 0; type < 7; ++type) EXPECT_FALSE(UsbKbRuleApplies(Type(type)));
  EXPECT_EQ(TrailingLfLabel(Type(7)), "RFU");
  EXPECT_EQ(TrailingLfLabel(Type(1)), "Trailing <LF>");

  SwitchOptions options;
  SwitchTexts texts = SerialDefaults();
  texts.SWB = "10000000";
  // A saved type 7 configuration while the application's type is another: bit 7 counts.
  SwitchDisplay display = DecodeSwitches(MicrType::UsbKbWedge, kNotUsbKb, texts, options);
  // "10000000" is mode 2 when bit 7 counts; under the rule the same text reads as "00000000",
  // which is mode 1.
  EXPECT_EQ(options.comm_mode, 2);
  EXPECT_EQ(display.trailing_lf_label, "Trailing <LF>");
  // A type 1 configuration while a USB KB reader is linked: the rule holds.
  display = DecodeSwitches(MicrType::Rs232Fullset, kUsbKb, texts, options);
  EXPECT_EQ(options.comm_mode, 1);
  EXPECT_EQ(display.trailing_lf_label, "RFU");
}

TEST(UsbKbRule, SerialLayoutWritesAndReadsBitSevenAsZeroAndKeepsFramingChangeable) {
  // Serial types 1, 3, 6 and 7 all follow the rule when the application type is the USB KB wedge.
  for (MicrType type : {Type(1), Type(3), Type(6), Type(7)}) {
    SCOPED_TRACE(MicrTypeListText(type));
    SwitchOptions options;
    options.comm_mode = 2;  // "1 - Data <CR>" would set bit 7
    options.framing = {.leading_esc = true, .trailing_lf = true};
    SwitchTexts texts = SerialDefaults();
    texts.SWB = "10000011";
    SwitchDisplay display = EncodeSwitches(type, kUsbKb, options, texts);
    EXPECT_EQ(texts.SWB, "00000011");  // untouched framing stays
    EXPECT_TRUE(display.framing_changeable);
    EXPECT_EQ(display.trailing_lf_label, "RFU");

    options.framing_touched = true;
    display = EncodeSwitches(type, kUsbKb, options, texts);
    // With the touch, <ESC> and <LF> land in bits 3 and 0, and bit 7 stays clear even though mode
    // 2 was asked for, giving "00001001".
    EXPECT_EQ(texts.SWB, "00001001");
    EXPECT_EQ(display.framing, options.framing);

    SwitchOptions decoded;
    texts.SWB = "10010110";
    display = DecodeSwitches(type, kUsbKb, texts, decoded);
    // Under the rule the comm mode decodes as 1 whatever the bits hold, and bits 4, 2 and 1 give
    // <STX>, <ETX> and <CR> once bit 7 is dropped.
    EXPECT_EQ(decoded.comm_mode, 1);
    EXPECT_EQ(decoded.framing, (FramingFlags{.leading_stx = true, .etx = true, .cr = true}));
    EXPECT_TRUE(display.framing_changeable);
    EXPECT_EQ(display.trailing_lf_label, "RFU");
  }
}

TEST(UsbKbRule, WedgeLayoutWritesAndReadsBitSevenAsZero) {
  SwitchOptions options;
  options.keyboard = WedgeKeyboard::At;
  options.enter_key = 4;  // "Yes - Custom Double", pattern 111
  SwitchTexts texts = {"00000110", "10000000", "00000000", "00000000", ""};
  EncodeSwitches(MicrType::WedgeFullset, kUsbKb, options, texts);
  // Enter key patterns sit in SWB bits 7, 5 and 1, and entry 4 is 111. Under the rule bit 7 is
  // dropped, so "00100010" is written; without the rule, "10100010" is written.
  EXPECT_EQ(texts.SWB, "00100010");
  EncodeSwitches(MicrType::WedgeFullset, kNotUsbKb, options, texts);
  EXPECT_EQ(texts.SWB, "10100010");

  // Pattern 101 reads as 001 under the rule.
  texts.SWB = "10000010";
  SwitchDisplay display = DecodeSwitches(MicrType::WedgeSubset, kUsbKb, texts, options);
  // 101 is entry 2 and 001 is entry 1, so the rule moves the selection from 2 to 1.
  EXPECT_EQ(options.enter_key, 1);
  EXPECT_EQ(display.trailing_lf_label, "RFU");
  display = DecodeSwitches(MicrType::WedgeSubset, kNotUsbKb, texts, options);
  EXPECT_EQ(options.enter_key, 2);
  EXPECT_EQ(display.trailing_lf_label, "Trailing <LF>");
}

// ---- Wedge SWA and SWB ----

TEST(WedgeSendDataAfterError, PairsOfBitsFourAndThree) {
  struct Case {
    const char* before;
    bool on;
    const char* after;
  };
  // Send data after error uses SWA bits 4 and 3. On writes 00; off keeps a nonzero pair and turns
  // 00 into 01. Decoding reads on only for 00.
  for (const Case& c :
       {Case{"00", true, "00"}, Case{"00", false, "01"}, Case{"01", false, "01"}, Case{"10", false, "10"},
        Case{"11", false, "11"}, Case{"01", true, "00"}, Case{"10", true, "00"}, Case{"11", true, "00"}}) {
    SwitchOptions options;
    options.send_data_after_error = c.on;
    // The outer bits 110 and 101 must come back unchanged.
    SwitchTexts texts = {std::string("110") + c.before + "101", "00000010", "00000000", "00000000", ""};
    EncodeSwitches(MicrType::WedgeFullset, kNotUsbKb, options, texts);
    EXPECT_EQ(texts.SWA, std::string("110") + c.after + "101") << c.before << (c.on ? " on" : " off");
    SwitchOptions decoded;
    DecodeSwitches(MicrType::WedgeFullset, kNotUsbKb, texts, decoded);
    EXPECT_EQ(decoded.send_data_after_error, c.on);
  }
}

TEST(WedgeKeyboard, BitsTwoToZeroSelectTheRadioAndKeypadAvailability) {
  struct Case {
    const char* bits;
    WedgeKeyboard keyboard;
    bool keypad_available;
  };
  // "110" reads as AT and "010" as NCR, the only choice here that makes the keypad available; the
  // other patterns tried read as neither. Bit 5 is set in every case, which decodes as the
  // telephone keypad.
  for (const Case& c : {Case{"110", WedgeKeyboard::At, false}, Case{"010", WedgeKeyboard::Ncr, true},
                        Case{"111", WedgeKeyboard::None, false}, Case{"000", WedgeKeyboard::None, false},
                        Case{"011", WedgeKeyboard::None, false}}) {
    SwitchOptions options;
    SwitchTexts texts = {std::string("00100") + c.bits, "00000010", "00000000", "", ""};
    const SwitchDisplay display = DecodeSwitches(MicrType::WedgeSubset, kNotUsbKb, texts, options);
    EXPECT_EQ(options.keyboard, c.keyboard) << c.bits;
    EXPECT_EQ(options.keypad, Keypad::Telephone) << c.bits;
    EXPECT_EQ(display.keypad_available, c.keypad_available) << c.bits;

    // Encoding what was decoded gives the same bits back; "neither" leaves them.
    const SwitchDisplay encoded = EncodeSwitches(MicrType::WedgeSubset, kNotUsbKb, options, texts);
    EXPECT_EQ(texts.SWA.substr(5), c.bits);
    EXPECT_EQ(encoded.keypad_available, c.keypad_available) << c.bits;
  }

  SwitchOptions options;
  options.keypad = Keypad::Calculator;
  SwitchTexts texts = {"11111111", "00000010", "00000000", "", ""};
  options.keyboard = WedgeKeyboard::Ncr;
  // Starting from all ones, NCR with the calculator keypad clears bit 5 and writes 010 into bits 2
  // to 0.
  EncodeSwitches(MicrType::WedgeSubset, kNotUsbKb, options, texts);
  EXPECT_EQ(texts.SWA, "11011010");  // bits 7-6 kept, keypad Calculator, send data after error off as it was
  options.keyboard = WedgeKeyboard::At;
  EncodeSwitches(MicrType::WedgeSubset, kNotUsbKb, options, texts);
  // Switching to AT rewrites only bits 2 to 0, as 110.
  EXPECT_EQ(texts.SWA, "11011110");
}

TEST(WedgeEnterKey, EveryPatternOfBitsSevenFiveAndOne) {
  struct Case {
    const char* swb;
    std::optional<int> enter_key;
  };
  // Bits 7, 5 and 1 read as one pattern: 000 is entry 0, 001 is entry 1, 101 is entry 2, 011 is
  // entry 3 and 111 is entry 4. The three patterns with bit 1 clear but bit 7 or 5 set have no
  // entry, and they clear the preset selection of 3.
  for (const Case& c :
       {Case{"00000000", 0}, Case{"00000010", 1}, Case{"10000010", 2}, Case{"00100010", 3}, Case{"10100010", 4},
        Case{"00100000", std::nullopt}, Case{"10000000", std::nullopt}, Case{"10100000", std::nullopt}}) {
    SwitchOptions options;
    options.enter_key = 3;
    SwitchTexts texts = {"00000110", c.swb, "00000000", "00000000", ""};
    DecodeSwitches(MicrType::WedgeFullset, kNotUsbKb, texts, options);
    EXPECT_EQ(options.enter_key, c.enter_key) << c.swb;

    // Packing again writes the same pattern, and a pattern without an entry is kept.
    texts.SWB = "01011101";
    texts.SWB[0] = c.swb[0];
    texts.SWB[2] = c.swb[2];
    texts.SWB[6] = c.swb[6];
    const std::string before = texts.SWB;
    options.send_status = true;
    options.trailing_esc = true;
    options.framing = {.leading_stx = true, .leading_esc = true, .etx = true};
    EncodeSwitches(MicrType::WedgeFullset, kNotUsbKb, options, texts);
    EXPECT_EQ(texts.SWB, before) << c.swb;
  }
}

TEST(WedgeLayout, SwcAndHwByType) {
  SwitchOptions options;
  options.cmc7 = true;
  options.card_data_message_single = true;
  options.data_header = true;
  options.track2 = true;
  options.emf_detect = true;
  options.y_option = true;
  // Per OwnedBits, type 4 owns SWC bits 5, 4 and 0 and HW bits 5 to 1, while type 5 owns only SWC
  // bits 4 and 0 and no HW bits.
  SwitchTexts type4 = {"00000110", "00000010", "11011110", "11000001", ""};
  EncodeSwitches(MicrType::WedgeFullset, kNotUsbKb, options, type4);
  EXPECT_EQ(type4.SWC, "11011111");  // card data single inverted into bit 5
  EXPECT_EQ(type4.HW, "11001001");   // bit 0 is kept: no Y option on type 4

  SwitchTexts type5 = {"00000110", "00000010", "11101110", "11000001", ""};
  EncodeSwitches(MicrType::WedgeSubset, kNotUsbKb, options, type5);
  EXPECT_EQ(type5.SWC, "11111111");  // bit 5 kept; data header written although type 5 never decodes it
  EXPECT_EQ(type5.HW, "11000001");   // no HW on a subset type

  SwitchOptions decoded;
  decoded.data_header = true;
  type5.SWC = "00000000";
  // Type 5 does not read the data header, so the preset value survives an all-zero SWC.
  DecodeSwitches(MicrType::WedgeSubset, kNotUsbKb, type5, decoded);
  EXPECT_TRUE(decoded.data_header);
  // Type 4 reads card data single back from the cleared bit 5 and reads EMF detect from HW.
  DecodeSwitches(MicrType::WedgeFullset, kNotUsbKb, type4, decoded);
  EXPECT_TRUE(decoded.card_data_message_single);
  EXPECT_TRUE(decoded.emf_detect);
}

// ---- Serial SWC, HW and SWF ----

TEST(SerialSwc, InvalidCommandResponseCodes) {
  struct Case {
    const char* bits;
    std::optional<int> response;
  };
  // SWC bits 2 and 1 hold the response: 00, 01 and 10 are entries 0 to 2, and 11 has no entry.
  // Encoding no selection writes 11, so each pattern survives a decode and then an encode from a
  // cleared SWC.
  for (const Case& c : {Case{"00", 0}, Case{"01", 1}, Case{"10", 2}, Case{"11", std::nullopt}}) {
    SwitchOptions options;
    options.invalid_command_response = 1;
    SwitchTexts texts = SerialDefaults();
    texts.SWC = std::string("00000") + c.bits + "0";
    DecodeSwitches(MicrType::Rs232Subset, kNotUsbKb, texts, options);
    EXPECT_EQ(options.invalid_command_response, c.response) << c.bits;
    texts.SWC = "00000000";
    EncodeSwitches(MicrType::Rs232Subset, kNotUsbKb, options, texts);
    EXPECT_EQ(texts.SWC, std::string("00000") + c.bits + "0") << c.bits;
  }
}

TEST(SerialHw, EmfDetectIsInvertedAndYOptionFollowsTheDispatch) {
  SwitchOptions options;
  SwitchTexts texts = SerialDefaults();
  // EMF detect reads on when HW bit 1 is clear, and the Y option comes from bit 0, so "00000001"
  // turns both on and "00000010" turns both off.
  texts.HW = "00000001";
  DecodeSwitches(MicrType::Rs232Fullset, kNotUsbKb, texts, options);
  EXPECT_TRUE(options.emf_detect);
  EXPECT_TRUE(options.y_option);
  texts.HW = "00000010";
  DecodeSwitches(MicrType::KestivRs232, kNotUsbKb, texts, options);
  EXPECT_FALSE(options.emf_detect);
  EXPECT_FALSE(options.y_option);

  // Type 7 writes HW bit 0 from the Y option but never reads it.
  options.y_option = true;
  EncodeSwitches(MicrType::UsbKbWedge, kNotUsbKb, options, texts);
  // With EMF detect off, bit 1 is written as 1, and the Y option sets bit 0, giving "00000011".
  EXPECT_EQ(texts.HW, "00000011");
  texts.HW = "00000000";
  DecodeSwitches(MicrType::UsbKbWedge, kNotUsbKb, texts, options);
  // Decoding the zero text leaves the Y option at its true value yet turns EMF detect on from the
  // clear bit 1.
  EXPECT_TRUE(options.y_option);
  EXPECT_TRUE(options.emf_detect);
}

TEST(SerialSwf, Type6OptionsAndAnAbsentSwf) {
  SwitchOptions options;
  options.extended_status = true;
  options.micr_scanning = 2;
  options.transfer_progress_messages = true;
  SwitchTexts texts = SerialDefaults();
  texts.SWF = "11100000";
  // Type 6 owns SWF bits 4 to 0, so the set bits 7 to 5 survive while the low five take the three
  // options.
  EncodeSwitches(MicrType::PictavoRs232, kNotUsbKb, options, texts);
  EXPECT_EQ(texts.SWF, "11111001");

  SwitchOptions decoded;
  DecodeSwitches(MicrType::PictavoRs232, kNotUsbKb, texts, decoded);
  EXPECT_TRUE(decoded.extended_status);
  EXPECT_FALSE(decoded.suppress_micr);
  EXPECT_EQ(decoded.micr_scanning, 2);
  EXPECT_TRUE(decoded.transfer_progress_messages);

  // The reader lacks SWF: the text stays empty and its options keep their values.
  texts.SWF.clear();
  options.suppress_micr = true;
  EncodeSwitches(MicrType::PictavoRs232, kNotUsbKb, options, texts);
  // Both the full encoder and EncodeSwf leave an empty SWF empty rather than creating it.
  EncodeSwf(options, texts.SWF);
  EXPECT_EQ(texts.SWF, "");
  SwitchOptions kept = options;
  DecodeSwitches(MicrType::PictavoRs232, kNotUsbKb, texts, kept);
  EXPECT_EQ(kept.extended_status, options.extended_status);
  EXPECT_EQ(kept.suppress_micr, options.suppress_micr);
  EXPECT_EQ(kept.micr_scanning, options.micr_scanning);
  EXPECT_EQ(kept.transfer_progress_messages, options.transfer_progress_messages);
}

TEST(SwitchTexts, EmptyOrMalformedTextsAreLeftAloneAndSetNothing) {
  // None of these texts has the eight-character binary form: empty, seven or nine characters, a
  // letter, or blanks. None of them is read or rewritten.
  for (const char* bad : {"", "0000011", "000001100", "0000011x", "        "}) {
    SwitchOptions options;
    options.host_port.baud = 3;
    options.send_status = true;
    options.cmc7 = true;
    options.track1 = true;
    const SwitchOptions before = options;
    SwitchTexts texts = {bad, bad, bad, bad, bad};
    DecodeSwitches(MicrType::PictavoRs232, kNotUsbKb, texts, options);
    EXPECT_EQ(options, before) << '"' << bad << '"';
    EncodeSwitches(MicrType::PictavoRs232, kNotUsbKb, options, texts);
    EXPECT_EQ(texts, (SwitchTexts{bad, bad, bad, bad, bad})) << '"' << bad << '"';
  }
}

// Applies the type defaults to a fresh configuration of that type; the presence flags are
// discarded.
ReaderConfiguration DefaultsOf(MicrType type) {
  ReaderConfiguration configuration;
  configuration.micr_type = type;
  SettingPresence presence;
  ApplyTypeDefaults(configuration, type, presence);
  return configuration;
}

TEST(TypeDefaults, DecodeToTheirDocumentedOptions) {
  SwitchOptions options;
  // SwitchTextsOf pulls the switch texts out of a configuration so the type 1 defaults can be
  // decoded.
  DecodeSwitches(Type(1), kNotUsbKb, SwitchTextsOf(DefaultsOf(Type(1))), options);
  EXPECT_FALSE(options.host_port.intercharacter_delay);
  EXPECT_TRUE(options.host_port.cts_dsr_use);
  EXPECT_EQ(kDataFormatList[*options.host_port.data_format], "8, 1, None");
  EXPECT_EQ(kBaudList[*options.host_port.baud], "9600");
  EXPECT_TRUE(options.send_data_after_error);
  EXPECT_FALSE(options.send_status);
  EXPECT_EQ(kCommModes[*options.comm_mode].text, "None");
  EXPECT_EQ(options.framing, FramingFlags{.cr = true});

  for (MicrType type : {Type(6), Type(7)}) {
    SwitchOptions serial;
    // Types 6 and 7 index their own lists, in which "8, 1, None" and 57600 baud appear.
    DecodeSwitches(type, kNotUsbKb, SwitchTextsOf(DefaultsOf(type)), serial);
    EXPECT_FALSE(serial.host_port.cts_dsr_use);
    EXPECT_EQ(DataFormatListFor(type)[*serial.host_port.data_format], "8, 1, None");
    EXPECT_EQ(BaudListFor(type)[*serial.host_port.baud], "57600");
  }

  DecodeSwitches(Type(4), kNotUsbKb, SwitchTextsOf(DefaultsOf(Type(4))), options);
  EXPECT_EQ(kEnterKeys[*options.enter_key].text, "Yes - Default Single");
  EXPECT_FALSE(options.framing.leading_stx || options.framing.leading_esc || options.framing.etx);
  EXPECT_FALSE(options.trailing_esc);
}

TEST(SwitchTexts, TravelBetweenAConfigurationAndTheEncoder) {
  ReaderConfiguration configuration = DefaultsOf(Type(6));
  SwitchOptions options;
  options.send_status = true;
  options.aux_port.baud = 2;
  // The texts go out of the configuration, through both encoders, and back in through
  // StoreSwitchTexts and StoreImageSwitchTexts; reading them out again gives the same texts.
  SwitchTexts texts = SwitchTextsOf(configuration);
  ImageSwitchTexts image = ImageSwitchTextsOf(configuration);
  EncodeSwitches(Type(6), kNotUsbKb, options, texts);
  SettingPresence presence;
  presence.SetAll(true);
  // Every presence flag is set, so no clear flag holds back the image encoder.
  EncodeImageSwitches(options, presence, image);
  StoreSwitchTexts(texts, configuration);
  StoreImageSwitchTexts(image, configuration);
  EXPECT_EQ(configuration.SWB, "01000010");  // send status on, send data after error off
  EXPECT_EQ(configuration.SWD, "00100010");
  EXPECT_EQ(SwitchTextsOf(configuration), texts);
  EXPECT_EQ(ImageSwitchTextsOf(configuration), image);
}

TEST(ValueLists, EachTypeShowsItsHostPortLists) {
  // Types 1, 2 and 7 share one pair of host port lists; types 3 and 6 show different entries at
  // the same indexes.
  for (MicrType type : {Type(1), Type(2), Type(7)}) {
    EXPECT_EQ(DataFormatListFor(type)[2], "7, 1, Mark");
    EXPECT_EQ(BaudListFor(type)[1], "300");
  }
  EXPECT_EQ(DataFormatListFor(Type(3))[2], "8, 1, Even");
  EXPECT_EQ(BaudListFor(Type(3))[2], "600");
  EXPECT_EQ(DataFormatListFor(Type(6))[3], "8, 1, Odd");
  EXPECT_EQ(BaudListFor(Type(6))[2], "115200");
  EXPECT_EQ(CommModeTexts()[8], "7 - <STX> Data <ETX> <LRC>");
  EXPECT_EQ(EnterKeyTexts()[2], "Yes - Default Double");
}

// ---- SWD, SWE and SWI ----

SettingPresence AllPresent() {
  // Every presence flag is set, so the image encoders and decoders act on all their registers.
  SettingPresence presence;
  presence.SetAll(true);
  return presence;
}

TEST(ImageSwitches, AuxiliaryPortInSwd) {
  SwitchOptions options;
  ImageSwitchTexts texts = {"10000000", "00000000", "00000000"};
  // With bits 5 to 0 clear, both lists decode to index 0. Bit 7 set gives the intercharacter
  // delay, and bit 6 clear gives CTS/DSR use.
  DecodeImageSwitches(texts, AllPresent(), options);
  EXPECT_TRUE(options.aux_port.intercharacter_delay);
  EXPECT_TRUE(options.aux_port.cts_dsr_use);
  EXPECT_EQ(kImageDataFormatList[*options.aux_port.data_format], "8, 1, None");
  EXPECT_EQ(kImageBaudList[*options.aux_port.baud], "57600");

  SwitchOptions chosen;
  chosen.aux_port.data_format = 7;  // "7, 2, Odd"
  chosen.aux_port.baud = 7;         // "19200"
  EncodeImageSwitches(chosen, AllPresent(), texts);
  // With both flags off, bit 7 is written as 0 and bit 6 as 1, and indexes 7 and 7 fill bits 5 to
  // 0 with ones.
  EXPECT_EQ(texts.SWD, "01111111");
}

TEST(ImageSwitches, TransferParametersInSwe) {
  SwitchOptions options;
  options.interface = ImageInterface::Network;
  options.port = ImagePort::Aux;
  options.output_port = 2;
  options.protocol = 4;
  ImageSwitchTexts texts = {"", "00001111", ""};
  EncodeImageSwitches(options, AllPresent(), texts);
  // SWE holds the interface in bit 7 (1 for network), the port in bit 6 (1 for auxiliary), the
  // output port in bits 5 and 4 and the protocol in bits 2 to 0. SWD, left empty, stays empty.
  EXPECT_EQ(texts.SWE, "11101100");  // bit 3 kept
  EXPECT_EQ(texts.SWD, "");

  options.output_port.reset();
  options.protocol.reset();
  options.interface = ImageInterface::Rs232;
  EncodeImageSwitches(options, AllPresent(), texts);
  // RS-232 clears bit 7, and the unselected output port and protocol leave "10" and "100" where
  // they were.
  EXPECT_EQ(texts.SWE, "01101100");  // no selection keeps the list bits

  SwitchOptions decoded;
  decoded.protocol = 3;
  texts.SWE = "10010111";  // protocol code 7 has no entry
  DecodeImageSwitches(texts, AllPresent(), decoded);
  EXPECT_EQ(decoded.interface, ImageInterface::Network);
  EXPECT_EQ(decoded.port, ImagePort::Host);
  EXPECT_EQ(decoded.output_port, 1);
  // Protocol code 7 leaves the preset 3 in place rather than clearing it.
  EXPECT_EQ(decoded.protocol, 3);
  texts.SWE = "01000010";
  DecodeImageSwitches(texts, AllPresent(), decoded);
  EXPECT_EQ(decoded.interface, ImageInterface::Rs232);
  EXPECT_EQ(decoded.port, ImagePort::Aux);
  EXPECT_EQ(decoded.protocol, 2);
}

TEST(ImageSwitches, SwiImageTypes) {
  struct Case {
    int image_type;
    const char* bits;
  };
  // Image type 0 is 000 and types 1 to 4 are 100 to 111 in bits 7 to 5. 200 dpi writes 00 into
  // bits 1 and 0, and bit 2 is kept from the all-ones start.
  for (const Case& c : {Case{0, "000"}, Case{1, "100"}, Case{2, "101"}, Case{3, "110"}, Case{4, "111"}}) {
    SwitchOptions options;
    options.image_type = c.image_type;
    options.dpi = ImageDpi::Dpi200;
    ImageSwitchTexts texts = {"", "", "11111111"};
    EncodeImageSwitches(options, AllPresent(), texts);
    // Bits 4 and 3 end as 0 because auto send and auto save are off.
    EXPECT_EQ(texts.SWI, std::string(c.bits) + "00100") << kImageTypeList[c.image_type];
    SwitchOptions decoded;
    DecodeImageSwitches(texts, AllPresent(), decoded);
    EXPECT_EQ(decoded.image_type, c.image_type) << c.bits;
  }
}

TEST(ImageSwitches, SwiDpi) {
  struct Case {
    ImageDpi dpi;
    const char* bits;
  };
  // DPI sits in bits 1 and 0: 01 for 100, 00 for 200 and 11 for 300.
  for (const Case& c : {Case{ImageDpi::Dpi100, "01"}, Case{ImageDpi::Dpi200, "00"}, Case{ImageDpi::Dpi300, "11"}}) {
    SwitchOptions options;
    options.dpi = c.dpi;
    ImageSwitchTexts texts = {"", "", "00000010"};
    EncodeImageSwitches(options, AllPresent(), texts);
    EXPECT_EQ(texts.SWI, std::string("000000") + c.bits);
    SwitchOptions decoded;
    DecodeImageSwitches(texts, AllPresent(), decoded);
    EXPECT_EQ(decoded.dpi, c.dpi) << c.bits;
  }

  SwitchOptions none;
  ImageSwitchTexts texts = {"", "", "00000010"};
  EncodeImageSwitches(none, AllPresent(), texts);
  EXPECT_EQ(texts.SWI, "00000010");  // no radio keeps the bits
  none.dpi = ImageDpi::Dpi300;
  // Pattern 10 matches no DPI, so decoding sets None over the preset 300.
  DecodeImageSwitches(texts, AllPresent(), none);
  EXPECT_EQ(none.dpi, ImageDpi::None);
}

TEST(ImageSwitches, SwiExamples) {
  SwitchOptions decoded;
  // "10111101" is image type 101, which is entry 2, with bits 4 and 3 set and DPI 01.
  DecodeImageSwitches({"", "", "10111101"}, AllPresent(), decoded);
  EXPECT_EQ(kImageTypeList[*decoded.image_type], "4 Level Grayscale");
  EXPECT_TRUE(decoded.auto_send_image);
  EXPECT_TRUE(decoded.auto_save_image);
  EXPECT_EQ(decoded.dpi, ImageDpi::Dpi100);

  SwitchOptions options;
  options.image_type = 4;
  options.auto_save_image = true;
  options.dpi = ImageDpi::Dpi300;
  ImageSwitchTexts texts = {"", "", "00000000"};
  EncodeImageSwitches(options, AllPresent(), texts);
  // Image type 111, auto save in bit 3 and 300 dpi in bits 1 and 0, with bit 4 clear because auto
  // send is off.
  EXPECT_EQ(texts.SWI, "11101011");
  texts.SWI = "00000100";
  EncodeImageSwitches(options, AllPresent(), texts);
  EXPECT_EQ(texts.SWI, "11101111");  // bit 2 kept
}

TEST(ImageSwitches, SwiIsLeftAloneWhileItsPresenceFlagIsClear) {
  SettingPresence presence = AllPresent();
  presence.Set(SettingPresence::kSwi, false);
  SwitchOptions options;
  options.image_type = 4;
  options.auto_send_image = true;
  options.dpi = ImageDpi::Dpi300;
  ImageSwitchTexts texts = {"00000000", "00000000", "00000000"};
  // With the SWI flag clear, the image type, auto send and DPI neither reach SWI nor come back
  // from it.
  EncodeImageSwitches(options, presence, texts);
  EXPECT_EQ(texts.SWI, "00000000");
  texts.SWI = "00000010";
  DecodeImageSwitches(texts, presence, options);
  EXPECT_EQ(options.image_type, 4);
  EXPECT_TRUE(options.auto_send_image);
  EXPECT_EQ(options.dpi, ImageDpi::Dpi300);
}

// ---- Properties over many option combinations ----

class Generator {
 public:
  // The generator is seeded with std::mt19937, so every run of a test draws the same sequence.
  explicit Generator(unsigned seed) : random_(seed) {}

  bool Flag() { return Pick(2) == 1; }
  // Uniform over 0 to count - 1.
  int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }
  // Any of the 256 byte values, as a switch text.
  std::string Text() { return Bits(static_cast<unsigned>(Pick(256))); }

  PortOptions Port() { return {Flag(), Flag(), Pick(8), Pick(8)}; }

  // Options as a dialog holds them after a decoding: every list with a selection, every radio set.
  SwitchOptions Options() {
    SwitchOptions o;
    o.host_port = Port();
    o.comm_mode = Pick(9);
    o.framing = {Flag(), Flag(), Flag(), Flag(), Flag()};
    o.trailing_esc = Flag();
    o.send_data_after_error = Flag();
    o.send_status = Flag();
    o.active_rts = Flag();
    o.cmc7 = Flag();
    // One draw in four gives no selection, which SWC encodes as 11.
    o.invalid_command_response = Pick(4) == 3 ? ListSelection() : ListSelection(Pick(3));
    o.no_micr_response = Flag();
    o.extended_replies = Flag();
    o.card_data_message_single = Flag();
    o.data_header = Flag();
    o.y_option = Flag();
    o.id_card_decoding = Flag();
    o.track1 = Flag();
    o.track2 = Flag();
    o.track3 = Flag();
    o.emf_detect = Flag();
    o.extended_status = Flag();
    o.suppress_micr = Flag();
    o.micr_scanning = Pick(4);
    o.transfer_progress_messages = Flag();
    o.keyboard = Flag() ? WedgeKeyboard::At : WedgeKeyboard::Ncr;
    o.keypad = Flag() ? Keypad::Calculator : Keypad::Telephone;
    o.enter_key = Pick(5);
    o.aux_port = Port();
    o.interface = Flag() ? ImageInterface::Rs232 : ImageInterface::Network;
    o.port = Flag() ? ImagePort::Host : ImagePort::Aux;
    o.protocol = Pick(5);
    o.output_port = Pick(4);
    o.image_type = Pick(5);
    o.auto_send_image = Flag();
    o.auto_save_image = Flag();
    o.dpi = std::array{ImageDpi::Dpi100, ImageDpi::Dpi200, ImageDpi::Dpi300}[Pick(3)];
    // The framing is marked touched, so a None comm mode writes the generated framing instead of
    // keeping the bits.
    o.framing_touched = true;
    return o;
  }

 private:
  std::mt19937 random_;
};

// What a decoding of `type` sets, taken from `from` into `into`, with the values that the
// encoding of `from` can carry (a "None" framing that matches a fixed mode reads as that mode,
// the USB KB rule drops SWB bit 7).
SwitchOptions TakeDecodedOptions(int type, bool usb_kb, const SwitchOptions& from, SwitchOptions into) {
  // Types 1, 2, 3, 6 and 7 use the serial layout and types 4 and 5 the wedge layout; type 0 takes
  // nothing.
  const bool serial = type == 1 || type == 2 || type == 3 || type == 6 || type == 7;
  const bool wedge = type == 4 || type == 5;
  if (serial) {
    into.host_port = from.host_port;
    into.framing = from.framing;
    into.comm_mode = from.comm_mode;
    if (usb_kb) {
      // Under the rule a serial type decodes as mode 1, with the framing bits as written.
      into.comm_mode = 1;
    } else if (*from.comm_mode != 0) {
      // A fixed mode decodes back to itself and replaces the generated framing with the mode's
      // own.
      into.framing = kCommModes[*from.comm_mode].framing;
    } else {
      const FramingFlags& f = from.framing;
      // Rebuilds bits 4 to 0; for example, <STX> and <ETX> give 16 + 4 = 20. A mode with that
      // pattern is what decoding reports, and with no match the mode stays None.
      const int pattern = f.leading_stx * 16 + f.leading_esc * 8 + f.etx * 4 + f.cr * 2 + f.trailing_lf;
      for (int i = 1; i < 9; ++i)
        if (kCommModes[i].pattern == pattern) into.comm_mode = i;
    }
    into.send_data_after_error = from.send_data_after_error;
    into.send_status = from.send_status;
    into.active_rts = from.active_rts;
    into.cmc7 = from.cmc7;
    into.invalid_command_response = from.invalid_command_response;
  }
  if (wedge) {
    into.keypad = from.keypad;
    into.send_data_after_error = from.send_data_after_error;
    into.keyboard = from.keyboard;
    into.enter_key = from.enter_key;
    // Entries 2 (101) and 4 (111) lose bit 7 under the rule and read as 1 (001) and 3 (011).
    if (usb_kb && (*from.enter_key == 2 || *from.enter_key == 4)) into.enter_key = *from.enter_key - 1;
    into.send_status = from.send_status;
    into.trailing_esc = from.trailing_esc;
    // Wedge framing carries only <STX>, <ESC> and <ETX>; <CR> and <LF> keep the values in `into`.
    into.framing.etx = from.framing.etx;
    into.framing.leading_esc = from.framing.leading_esc;
    into.framing.leading_stx = from.framing.leading_stx;
    into.cmc7 = from.cmc7;
  }
  // The card reading options are read by types 1, 3, 4, 6 and 7.
  if (type == 1 || type == 3 || type == 4 || type == 6 || type == 7) {
    into.id_card_decoding = from.id_card_decoding;
    into.track1 = from.track1;
    into.track2 = from.track2;
    into.track3 = from.track3;
    into.emf_detect = from.emf_detect;
    into.card_data_message_single = from.card_data_message_single;
    into.data_header = from.data_header;
  }
  // The Y option is read only by types 1, 3 and 6, even though type 7 writes it.
  if (type == 1 || type == 3 || type == 6) into.y_option = from.y_option;
  // Only type 6 reads the SWF options and the extra reply options.
  if (type == 6) {
    into.no_micr_response = from.no_micr_response;
    into.extended_replies = from.extended_replies;
    into.extended_status = from.extended_status;
    into.suppress_micr = from.suppress_micr;
    into.micr_scanning = from.micr_scanning;
    into.transfer_progress_messages = from.transfer_progress_messages;
  }
  return into;
}

// The bits of each register that `type` writes; every other bit is kept.
SwitchTexts OwnedBits(int type) {
  switch (type) {
    case 1:
    case 3:
    case 7:
      // A '1' marks an owned bit. Here 0x3F covers bits 5 to 0 of SWC and HW, and these types own
      // no SWF bits.
      return {Bits(0xFF), Bits(0xFF), Bits(0x3F), Bits(0x3F), Bits(0)};
    case 2:
      return {Bits(0xFF), Bits(0xFF), Bits(0x0F), Bits(0), Bits(0)};
    case 4:
      // The wedge types own SWA bits 5 to 0 only.
      return {Bits(0x3F), Bits(0xFF), Bits(0x31), Bits(0x3E), Bits(0)};
    case 5:
      return {Bits(0x3F), Bits(0xFF), Bits(0x11), Bits(0), Bits(0)};
    case 6:
      return {Bits(0xFF), Bits(0xFF), Bits(0xFF), Bits(0x3F), Bits(0x1F)};
    default:
      // Type 0 owns nothing, so its encoding must leave every bit alone.
      return {Bits(0), Bits(0), Bits(0), Bits(0), Bits(0)};
  }
}

void ExpectOnlyOwnedBitsChanged(const std::string& before, const std::string& after, const std::string& owned,
                                const char* name) {
  // Character i is bit 7 - i, and only bits marked '0' are checked.
  for (int i = 0; i < 8; ++i)
    if (owned[i] == '0') {
      EXPECT_EQ(after[i], before[i]) << name << " kept bit " << 7 - i << ": " << before << " -> " << after;
    }
}

struct RoundTripCase {
  int type;
  int application_type;
};

void PrintTo(const RoundTripCase& c, std::ostream* out) {
  *out << "type " << c.type << ", application type " << c.application_type;
}

class SwitchRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(SwitchRoundTrip, OptionsToTextsToOptionsKeepsBitsAndOptionsTheTypeDoesNotOwn) {
  const auto [type, application_type] = GetParam();
  // The rule applies only when the application type is 7.
  const bool usb_kb = Type(application_type) == kUsbKb;
  // Each case has its own fixed seed, so failures reproduce; for example, type 4 under the rule
  // uses 1047.
  Generator generate(static_cast<unsigned>(1000 + type * 10 + application_type));
  for (int run = 0; run < 400; ++run) {
    SCOPED_TRACE(run);
    const SwitchOptions original = generate.Options();
    // Random starting texts make the kept bits vary from run to run.
    const SwitchTexts before = {generate.Text(), generate.Text(), generate.Text(), generate.Text(), generate.Text()};

    SwitchOptions encoding = original;
    SwitchTexts texts = before;
    EncodeSwitches(Type(type), Type(application_type), encoding, texts);
    // Encoding clears the touch that the generator set.
    EXPECT_FALSE(encoding.framing_touched);

    const SwitchTexts owned = OwnedBits(type);
    ExpectOnlyOwnedBitsChanged(before.SWA, texts.SWA, owned.SWA, "SWA");
    ExpectOnlyOwnedBitsChanged(before.SWB, texts.SWB, owned.SWB, "SWB");
    ExpectOnlyOwnedBitsChanged(before.SWC, texts.SWC, owned.SWC, "SWC");
    ExpectOnlyOwnedBitsChanged(before.HW, texts.HW, owned.HW, "HW");
    ExpectOnlyOwnedBitsChanged(before.SWF, texts.SWF, owned.SWF, "SWF");
    if (usb_kb) {
      // Character 0 is SWB bit 7.
      EXPECT_EQ(texts.SWB[0], '0');
    }

    // Decoding into other options sets exactly what the type owns.
    const SwitchOptions other = generate.Options();
    SwitchOptions decoded = other;
    DecodeSwitches(Type(type), Type(application_type), texts, decoded);
    // `other` is a second random set, so any option the type does not read must keep its value
    // from there.
    EXPECT_EQ(decoded, TakeDecodedOptions(type, usb_kb, original, other));

    // What was decoded, over the options that were encoded, packs into the same texts (the
    // options a type writes but never reads keep their value in between).
    SwitchOptions reencoding = original;
    DecodeSwitches(Type(type), Type(application_type), texts, reencoding);
    // The touch is set again so that a None mode rewrites the framing it decoded.
    reencoding.framing_touched = true;
    SwitchTexts again = texts;
    EncodeSwitches(Type(type), Type(application_type), reencoding, again);
    // The bits the type owns come back the same, and the kept bits were already equal.
    EXPECT_EQ(again, texts);
  }
}

// Types 0 to 7 under application type 1, and types 1, 4, 5, 6 and 7 again under type 7.
INSTANTIATE_TEST_SUITE_P(EveryType, SwitchRoundTrip,
                         ::testing::Values(RoundTripCase{0, 1}, RoundTripCase{1, 1}, RoundTripCase{2, 1},
                                           RoundTripCase{3, 1}, RoundTripCase{4, 1}, RoundTripCase{5, 1},
                                           RoundTripCase{6, 1}, RoundTripCase{7, 1}, RoundTripCase{1, 7},
                                           RoundTripCase{4, 7}, RoundTripCase{5, 7}, RoundTripCase{6, 7},
                                           RoundTripCase{7, 7}),
                         [](const auto& info) {
                           // Gives names such as "Type5UnderUsbKbRule".
                           return "Type" + std::to_string(info.param.type) +
                                  (info.param.application_type == 7 ? "UnderUsbKbRule" : "");
                         });

TEST(ImageSwitchRoundTrip, OptionsToTextsToOptionsKeepBitThreeOfSweAndBitTwoOfSwi) {
  Generator generate(77);
  for (int run = 0; run < 400; ++run) {
    SCOPED_TRACE(run);
    const SwitchOptions original = generate.Options();
    const ImageSwitchTexts before = {generate.Text(), generate.Text(), generate.Text()};
    ImageSwitchTexts texts = before;
    EncodeImageSwitches(original, AllPresent(), texts);
    // Image encoding keeps only SWE bit 3, since 0xF7 owns the rest, and SWI bit 2, since 0xFB
    // owns the rest.
    ExpectOnlyOwnedBitsChanged(before.SWE, texts.SWE, Bits(0xF7), "SWE");
    ExpectOnlyOwnedBitsChanged(before.SWI, texts.SWI, Bits(0xFB), "SWI");

    const SwitchOptions other = generate.Options();
    SwitchOptions decoded = other;
    DecodeImageSwitches(texts, AllPresent(), decoded);
    // Decoding must set the image options to the encoded ones and leave every other option as
    // `other` drew it.
    SwitchOptions expected = other;
    expected.aux_port = original.aux_port;
    expected.interface = original.interface;
    expected.port = original.port;
    expected.output_port = original.output_port;
    expected.protocol = original.protocol;
    expected.image_type = original.image_type;
    expected.auto_send_image = original.auto_send_image;
    expected.auto_save_image = original.auto_save_image;
    expected.dpi = original.dpi;
    EXPECT_EQ(decoded, expected);
  }
}

}  // namespace
}  // namespace ovitra
