// ovitra-cli options, set, export, import and diff on documents, run as the built program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "ovitra/config/extended_settings.h"
#include "ovitra/document/configuration_document.h"
#include "ovitra/document/json.h"
#include "ovitra/document/mic_format.h"
#include "tests/document/mic_test_files.h"
#include "tests/support/program_run.h"
#include "tests/support/scripted_prompter.h"

namespace ovitra {
namespace {

namespace fs = std::filesystem;
using testing::ProgramRun;

// Each test gets a fresh folder under the system temp directory; TearDown removes it with
// everything in it, and File builds paths inside it.
class OptionCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX in place in the buffer, so after the call pattern holds the name
    // of the folder it made; a null return fails SetUp.
    std::string pattern = (fs::temp_directory_path() / "ovitra-options-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  static ProgramRun Cli(const std::vector<std::string>& args) {
    return testing::RunProgram(testing::BuiltProgram("ovitra/cli/ovitra-cli"), args);
  }
  std::string File(const std::string& name) const { return (folder_ / name).string(); }

  // A document of a type with its defaults, as `new` makes it, with a change made first.
  std::string Document(const std::string& name, MicrType type,
                       const std::function<void(ReaderConfiguration&)>& change = {}) {
    // Builds the document as new does, applies the defaults of the type, sets the type, then
    // applies the change last so it can override any default. A failed save is flagged, but the
    // path is still returned.
    ConfigurationDocument document;
    ResetAsNewDocument(document);
    SettingPresence presence;
    ApplyTypeDefaults(document.configuration, type, presence);
    document.configuration.micr_type = type;
    // An empty std::function is skipped, so callers with nothing to change pass {}.
    if (change) change(document.configuration);
    testing::ScriptedPrompter prompter;
    EXPECT_TRUE(SaveDocument(File(name), document, prompter));
    return File(name);
  }

  // Reads the whole file in binary mode so byte-for-byte comparisons see every byte unchanged.
  static std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // A load that does not end in LoadOutcome::Loaded is reported, but the configuration is still
  // returned, so the checks that follow run on whatever was read.
  static ReaderConfiguration Load(const std::string& path) {
    ConfigurationDocument document;
    ResetAsNewDocument(document);
    SettingPresence presence;
    MicrType type = MicrType::None;
    std::uint8_t interface_type = 0;
    testing::ScriptedPrompter prompter;
    EXPECT_EQ(LoadDocument(path, document, presence, {type, interface_type}, prompter).outcome, LoadOutcome::Loaded);
    return document.configuration;
  }

  // On a parse failure the position and the whole text go into the failure message, and a default
  // json::Value is returned so the caller can go on.
  static json::Value Json(const std::string& text) {
    json::ParseError error;
    const auto value = json::Parse(text, error);
    EXPECT_TRUE(value) << error.message << " at " << error.line << ":" << error.column << "\n" << text;
    return value.value_or(json::Value());
  }

