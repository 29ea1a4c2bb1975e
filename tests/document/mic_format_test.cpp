/*
 * Checks the .mic writer and reader byte by byte: WriteMic turns a ReaderConfiguration into file
 * bytes, and ReadMic parses them back into a configuration and a SettingPresence and returns a
 * status, a version and a problem text. The tests cover round trips for every MICR type, the
 * header and version layout, the variable-length text prefix, older and 16-bit files built with
 * MicBytes, the tagged settings at the end of version 8 files, and the refusal of damaged input.
 * In every failing case tested, ReadMic must leave both of its outputs as they were.
 */
#include "ovitra/document/mic_format.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/document/mic_test_files.h"

namespace ovitra {
namespace {

using testing::FilledConfiguration;
using testing::MicBytes;

// The fields of rows 3 to 12, which every version holds.
ReaderConfiguration WithFirstVersionFields(ReaderConfiguration target, const ReaderConfiguration& from) {
  // Works on target's copy, so every field not listed keeps target's value, as it does after a
  // version 1 load.
  target.micr_type = from.micr_type;
  target.download_option = from.download_option;
  target.tessel = from.tessel;
  target.SWA = from.SWA;
  target.SWB = from.SWB;
  target.SWC = from.SWC;
  target.HW = from.HW;
  target.FC = from.FC;
  target.field_count = from.field_count;
  target.field_designs = from.field_designs;
  return target;
}

TEST(MicFormat, EveryTypeSavedAndLoadedKeepsEveryFieldItsVersionHolds) {
  // Values 0 to 7 cover the MICR types loaded here; the damaged-file test shows that 8 is refused.
  for (int value = 0; value < 8; ++value) {
    SCOPED_TRACE(value);
    const auto type = static_cast<MicrType>(value);
    ReaderConfiguration original = FilledConfiguration(type);
    // The not-present text and source are saved as they are and must read back with their presence
    // flags clear.
    original.settings.SetText(setting::kFileName, kNotPresentText);
    original.settings.SetSource(setting::kFtpUserIdSource, kNotPresentSource);
    // 300 characters force the FF-and-16-bit length form, and 70000 the 32-bit one.
    original.settings.SetText(setting::kSnippet0 + 4, std::string(300, 'x'));
    original.settings.SetText(setting::kFtpPasswordFixed, std::string(70000, 'p'));

    const std::vector<std::uint8_t> bytes = WriteMic(original);
    // loaded starts equal to a default configuration, so fields that the version lacks can be
    // compared against it.
    const ReaderConfiguration before;  // what the open document held
    ReaderConfiguration loaded = before;
    SettingPresence presence;
    // Every flag is set beforehand, so a version 1 load is seen clearing them all.
    presence.SetAll(true);
    const MicReadResult result = ReadMic(bytes, loaded, presence);
    ASSERT_EQ(result.status, MicReadStatus::Loaded) << result.problem;

    if (type == MicrType::PictavoRs232) {
      // Only PictavoRs232 is saved as version 8, and it round-trips exactly.
      EXPECT_EQ(result.version, 8u);
      EXPECT_EQ(loaded, original);
      for (std::size_t flag = 0; flag < SettingPresence::kFlagCount; ++flag) {
        // Cleared flags: the two settings given not-present values, and every flag strictly
        // between kModemInit and kSwd; all other flags are set.
        const bool expected = !(flag == setting::kFileName || flag == setting::kFtpUserIdSource ||
                                (flag > setting::kModemInit && flag < SettingPresence::kSwd));
        EXPECT_EQ(presence.Has(flag), expected) << flag;
      }
    } else {
      // Other types are written as version 1, which holds only rows 3 to 12, so the rest of loaded
      // stays as before and every presence flag ends clear.
      EXPECT_EQ(result.version, 1u);
      EXPECT_EQ(loaded, WithFirstVersionFields(before, original));
      EXPECT_EQ(presence, SettingPresence{});
    }
  }
}

TEST(MicFormat, FileBeginsWithTheHeaderTextAndTheVersion) {
  for (const auto& [type, version] : {std::pair{MicrType::PictavoRs232, 8},
                                      {MicrType::Rs232Fullset, 1},
                                      {MicrType::None, 1},
                                      {MicrType::UsbKbWedge, 1}}) {
    const std::vector<std::uint8_t> bytes = WriteMic(FilledConfiguration(type));
    ASSERT_GE(bytes.size(), 20u);
    // Byte 0 is the header text's one-byte length of 15, bytes 1 to 15 are the text, and bytes 16
    // to 19 hold the version as a little-endian 32-bit value.
    EXPECT_EQ(bytes[0], 15);
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 16), "Ovitra Document");
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 16, bytes.begin() + 20),
              (std::vector<std::uint8_t>{static_cast<std::uint8_t>(version), 0, 0, 0}));
  }
}

