/*
 * Exercises the document layer between the application and the .mic format: resetting a document
 * for a new file, saving it, loading it back with its effect on the application's MICR type and
 * interface, and the copy-out and copy-back steps of the configure dialog. The DocumentFiles
 * fixture gives each test a fresh temporary folder for real file writes, and a ScriptedPrompter
 * whose recorded texts show which messages the user would see. LoadDocument takes the document, a
 * SettingPresence and the application's type and interface by reference, so each test checks both
 * what changed and what was left alone.
 */
#include "ovitra/document/configuration_document.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "ovitra/link/tessel_app.h"
#include "ovitra/document/mic_format.h"
#include "tests/document/mic_test_files.h"
#include "tests/support/scripted_prompter.h"

namespace ovitra {
namespace {

namespace fs = std::filesystem;
using testing::FilledConfiguration;
using testing::ScriptedPrompter;

// Each test gets its own folder, created in SetUp and removed with all its contents in TearDown,
// so files from one test never reach another.
class DocumentFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "ovitra-document-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place and creates the folder, which is why the
    // string's own buffer is passed; a null result stops the test before any file work.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Creates or replaces the named file inside the test folder and returns its path, so the result
  // can go straight into a load call.
  fs::path Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(folder_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return folder_ / name;
  }
  static std::vector<std::uint8_t> Read(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }
  // A document as the application holds it after start-up.
  static ConfigurationDocument StartedDocument() {
    ConfigurationDocument document;
    // The first reset after construction is the start-up one, so a later reset in a test behaves
    // as a New command does.
    ResetAsNewDocument(document);
    return document;
  }

  fs::path folder_;
  ScriptedPrompter prompter_;
};

TEST(NewDocument, OpensTheConfigureDialogEveryTimeButAtStartUpAndKeepsTheOrderTexts) {
  ConfigurationDocument document;
  // The first reset reports false, meaning no configure dialog at start-up; every later reset
  // reports true.
  EXPECT_FALSE(ResetAsNewDocument(document));
  document.configuration = FilledConfiguration(MicrType::PictavoRs232);
  document.printing_checks = true;
  document.modified = true;
  document.order_number = "A17";
  document.order_revision = "3";
  // A later reset clears the configuration, the printing flag and the modified flag, yet leaves
  // the order number and revision as they were.
  EXPECT_TRUE(ResetAsNewDocument(document));
  EXPECT_EQ(document.configuration, ReaderConfiguration{});
  EXPECT_FALSE(document.printing_checks);
  EXPECT_FALSE(document.modified);
  EXPECT_EQ(document.order_number, "A17");
  EXPECT_EQ(document.order_revision, "3");
}

TEST_F(DocumentFiles, SavedDocumentLoadsBackAndTheLinkFollowsItsType) {
  // After loading, the application's type becomes the file's, and the interface moves to
  // kInterfaceRs232 for the RS-232 rows, kInterfaceWedge for the wedge rows and kInterfaceUsbKb
  // for UsbKbWedge, whatever it was before.
  const std::tuple<MicrType, std::uint8_t, std::uint8_t> cases[] = {
      // type, interface before the load, interface after it
      {MicrType::None, kInterfaceUsbKb, kInterfaceUsbKb},
      {MicrType::Rs232Fullset, kInterfaceWedge, kInterfaceRs232},
      {MicrType::Rs232Subset, kInterfaceUsbKb, kInterfaceRs232},
      {MicrType::KestivRs232, kInterfaceWedge, kInterfaceRs232},
      {MicrType::WedgeFullset, kInterfaceRs232, kInterfaceWedge},
      {MicrType::WedgeSubset, kInterfaceUsbKb, kInterfaceWedge},
      {MicrType::PictavoRs232, kInterfaceWedge, kInterfaceRs232},
      {MicrType::UsbKbWedge, kInterfaceRs232, kInterfaceUsbKb},
  };
  for (const auto& [type, interface_before, interface_after] : cases) {
    SCOPED_TRACE(static_cast<int>(type));
    ConfigurationDocument saved = StartedDocument();
    saved.configuration = FilledConfiguration(type);
    saved.modified = true;
    const fs::path path = folder_ / "saved.mic";
    ASSERT_TRUE(SaveDocument(path, saved, prompter_));
    // A successful save clears the modified flag.
    EXPECT_FALSE(saved.modified);

    ConfigurationDocument opened = StartedDocument();
    // Set first so the check below shows that loading clears it.
    opened.printing_checks = true;
    SettingPresence presence;
    // Starts at a type unlike most rows, so the assignment through the reference can be seen.
    MicrType app_type = MicrType::Rs232Subset;
    std::uint8_t app_interface = interface_before;
    const LoadResult result = LoadDocument(path, opened, presence, {app_type, app_interface}, prompter_);
    EXPECT_EQ(result.outcome, LoadOutcome::Loaded);
    EXPECT_TRUE(result.open_configure);
    // A loaded document records "File" as its last source.
    EXPECT_EQ(opened.configuration.last_source, "File");
    EXPECT_EQ(opened.configuration.micr_type, type);
    EXPECT_FALSE(opened.printing_checks);
    EXPECT_EQ(app_type, type);
    EXPECT_EQ(app_interface, interface_after);
    // Only the PictavoRs232 row marks SWD as present; the other types are saved in the version 1
    // form, which holds no SWD.
    EXPECT_EQ(presence.Has(SettingPresence::kSwd), type == MicrType::PictavoRs232);
  }
  // No save or load in any row shows a message.
  EXPECT_TRUE(prompter_.Messages().empty());
}

TEST_F(DocumentFiles, OtherHeaderOrVersionWarnsAndLeavesTheDefaults) {
  // A wrong header text and an out-of-range version give different warnings, but both reset the
  // configuration to defaults and still ask for the configure dialog.
  const std::pair<std::vector<std::uint8_t>, std::string> cases[] = {
      {testing::MicBytes().Text("Some Other Document").Dword(1).bytes,
       "Warning!  This document is not a Ovitra document."},
      {testing::MicBytes().Text("Ovitra Document").Dword(12).bytes, "Warning!  Bad document version."},
  };
  for (const auto& [bytes, warning] : cases) {
    ConfigurationDocument document = StartedDocument();
    document.configuration = FilledConfiguration(MicrType::WedgeFullset);
    document.order_number = "77";
    SettingPresence presence;
    MicrType app_type = MicrType::WedgeFullset;
    std::uint8_t app_interface = kInterfaceWedge;
    ScriptedPrompter prompter;
    const LoadResult result =
        LoadDocument(Write("other.mic", bytes), document, presence, {app_type, app_interface}, prompter);
    EXPECT_EQ(result.outcome, LoadOutcome::ResetToDefaults);
    EXPECT_TRUE(result.open_configure);
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{warning});
    EXPECT_EQ(document.configuration, ReaderConfiguration{});
    // The order number, the application's type and its interface stay as they were, unlike after a
    // successful load.
    EXPECT_EQ(document.order_number, "77");
    EXPECT_EQ(app_type, MicrType::WedgeFullset);
    EXPECT_EQ(app_interface, kInterfaceWedge);
  }
}