  fs::path folder_;
};

// The registers and texts a case checks, by name.
using Expected = std::map<std::string, std::string>;

// Looks the name up in a fixed table of field pointers. An unknown name yields a text that matches
// no expected value, so a misspelt name in a case fails instead of passing quietly.
std::string Held(const ReaderConfiguration& c, const std::string& name) {
  const std::pair<std::string_view, const std::string*> fields[] = {
      {"SWA", &c.SWA}, {"SWB", &c.SWB}, {"SWC", &c.SWC}, {"HW", &c.HW},   {"SWD", &c.SWD},
      {"SWE", &c.SWE}, {"SWF", &c.SWF}, {"SWI", &c.SWI}, {"FC", &c.FC}, {"tessel", &c.tessel}};
  for (const auto& [field, text] : fields) {
    if (field == name) return *text;
  }
  return "(no field " + name + ")";
}

TEST_F(OptionCommands, SetPacksOptionsAsTheConfigureDialogsDoOrRefusesAndLeavesTheFileAlone) {
  const auto usb_swb_bit7 = [](ReaderConfiguration& c) { c.SWB = "10100010"; };
  const struct {
    std::string what;
    MicrType type;
    std::function<void(ReaderConfiguration&)> change;
    std::vector<std::string> assignments;
    Expected expected;      // when accepted
    std::string refusal;    // when refused: a part of the message
  } cases[] = {
      {"a value list", MicrType::Rs232Fullset, {}, {"baud=19200"}, {{"SWA", "00000111"}}, ""},
      {"the type 6 baud list", MicrType::PictavoRs232, {}, {"baud=115200"}, {{"SWA", "00100010"}}, ""},
      {"a baud only type 6 has", MicrType::Rs232Fullset, {}, {"baud=115200"}, {},
       "baud: \"115200\" is not a value of this option; it takes \"57600\", \"300\""},
      {"a flag", MicrType::Rs232Fullset, {}, {"track-1=on", "emf-detect=off"}, {{"HW", "00010010"}}, ""},
      {"a flag given as yes", MicrType::Rs232Fullset, {}, {"track-1=yes"}, {}, "it takes \"on\" or \"off\""},
      {"a multi-bit field spread over bits 6, 4 and 3", MicrType::Rs232Fullset, {}, {"data-stop-parity=7, 2, Odd"},
       {{"SWA", "01011110"}}, ""},
      {"a type-dependent option", MicrType::Rs232Subset, {}, {"track-1=on"}, {},
       "track-1 is not an option of MICR type 2 (RS232 (Subset))"},
      {"the Y option of type 7", MicrType::UsbKbWedge, {}, {"y-option=on"}, {}, "y-option is not an option of MICR type 7"},
      {"the USB KB rule clears SWB bit 7", MicrType::UsbKbWedge, usb_swb_bit7, {"cr=off"}, {{"SWB", "00100000"}}, ""},
      {"the comm mode that type 7 does not show", MicrType::UsbKbWedge, {}, {"comm-mode=None"}, {},
       "comm-mode is not an option of MICR type 7"},
      {"a fixed comm mode", MicrType::Rs232Fullset, {}, {"comm-mode=1 - Data <CR>"}, {{"SWB", "10100000"}}, ""},
      {"framing under a fixed comm mode", MicrType::Rs232Fullset, {}, {"comm-mode=6 - <STX> Data <ETX>", "cr=on"}, {},
       "cr is fixed by comm-mode"},
      {"the keypad without the NCR keyboard", MicrType::WedgeFullset, {}, {"keypad=Telephone"}, {},
       "keypad can be chosen only with keyboard=NCR"},
      {"radios by their labels", MicrType::WedgeFullset, {}, {"keyboard=NCR", "keypad=Telephone"},
       {{"SWA", "00100010"}}, ""},
      {"the 7700 rule", MicrType::Rs232Fullset, {}, {"tessel=007 008"}, {},
       "tessel: a tessel works only with a format code beginning with 77, and the format code is 0000; add "
       "format-code=7700"},
      {"a tessel with its format code", MicrType::Rs232Fullset, {}, {"tessel=007 008", "format-code=77"},
       {{"FC", "7700"}, {"tessel", "007008"}}, ""},
      {"a tessel that does not compile", MicrType::Rs232Fullset, {}, {"tessel=999", "format-code=7700"}, {},
       "Bad format syntax in byte 1"},
      {"the format code completed", MicrType::Rs232Fullset, {}, {"format-code=5"}, {{"FC", "0500"}}, ""},
      {"a bad format code", MicrType::Rs232Fullset, {}, {"format-code=1232"}, {}, "format-code: \"1232\" is not a format code"},
      {"an IP address", MicrType::PictavoRs232, {}, {"micr-ip-address-fixed=192.168.1.10"}, {{"SWA", "00100000"}}, ""},
      {"an IP address with leading zeros", MicrType::PictavoRs232, {}, {"micr-ip-address-fixed=192.168.001.010"}, {},
       "micr-ip-address-fixed: \"192.168.001.010\" is not an IPv4 address"},
      {"a snippet of 45 characters", MicrType::PictavoRs232, {}, {"snippet-3=" + std::string(45, 'x')}, {}, ""},
      {"a too-long snippet", MicrType::PictavoRs232, {}, {"snippet-3=" + std::string(46, 'x')}, {},
       "is 46 characters long; it takes a text of at most 45 characters"},
      {"an image option", MicrType::PictavoRs232, {}, {"dpi=300", "image-type=256 Level Grayscale"},
       {{"SWI", "11100011"}}, ""},
      {"a number out of range", MicrType::PictavoRs232, {}, {"max-length=1801"}, {}, "a whole number from 0 to 1800"},
      {"an unknown name", MicrType::Rs232Fullset, {}, {"colour=red"}, {}, "there is no option \"colour\""},
  };
  // Every case rewrites case.mic from the defaults of its own type plus its change, so no case
  // sees what an earlier one set.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Document("case.mic", c.type, c.change);
    // Kept so a refused set can be shown to leave the file byte-for-byte as it was.
    const std::string before = Bytes(path);
    std::vector<std::string> args = {"set", path};
    args.insert(args.end(), c.assignments.begin(), c.assignments.end());
    const ProgramRun run = Cli(args);
    // A non-empty refusal picks the refusal path: exit code 1, the expected part of the message,
    // "Nothing was written." and unchanged bytes.
    if (!c.refusal.empty()) {
      EXPECT_EQ(run.exit_code, 1) << run.err;
      EXPECT_NE(run.err.find(c.refusal), std::string::npos) << run.err;
      EXPECT_NE(run.err.find("Nothing was written."), std::string::npos) << run.err;
      EXPECT_EQ(Bytes(path), before);
      continue;
    }
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const ReaderConfiguration after = Load(path);
    // Only the registers the case names are checked; a case with an empty map, such as the
    // 45-character snippet, passes on the exit code alone.
    for (const auto& [name, wanted] : c.expected) EXPECT_EQ(Held(after, name), wanted) << name;
  }
}