TEST(MicFormat, TextLengthPrefixGrowsAtTheLimitsOfEachForm) {
  // Lengths under 255 take one byte. From 255, an FF byte comes before a 16-bit little-endian
  // length, so 255 becomes FF FF 00. That form stops at 65533 (FF FD FF), because FF FE FF opens
  // the 16-bit character form and FF FF FF announces a 32-bit length: 70000 = 0x00011170 gives FF
  // FF FF 70 11 01 00.
  const std::pair<std::size_t, std::vector<std::uint8_t>> cases[] = {
      {0, {0x00}},
      {254, {0xFE}},
      {255, {0xFF, 0xFF, 0x00}},
      {65533, {0xFF, 0xFD, 0xFF}},
      {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
      {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
  };
  for (const auto& [length, prefix] : cases) {
    SCOPED_TRACE(length);
    ReaderConfiguration c;
    c.tessel = std::string(length, '7');
    const std::vector<std::uint8_t> bytes = WriteMic(c);
    // The tessel string is the first text after the header and the version.
    ASSERT_GE(bytes.size(), 20 + prefix.size() + length);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 20, bytes.begin() + 20 + static_cast<long>(prefix.size())),
              prefix);
    if (length > 0) {
      EXPECT_EQ(bytes[20 + prefix.size()], '7');
    }
    EXPECT_EQ(bytes[20 + prefix.size() + length], 0);  // the MICR type byte follows the last character

    ReaderConfiguration loaded;
    SettingPresence presence;
    // Every length also reads back whole.
    ASSERT_EQ(ReadMic(bytes, loaded, presence).status, MicReadStatus::Loaded);
    EXPECT_EQ(loaded.tessel, c.tessel);
  }
}

TEST(MicFormat, VersionThreeFileLoadsItsGroupsAndLeavesLaterFieldsAsTheDocumentHeld) {
  const ReaderConfiguration file = FilledConfiguration(MicrType::PictavoRs232);
  MicBytes bytes;
  // Start writes rows 3 to 12; SWD and SWE follow, then six pairs of a source byte and a text for
  // the MICR IP address, IP mask, router address, FTP address, FTP user and FTP password, in that
  // order.
  bytes.Start(3, file).Text(file.SWD).Text("");  // SWE absent
  bytes.Byte(1).Text("10.0.0.5");
  bytes.Byte(kNotPresentSource).Text(kNotPresentText);  // the reader had no IP mask
  bytes.Byte(0).Text("10.0.0.1");
  bytes.Byte(1).Text("ftp.example.org");
  bytes.Byte(0).Text("");
  bytes.Byte(1).Text("secret");

  // Before the load the document holds its own SWI, file name and threshold, which a version 3
  // file does not carry, so all three must stay.
  ReaderConfiguration before = FilledConfiguration(MicrType::Rs232Fullset);
  before.SWI = "10101010";
  before.settings.SetText(setting::kFileName, "kept.txt");
  before.settings.SetText(setting::kMicrThreshold, "33");
  ReaderConfiguration loaded = before;
  SettingPresence presence;
  presence.SetAll(true);
  const MicReadResult result = ReadMic(bytes.bytes, loaded, presence);
  ASSERT_EQ(result.status, MicReadStatus::Loaded) << result.problem;
  EXPECT_EQ(result.version, 3u);

  ReaderConfiguration expected = WithFirstVersionFields(before, file);
  expected.SWD = file.SWD;
  expected.SWE = "";
  namespace s = setting;
  expected.settings.SetSource(s::kMicrIpAddressSource, 1);
  expected.settings.SetText(s::kMicrIpAddressFixed, "10.0.0.5");
  expected.settings.SetSource(s::kMicrIpMaskSource, kNotPresentSource);
  expected.settings.SetText(s::kMicrIpMaskFixed, kNotPresentText);
  expected.settings.SetSource(s::kRouterIpAddressSource, 0);
  expected.settings.SetText(s::kRouterIpAddressFixed, "10.0.0.1");
  expected.settings.SetSource(s::kFtpIpAddressSource, 1);
  expected.settings.SetText(s::kFtpIpAddressFixed, "ftp.example.org");
  expected.settings.SetSource(s::kFtpUserIdSource, 0);
  expected.settings.SetText(s::kFtpUserIdFixed, "");
  expected.settings.SetSource(s::kFtpPasswordSource, 1);
  expected.settings.SetText(s::kFtpPasswordFixed, "secret");
  EXPECT_EQ(loaded, expected);
  EXPECT_EQ(loaded.SWI, "10101010");
  EXPECT_EQ(loaded.settings.Text(s::kFileName), "kept.txt");
  EXPECT_EQ(loaded.settings.Text(s::kMicrThreshold), "33");

  // SWD is marked present, but the empty SWE is not; each flag from kMicrIpAddressFixed through
  // kFtpPasswordSource is set except the mask pair, which holds the not-present values.
  SettingPresence expected_presence;
  expected_presence.Set(SettingPresence::kSwd, true);
  for (int n = s::kMicrIpAddressFixed; n <= s::kFtpPasswordSource; ++n) {
    expected_presence.Set(static_cast<std::size_t>(n), n != s::kMicrIpMaskFixed && n != s::kMicrIpMaskSource);
  }
  EXPECT_EQ(presence, expected_presence);
}