TEST_F(DocumentFiles, UnreadableOrDamagedFileIsRefusedByNameAndChangesNothing) {
  std::vector<std::uint8_t> truncated = WriteMic(FilledConfiguration(MicrType::PictavoRs232));
  // Cutting 4 bytes from the end removes the closing tagged text and part of the one before it, so
  // reading fails among the tagged settings.
  truncated.resize(truncated.size() - 4);
  const std::pair<fs::path, std::string_view> cases[] = {
      {Write("short.mic", truncated), "tagged setting"},
      {folder_ / "missing.mic", "No such file"},
      {folder_, "directory"},
  };
  for (const auto& [path, problem] : cases) {
    SCOPED_TRACE(path);
    ConfigurationDocument document = StartedDocument();
    document.configuration = FilledConfiguration(MicrType::Rs232Fullset);
    document.printing_checks = true;
    const ConfigurationDocument before = document;
    SettingPresence presence;
    // A flag set beforehand must survive the failed load, as must every other input.
    presence.Set(7, true);
    MicrType app_type = MicrType::Rs232Fullset;
    std::uint8_t app_interface = kInterfaceWedge;
    ScriptedPrompter prompter;
    const LoadResult result = LoadDocument(path, document, presence, {app_type, app_interface}, prompter);
    EXPECT_EQ(result.outcome, LoadOutcome::Failed);
    EXPECT_FALSE(result.open_configure);
    ASSERT_EQ(prompter.Texts().size(), 1u);
    const std::string message = prompter.Texts()[0];
    // The message names the file in double quotes, next to the problem.
    EXPECT_NE(message.find("\"" + path.string() + "\""), std::string::npos) << message;
    EXPECT_NE(message.find(problem), std::string::npos) << message;
    EXPECT_EQ(document.configuration, before.configuration);
    EXPECT_TRUE(document.printing_checks);
    EXPECT_TRUE(presence.Has(7));
    EXPECT_EQ(app_type, MicrType::Rs232Fullset);
    EXPECT_EQ(app_interface, kInterfaceWedge);
  }
}