TEST_F(OptionCommands, OptionsListsNameValueLinesThatSetTakesBack) {
  const std::string path = Document("one.mic", MicrType::Rs232Fullset);
  const ProgramRun listed = Cli({"options", path});
  ASSERT_EQ(listed.exit_code, 0) << listed.err;
  // The trailing space in each pattern keeps "baud=9600" from matching a longer value such as
  // "baud=96000".
  EXPECT_NE(listed.out.find("baud=9600 "), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("data-stop-parity=8, 1, None "), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("track-1=off "), std::string::npos) << listed.out;
  EXPECT_EQ(listed.out.find("keypad="), std::string::npos) << "type 1 has no wedge options";
  EXPECT_EQ(listed.out.find("aux-baud="), std::string::npos) << "type 1 has no More Options";

  // Every value listed is one that set accepts, and setting them all changes nothing.
  std::vector<std::string> args = {"set", path};
  std::istringstream lines(listed.out);
  for (std::string line; std::getline(lines, line);) {
    // A line without "  #" gives npos, and substr then keeps the whole line.
    const auto comment = line.find("  #");
    std::string assignment = line.substr(0, comment);
    while (!assignment.empty() && assignment.back() == ' ') assignment.pop_back();
    args.push_back(assignment);
  }
  const std::string before = Bytes(path);
  // Feeding every listed name=value pair back to set must leave the file identical, so each listed
  // value is one set accepts and maps back to the same bits.
  const ProgramRun set = Cli(args);
  ASSERT_EQ(set.exit_code, 0) << set.err;
  EXPECT_EQ(Bytes(path), before);
}