TEST(MicFormat, SixteenBitTextFormLoadsAsEightBitText) {
  ReaderConfiguration file;
  file.micr_type = MicrType::KestivRs232;
  MicBytes bytes;
  // A version 1 file in which every text uses the 16-bit character form except SWB and the empty
  // design texts, so both forms mix in one file.
  bytes.WideText(u"Ovitra Document").Dword(1).WideText(u"005016").Byte(3);
  bytes.WideText(u"00000110").Text("00100010").WideText(u"").WideText(u"00000001").WideText(u"caf\u00e9 \u20ac \u4e2d");
  // Download option 0 and a field count of 1.
  bytes.Byte(0).Byte(1);
  const std::u16string long_prefix(300, u'9');
  // The first design's 300-character prefix makes its wide length take the FF and 16-bit form.
  for (int i = 0; i < kFieldDesignCount; ++i) {
    bytes.Byte(1).WideText(i == 0 ? long_prefix : u"36").Text("").Text("").Text("").Text("");
    // The three remove flags, the fill direction and the fill flag are 32-bit values, in the order
    // Start writes them.
    bytes.Dword(0).Dword(0).Dword(0).Text("").WideText(u"32").Dword(0).Dword(0);
  }
  ReaderConfiguration loaded;
  SettingPresence presence;
  const MicReadResult result = ReadMic(bytes.bytes, loaded, presence);
  ASSERT_EQ(result.status, MicReadStatus::Loaded) << result.problem;
  EXPECT_EQ(loaded.tessel, "005016");
  EXPECT_EQ(loaded.micr_type, MicrType::KestivRs232);
  EXPECT_EQ(loaded.SWA, "00000110");
  EXPECT_EQ(loaded.SWB, "00100010");
  EXPECT_EQ(loaded.SWC, "");
  EXPECT_EQ(loaded.HW, "00000001");
  EXPECT_EQ(loaded.FC, "caf\xe9 \x80 ?");  // Windows-1252, with "?" for what it cannot hold
  EXPECT_EQ(loaded.field_designs[0].prefix, std::string(300, '9'));
  // Design 9 is the last one written, so its texts confirm that the reader kept its place through
  // every wide text before it.
  EXPECT_EQ(loaded.field_designs[9].prefix, "36");
  EXPECT_EQ(loaded.field_designs[9].fill_character, "32");
}