TEST_F(DocumentFiles, FailedSaveLeavesThePreviousFileAndNoTemporaryFile) {
  ConfigurationDocument document = StartedDocument();
  document.configuration = FilledConfiguration(MicrType::PictavoRs232);
  document.modified = true;

  // A folder in the way of the rename: the write succeeds, the replacement fails.
  const fs::path blocked = folder_ / "blocked.mic";
  fs::create_directory(blocked);
  // The file inside lets the check below show that the folder's contents survive the failed save.
  Write("blocked.mic/inside", {1, 2, 3});
  EXPECT_FALSE(SaveDocument(blocked, document, prompter_));
  ASSERT_EQ(prompter_.Texts().size(), 1u);
  EXPECT_NE(prompter_.Texts()[0].find("\"" + blocked.string() + "\""), std::string::npos);
  EXPECT_NE(prompter_.Texts()[0].find("not changed"), std::string::npos);
  // A failed save keeps the modified flag set, so the changes are still marked unsaved.
  EXPECT_TRUE(document.modified);
  EXPECT_EQ(Read(blocked / "inside"), (std::vector<std::uint8_t>{1, 2, 3}));

  // A missing parent folder makes the save fail at the write, adding a second message.
  EXPECT_FALSE(SaveDocument(folder_ / "no-such-folder" / "x.mic", document, prompter_));
  EXPECT_EQ(prompter_.Texts().size(), 2u);

  std::vector<fs::path> left;
  for (const auto& entry : fs::directory_iterator(folder_)) left.push_back(entry.path());
  // Only the blocked folder remains, so neither failure left a temporary file in the test folder.
  EXPECT_EQ(left, std::vector<fs::path>{blocked});
}

TEST_F(DocumentFiles, SaveReplacesTheFileWholeAndKeepsItsPermissions) {
  // The old file is 5000 bytes, longer than what the save writes, so an overwrite that kept the
  // old length would leave a tail; the exact match below rules that out.
  const fs::path path = Write("kept.mic", std::vector<std::uint8_t>(5000, 0xAA));
  // A distinct mode that the save must carry over to the replacement file.
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ConfigurationDocument document = StartedDocument();
  document.configuration = FilledConfiguration(MicrType::UsbKbWedge);
  ASSERT_TRUE(SaveDocument(path, document, prompter_));
  EXPECT_EQ(Read(path), WriteMic(document.configuration));
  EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(ConfigureCommand, StartsFromTheDocumentWithAFormatCode) {
  ConfigurationDocument document;
  document.printing_checks = true;
  // An empty format code becomes "0000" in both the returned copy and the document itself, while
  // the printing flag is cleared and the document stays unmodified.
  EXPECT_EQ(BeginConfigure(document).FC, "0000");
  EXPECT_EQ(document.configuration.FC, "0000");
  EXPECT_FALSE(document.printing_checks);
  EXPECT_FALSE(document.modified);
  // A format code that is already set is kept as it is.
  document.configuration.FC = "7700";
  EXPECT_EQ(BeginConfigure(document).FC, "7700");
}

TEST(ConfigureCommand, OkCopiesBackAndMarksTheDocumentModifiedOnlyWhenSomethingDiffers) {
  using Edit = void (*)(ReaderConfiguration&);
  // Each row pairs an edit on the dialog's copy with whether the document should end up modified;
  // FilledConfiguration's field count of 3 puts design 1 inside the count and design 5 beyond it,
  // and raising the count to 4 brings design 3 into range.
  const std::pair<Edit, bool> cases[] = {
      {[](ReaderConfiguration&) {}, false},
      {[](ReaderConfiguration& c) { c.tessel = "005016"; }, true},
      {[](ReaderConfiguration& c) { c.field_count = 4; }, true},
      {[](ReaderConfiguration& c) { c.field_designs[1].prefix = "036"; }, true},
      {[](ReaderConfiguration& c) { c.field_designs[5].prefix = "99"; }, false},  // above the field count
      {[](ReaderConfiguration& c) { c.micr_type = MicrType::WedgeFullset; }, true},
      {[](ReaderConfiguration& c) { c.SWI = "00000001"; }, true},
      {[](ReaderConfiguration& c) { c.download_option = kDownloadAll; }, true},
      {[](ReaderConfiguration& c) { c.last_source = "Upload"; }, true},
      {[](ReaderConfiguration& c) { c.settings.SetText(setting::kSnippet0 + 9, "x"); }, true},
      {[](ReaderConfiguration& c) { c.settings.SetSource(setting::kDnsSource, 4); }, true},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    ConfigurationDocument document;
    document.configuration = FilledConfiguration(MicrType::PictavoRs232);
    ReaderConfiguration edited = BeginConfigure(document);
    cases[i].first(edited);
    AcceptConfigure(document, edited);
    EXPECT_EQ(document.modified, cases[i].second);

    // Designs above the edited field count keep the document's values; all else is the edit.
    ReaderConfiguration expected = edited;
    // With the edited count of 3, indices 3 up to kFieldDesignCount take the values from a fresh
    // FilledConfiguration.
    for (std::size_t d = edited.field_count; d < kFieldDesignCount; ++d) {
      expected.field_designs[d] = FilledConfiguration(MicrType::PictavoRs232).field_designs[d];
    }
    EXPECT_EQ(document.configuration, expected);
  }
}

}  // namespace
}  // namespace ovitra