TEST_F(OptionCommands, PasswordsAreMaskedUnlessSecretsAreAskedFor) {
  const std::string path = Document("six.mic", MicrType::PictavoRs232, [](ReaderConfiguration& c) {
    c.settings.SetText(setting::kFtpPasswordFixed, "hunter2");
    c.settings.SetText(setting::kUserPassword, "swordfish");
  });
  // Both commands are checked in plain and --json form: masked output must hold neither password
  // but must hold the mask.
  for (const std::string command : {"options", "show"}) {
    SCOPED_TRACE(command);
    for (const bool json : {false, true}) {
      std::vector<std::string> args = {command, path};
      if (json) args.push_back("--json");
      const ProgramRun masked = Cli(args);
      ASSERT_EQ(masked.exit_code, 0) << masked.err;
      EXPECT_EQ(masked.out.find("hunter2"), std::string::npos) << masked.out;
      EXPECT_EQ(masked.out.find("swordfish"), std::string::npos) << masked.out;
      EXPECT_NE(masked.out.find("*******"), std::string::npos) << masked.out;
      // Added to the same arguments, so the --json run also checks the unmasked JSON form.
      args.push_back("--show-secrets");
      const ProgramRun shown = Cli(args);
      EXPECT_NE(shown.out.find("hunter2"), std::string::npos) << shown.out;
      EXPECT_NE(shown.out.find("swordfish"), std::string::npos) << shown.out;
    }
  }
}

// Writes a .mic file of an older version (2 to 7) of a type 6 configuration by hand.
std::vector<std::uint8_t> OlderVersionFile(std::uint32_t version, const ReaderConfiguration& c) {
  testing::MicBytes bytes;
  // Each later version only appends blocks after those of the earlier versions, so a file of
  // version n holds every block whose check is at most n.
  bytes.Start(version, c);
  const ExtendedSettingValues& s = c.settings;
  namespace n = setting;
  bytes.Text(c.SWD).Text(c.SWE);
  if (version >= 3) {
    // Steps by two from kMicrIpAddressFixed to kFtpPasswordFixed, writing the source byte stored
    // at fixed + 1 before the text at fixed.
    for (int fixed = n::kMicrIpAddressFixed; fixed <= n::kFtpPasswordFixed; fixed += 2)
      bytes.Byte(s.Source(fixed + 1)).Text(s.Text(fixed));
  }
  if (version >= 4) bytes.Text(s.Text(n::kFileName));
  if (version >= 5) bytes.Text(c.SWI);
  if (version >= 6) {
    bytes.Text(s.Text(n::kPhoneNumber)).Text(s.Text(n::kUserId)).Text(s.Text(n::kUserPassword));
    bytes.Text(s.Text(n::kDns1Address)).Text(s.Text(n::kDns2Address)).Byte(s.Source(n::kDnsSource));
    // Writes the kSnippetCount snippet texts, numbered upward from kSnippet0.
    for (int i = 0; i < n::kSnippetCount; ++i) bytes.Text(s.Text(n::kSnippet0 + i));
  }
  if (version >= 7) {
    for (const int number : {n::kMinLength, n::kMinHeight, n::kMaxLength, n::kMaxHeight, n::kFtpFileDir})
      bytes.Text(s.Text(number));
  }
  return bytes.bytes;
}