// A version 8 file whose tagged settings are the given texts (without the end text).
std::vector<std::uint8_t> TaggedFile(const std::vector<std::string>& tagged, bool end = true) {
  ReaderConfiguration c = FilledConfiguration(MicrType::PictavoRs232);
  std::vector<std::uint8_t> bytes = WriteMic(c);
  // Drop the writer's own tagged texts: "1 20", "2 100", "3 00000011", "4 ATZ", "0 ".
  bytes.resize(bytes.size() - (5 + 6 + 11 + 6 + 3));
  MicBytes tail;
  for (const std::string& text : tagged) tail.Text(text);
  // The "0 " text closes the tagged list; without it the reader refuses the file.
  if (end) tail.Text("0 ");
  bytes.insert(bytes.end(), tail.bytes.begin(), tail.bytes.end());
  return bytes;
}

// A tag the file lacks is a setting the configuration lacks: the marker (an empty SWF), with its
// flag clear, so that the saved copy, which holds all four tags, loads the same.
TEST(MicFormat, TaggedSettingsAreReadUpToWhiteSpaceDefaultedWhenEmptyAndAbsentWhenMissing) {
  struct Case {
    std::vector<std::string> tagged;
    std::string threshold, amp_scale, swf, modem_init;
    bool threshold_present, amp_present, swf_present, modem_present;
  };
  const std::string long_value(250, 'm');
  // Tag 1 sets the MICR threshold, 2 the amp scale, 3 SWF and 4 the modem init text. An empty
  // value gives 15 and 128 for the first two and an empty text for the other two, marking SWF
  // absent but the modem text present. A value longer than 199 characters is cut to 199, and a
  // value equal to the marker reads as absent.
  const Case cases[] = {
      {{"1 ", "2 ", "3 ", "4 "}, "15", "128", "", "", true, true, false, true},
      {{"1 42", "2 7", "3 00000001", "4 AT&F E0"}, "42", "7", "00000001", "AT&F", true, true, true, true},
      {{"4 " + long_value}, "\x04", "\x04", "", long_value.substr(0, 199), false, false, false, true},
      {{"1 \x04", "2 \x04", "4 \x04"}, "\x04", "\x04", "", "\x04", false, false, false, false},
      // Texts that do not begin with a number and unknown tags are passed over.
      {{"abc", "", "x 1", "9 zz", "-3 q", "  +1\t\t55  ", "2   66"},
       "55",
       "66",
       "",
       "\x04",
       true,
       true,
       false,
       false},
      {{"1", "2"}, "15", "128", "", "\x04", true, true, false, false},
  };
  // In the fifth case, leading white space and a plus sign are accepted before the tag number, so
  // "  +1\t\t55  " sets the threshold to 55, and "2   66" shows that runs of spaces before the
  // value are skipped; "-3 q", "9 zz" and texts without a leading number change nothing. In the
  // last case, "1" and "2" with no value fall back to 15 and 128, marked present.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tagged.front());
    ReaderConfiguration loaded = FilledConfiguration(MicrType::PictavoRs232);
    SettingPresence presence;
    ASSERT_EQ(ReadMic(TaggedFile(c.tagged), loaded, presence).status, MicReadStatus::Loaded);
    EXPECT_EQ(loaded.settings.Text(setting::kMicrThreshold), c.threshold);
    EXPECT_EQ(loaded.settings.Text(setting::kMicrAmpScale), c.amp_scale);
    EXPECT_EQ(loaded.SWF, c.swf);
    EXPECT_EQ(loaded.settings.Text(setting::kModemInit), c.modem_init);
    EXPECT_EQ(presence.Has(setting::kMicrThreshold), c.threshold_present);
    EXPECT_EQ(presence.Has(setting::kMicrAmpScale), c.amp_present);
    EXPECT_EQ(presence.Has(SettingPresence::kSwf), c.swf_present);
    EXPECT_EQ(presence.Has(setting::kModemInit), c.modem_present);
    ReaderConfiguration reloaded;
    SettingPresence reloaded_presence;
    // Every case must also survive a second write and read with the same values and flags.
    ASSERT_EQ(ReadMic(WriteMic(loaded), reloaded, reloaded_presence).status, MicReadStatus::Loaded);
    EXPECT_TRUE(reloaded == loaded);
    EXPECT_TRUE(reloaded_presence == presence);
  }
}