TEST_F(OptionCommands, ExportAndImportGiveBackTheDocumentByteForByte) {
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
  // One file for each type, filled by FilledConfiguration and written with WriteMic.
  for (int type = 0; type < static_cast<int>(kMicrTypeCount); ++type) {
    files.emplace_back("type " + std::to_string(type),
                       WriteMic(testing::FilledConfiguration(static_cast<MicrType>(type))));
  }
  {
    // Empties SWF and SWI and puts the not-present source and text values into some settings, so
    // the round trip must carry those markers through as well.
    ReaderConfiguration absent = testing::FilledConfiguration(MicrType::PictavoRs232);
    absent.SWF.clear();
    absent.SWI.clear();
    absent.settings.SetSource(setting::kMicrIpMaskSource, kNotPresentSource);
    absent.settings.SetText(setting::kMicrIpMaskFixed, kNotPresentText);
    absent.settings.SetText(setting::kSnippet0 + 7, kNotPresentText);
    absent.settings.SetText(setting::kModemInit, kNotPresentText);
    files.emplace_back("not-present markers", WriteMic(absent));
  }
  {
    ReaderConfiguration long_texts = testing::FilledConfiguration(MicrType::PictavoRs232);
    std::string all_bytes;  // every byte but the marker, and a 255-character text
    // b runs from 1 to 255, giving a 255-character text with no zero byte; byte 4 is written as
    // 'x' instead.
    for (int b = 1; b < 256; ++b) all_bytes += static_cast<char>(b == 4 ? 'x' : b);
    long_texts.settings.SetText(setting::kSnippet0, all_bytes);
    long_texts.settings.SetText(setting::kFileName, std::string(255, 'f'));
    // 255 * 3 = 765 characters of tessel text.
    long_texts.tessel = std::string(255 * 3, '7');
    // Bytes above 127 check that export and import keep non-ASCII prefix bytes.
    long_texts.field_designs[9].prefix = "\x80\x81\xff";
    long_texts.download_option = 7;
    files.emplace_back("255-character texts and every byte", WriteMic(long_texts));
  }
  const ReaderConfiguration older = testing::FilledConfiguration(MicrType::PictavoRs232);
  for (std::uint32_t version = 2; version <= 7; ++version) {
    // Older files are written by hand because WriteMic writes only the current version.
    files.emplace_back("version " + std::to_string(version), OlderVersionFile(version, older));
  }

  for (const auto& [what, bytes] : files) {
    SCOPED_TRACE(what);
    const std::string mic = File("in.mic");
    std::ofstream(mic, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
    // What the program itself would save after opening the file: the same bytes for
    // the versions it writes.
    ReaderConfiguration loaded = Load(mic);
    const std::vector<std::uint8_t> saved = WriteMic(loaded);
    // WriteMic writes the current version, so a loaded older file must come out different; all
    // other files must come out exactly as they went in.
    if (what.starts_with("version")) {
      EXPECT_NE(saved, bytes);
    } else {
      EXPECT_EQ(saved, bytes);
    }

    // Export then import must give saved and not the input bytes, so an older file is expected
    // back in the current version.
    const ProgramRun exported = Cli({"export", mic, "-o", File("out.json")});
    ASSERT_EQ(exported.exit_code, 0) << exported.err;
    // The exported JSON must carry schema_version 1.
    EXPECT_EQ(Json(Bytes(File("out.json"))).Find("schema_version")->AsNumber(), 1);
    const ProgramRun imported = Cli({"import", File("out.json"), "-o", File("back.mic")});
    ASSERT_EQ(imported.exit_code, 0) << imported.err;
    const std::string back = Bytes(File("back.mic"));
    EXPECT_EQ(std::vector<std::uint8_t>(back.begin(), back.end()), saved);
  }
}

TEST_F(OptionCommands, ImportNamesTheKeyAtFaultAndWritesNothing) {
  const std::string mic = Document("six.mic", MicrType::PictavoRs232);
  const ProgramRun exported = Cli({"export", mic});
  ASSERT_EQ(exported.exit_code, 0) << exported.err;
  // Export without -o writes the JSON to stdout, and that text is the base every broken case
  // starts from.
  const std::string good = exported.out;
  // Replaces only the first match; a missing from text is flagged so a changed export format shows
  // up here.
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
  };
  const std::pair<std::string, std::string> cases[] = {
      {good.substr(0, good.size() / 2), "is not valid JSON at line"},
      {replaced("\"micr_type\": 6", "\"micr_type\": 9"), "micr_type must be a whole number from 0 to 7, not 9"},
      {replaced("\"micr_type\": 6", "\"micr_tipe\": 6"), "micr_type is missing"},
      {replaced("\"field_count\": 1", "\"field_count\": 1, \"colour\": 1"), "colour is not a key of this form"},
      {replaced("\"SWA\": \"00100000\"", "\"SWA\": \"0010\""), "registers.SWA must be eight 0/1 digits or empty"},
      {replaced("\"micr-ip-address-source\": \"DHCP\"", "\"micr-ip-address-source\": 300"),
       "settings.micr-ip-address-source takes \"DHCP\", \"Fixed\", null (not present), or a byte value 0 to 255"},
      {replaced("\"micr-threshold\": \"15\"", "\"micr-threshold\": \"1 5\""),
       "settings.micr-threshold must be a non-empty text without white space of at most 199 characters"},
      {replaced("\"micr-threshold\": \"15\"", "\"micr-threshold\": \"\""),
       "settings.micr-threshold must be a non-empty text"},
      {replaced("\"fill_direction\": \"Left\"", "\"fill_direction\": \"Up\""),
       "field_designs[0].fill_direction takes \"Left\" or \"Right\""},
      {replaced("\"schema_version\": 1", "\"schema_version\": 2"), "schema_version must be a whole number from 1 to 1"},
  };
  // The file is truncated each time, so a shorter case does not keep the tail of a longer one.
  for (const auto& [text, problem] : cases) {
    SCOPED_TRACE(problem);
    std::ofstream(File("bad.json"), std::ios::binary | std::ios::trunc) << text;
    const ProgramRun run = Cli({"import", File("bad.json"), "-o", File("out.mic")});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find(problem), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("no document was written"), std::string::npos) << run.err;
    // No case may create out.mic, so if one case wrongly writes it, every later case fails this
    // check as well.
    EXPECT_FALSE(fs::exists(File("out.mic")));
  }
}

// diff exits 0 with no output when the documents match, 1 when they differ, and 2 on a missing
// file or a missing argument.
TEST_F(OptionCommands, DiffListsTheOptionsThatDifferAndExitsByTheOutcome) {
  const std::string a = Document("a.mic", MicrType::Rs232Fullset);
  const std::string b = Document("b.mic", MicrType::Rs232Fullset, [](ReaderConfiguration& c) {
    c.SWA = "10000111";  // intercharacter delay, 19200
    // Bits with no option to show them must still appear, as a raw register line with the old and
    // new bits.
    c.SWC = "11000000";  // bits 7 and 6 are kept on type 1: no option shows them
  });
  const ProgramRun same = Cli({"diff", a, a});
  EXPECT_EQ(same.exit_code, 0) << same.err;
  EXPECT_EQ(same.out, "");

  const ProgramRun differ = Cli({"diff", a, b});
  EXPECT_EQ(differ.exit_code, 1) << differ.err;
  // The single SWA change shows up as two options, baud and intercharacter-delay, each written as
  // "name: old -> new".
  EXPECT_EQ(differ.out,
            "baud: 9600 -> 19200\n"
            "intercharacter-delay: off -> on\n"
            "SWC: 00000000 -> 11000000\n");

  const ProgramRun json = Cli({"diff", a, b, "--json"});
  EXPECT_EQ(json.exit_code, 1);
  const json::Value report = Json(json.out);
  EXPECT_EQ(report.Find("kind")->AsString(), "diff");
  EXPECT_FALSE(report.Find("same")->AsBool());
  ASSERT_EQ(report.Find("differences")->AsArray().size(), 3u);
  // The first difference is baud, in the same order as in the plain output.
  EXPECT_EQ(report.Find("differences")->AsArray()[0].Find("new")->AsString(), "19200");

  const ProgramRun missing = Cli({"diff", a, File("none.mic")});
  EXPECT_EQ(missing.exit_code, 2) << missing.err;
  // One document alone is a usage error, exit code 2, the same as a missing file.
  const ProgramRun usage = Cli({"diff", a});
  EXPECT_EQ(usage.exit_code, 2) << usage.err;
}

}  // namespace
}  // namespace ovitra