TEST(MicFormat, DnsSourcePresenceFollowsItsOwnByteLikeEverySource) {
  // A source's flag depends only on whether its own byte is kNotPresentSource, never on the DNS 2
  // text beside it, while the DNS 2 flag follows IsNotPresentText of its text.
  const std::tuple<std::string, std::uint8_t, bool> cases[] = {
      {"1.2.3.4", kNotPresentSource, false},  // the reader lacks DNS Source, not DNS 2
      {kNotPresentText, 0, true},             // the reader lacks DNS 2, not DNS Source
      {"", 1, true},
      {kNotPresentText, kNotPresentSource, false},
  };
  for (const auto& [dns2, source, present] : cases) {
    ReaderConfiguration c = FilledConfiguration(MicrType::PictavoRs232);
    c.settings.SetText(setting::kDns2Address, dns2);
    c.settings.SetSource(setting::kDnsSource, source);
    ReaderConfiguration loaded;
    SettingPresence presence;
    ASSERT_EQ(ReadMic(WriteMic(c), loaded, presence).status, MicReadStatus::Loaded);
    EXPECT_EQ(presence.Has(setting::kDnsSource), present) << dns2 << " " << int(source);
    EXPECT_EQ(presence.Has(setting::kDns2Address), !IsNotPresentText(dns2));
  }
}

TEST(MicFormat, OtherHeaderOrVersionIsRecognisedWithoutTouchingTheConfiguration) {
  const ReaderConfiguration original = FilledConfiguration(MicrType::Rs232Fullset);
  // A header one letter off, or an empty one, is NotADocument; versions 0 and 9 and the largest
  // 32-bit value are BadVersion.
  const std::pair<std::vector<std::uint8_t>, MicReadStatus> cases[] = {
      {MicBytes().Text("Ovitra Documenx").Dword(1).bytes, MicReadStatus::NotADocument},
      {MicBytes().Text("").bytes, MicReadStatus::NotADocument},
      {MicBytes().Text("Ovitra Document").Dword(0).bytes, MicReadStatus::BadVersion},
      {MicBytes().Text("Ovitra Document").Dword(9).bytes, MicReadStatus::BadVersion},
      {MicBytes().Text("Ovitra Document").Dword(0xFFFFFFFF).bytes, MicReadStatus::BadVersion},
  };
  for (const auto& [bytes, status] : cases) {
    ReaderConfiguration loaded = original;
    SettingPresence presence;
    presence.Set(3, true);
    // These files end right after the version, so the status is settled before any field is read.
    EXPECT_EQ(ReadMic(bytes, loaded, presence).status, status);
    EXPECT_EQ(loaded, original);
    EXPECT_TRUE(presence.Has(3));
  }
}

TEST(MicFormat, DamagedFilesAreRefusedWithTheProblemAndChangeNothing) {
  const ReaderConfiguration good = FilledConfiguration(MicrType::PictavoRs232);
  // With an empty tessel string the MICR type is byte 21; SWA, SWB, SWC, HW, FC and the
  // download option put the field count at byte 64.
  ReaderConfiguration start = good;
  start.tessel.clear();
  const std::size_t type_at = 21;
  // 21 for the type byte's position, plus 1 for that byte, plus 4 × 9 for SWA, SWB, SWC and HW (a
  // length byte and eight characters each), plus 5 for "7700", plus 1 for the download option,
  // gives 64.
  const std::size_t count_at = type_at + 1 + 4 * 9 + 5 + 1;
  // These checks pin both offsets to the bytes written for start before the cases overwrite single
  // bytes there.
  ASSERT_EQ(WriteMic(start)[type_at], 6);
  ASSERT_EQ(WriteMic(start)[count_at], 3);
  auto start_with = [&](std::size_t at, std::uint8_t value) {
    std::vector<std::uint8_t> bytes = WriteMic(start);
    bytes.at(at) = value;
    return bytes;
  };
  // Takes a pointer to one of the switch text members, so each row can put a bad text into a
  // different register.
  auto with_register = [&](std::string ReaderConfiguration::*reg, std::string text) {
    ReaderConfiguration c = good;
    c.*reg = std::move(text);
    return WriteMic(c);
  };
  // From the top: no bytes at all; a header with no version; an FF prefix with a 16-bit length of
  // 500 that runs past the end; a 32-bit length of 0xFFFFFFFF; a wide text that promises 4
  // characters but holds one; and a wide marker followed by another wide marker. The design case
  // reports designs counted from 1.
  const std::pair<std::vector<std::uint8_t>, std::string_view> cases[] = {
      {{}, "header"},
      {MicBytes().Text("Ovitra Document").bytes, "version"},
      {MicBytes().Text("Ovitra Document").Dword(1).Byte(0xFF).Word(500).bytes, "tessel string"},
      {MicBytes().Text("Ovitra Document").Dword(1).Byte(0xFF).Word(0xFFFF).Dword(0xFFFFFFFF).bytes, "tessel string"},
      {MicBytes().Text("Ovitra Document").Dword(1).Byte(0xFF).Word(0xFFFE).Byte(4).Word('a').bytes, "tessel string"},
      {MicBytes().Text("Ovitra Document").Dword(1).Byte(0xFF).Word(0xFFFE).Byte(0xFF).Word(0xFFFE).bytes, "malformed"},
      {start_with(type_at, 8), "MICR type is 8"},
      {start_with(count_at, 0), "field count is 0"},
      {start_with(count_at, 11), "field count is 11"},
      {start_with(count_at + 1, 9), "field design 1 has the field type 9"},
      {TaggedFile({"1 20", "2 5"}, false), "tagged setting"},
      // A switch text is empty or eight 0s and 1s; any other is refused by name, never changed.
      {with_register(&ReaderConfiguration::SWC, "00000+00"), "the SWC text \"00000+00\""},
      {with_register(&ReaderConfiguration::SWA, "0000000"), "the SWA text"},
      {with_register(&ReaderConfiguration::HW, "000000001"), "the HW text"},
      {with_register(&ReaderConfiguration::SWD, " 0000000"), "the SWD text"},
      {with_register(&ReaderConfiguration::SWI, "0000000O"), "the SWI text"},
      {with_register(&ReaderConfiguration::SWF, "0000000x"), "the SWF text"},
  };
  for (const auto& [bytes, named] : cases) {
    SCOPED_TRACE(named);
    ReaderConfiguration loaded = good;
    SettingPresence presence;
    presence.Set(5, true);
    const MicReadResult result = ReadMic(bytes, loaded, presence);
    EXPECT_EQ(result.status, MicReadStatus::Damaged);
    // The problem text names the part that failed, and neither the configuration nor the flag set
    // beforehand changes.
    EXPECT_NE(result.problem.find(named), std::string::npos) << result.problem;
    EXPECT_EQ(loaded, good);
    EXPECT_TRUE(presence.Has(5));
  }
}

TEST(MicFormat, EveryTruncationOrByteFlipOfAFileIsHandled) {
  ReaderConfiguration c = FilledConfiguration(MicrType::PictavoRs232);
  // The 300-character snippet puts a 16-bit length prefix in the file, so truncations also cut
  // inside that form.
  c.settings.SetText(setting::kSnippet0, std::string(300, 's'));
  const std::vector<std::uint8_t> whole = WriteMic(c);
  // Every proper prefix, from zero bytes up to one short of the whole file, must be Damaged with a
  // problem text and leave the default configuration untouched.
  for (std::size_t length = 0; length < whole.size(); ++length) {
    // A copy of exactly `length` bytes, so that the sanitizer sees any read beyond it.
    const std::vector<std::uint8_t> part(whole.begin(), whole.begin() + static_cast<long>(length));
    ReaderConfiguration loaded;
    SettingPresence presence;
    const MicReadResult result = ReadMic(part, loaded, presence);
    ASSERT_EQ(result.status, MicReadStatus::Damaged) << length;
    ASSERT_FALSE(result.problem.empty());
    ASSERT_EQ(loaded, ReaderConfiguration{});
  }
  // A fixed seed makes every run use the same 3000 inputs, so a failure can be reproduced.
  std::mt19937 random(2718);
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::uint8_t> bytes = whole;
    // Rounds replace 1 to 4 bytes in turn, then cut the file to a random length that may be the
    // whole file.
    for (int flips = 1 + round % 4; flips > 0; --flips) {
      bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
    }
    bytes.resize(random() % (bytes.size() + 1));
    ReaderConfiguration loaded;
    SettingPresence presence;
    const MicReadResult result = ReadMic(bytes, loaded, presence);
    // A changed byte may still leave a file that loads, so only results other than Loaded are
    // checked, and those must leave the configuration as it was.
    if (result.status != MicReadStatus::Loaded) {
      ASSERT_EQ(loaded, ReaderConfiguration{});
    }
  }
}

}  // namespace
}  // namespace ovitra
