// The window program against micr-sim over a pseudo-terminal, in real time: Configure,
// upload, change, download, save; then a fresh program uploads the changes again.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "ovitra/ui/control_id.h"
#include "ovitra/app/ui/main_frame.h"
#include "ovitra/app/ui/ovitra_program.h"
#include "ovitra/document/configuration_document.h"
#include "ovitra/document/ui/tessel_doc.h"
#include "tests/support/micr_sim_process.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/ui_support.h"

namespace ovitra {
namespace {

using ui::FindById;

// Clicks a button found by id inside the given window; a missing id fails and returns without
// clicking.
void Click(QWidget* dialog, int id) {
  auto* button = FindById<QPushButton>(dialog, id);
  ASSERT_NE(button, nullptr) << id;
  QTest::mouseClick(button, Qt::LeftButton);
}

// Runs a command that opens the Configure dialog once it has finished (as New does),
// and `inside` with the dialog, which `inside` closes.
void WithConfigure(const std::function<void()>& command, const std::function<void(QWidget*)>& inside) {
  testing::WithPostedModal(command, [&](QWidget* dialog) {
    // Confirms by its control id property that the modal found is the Configure dialog before
    // handing it on.
    EXPECT_EQ(dialog->property("controlId").toInt(), 140);
    inside(dialog);
  });
}

// What the program shows of the options this test changes.
struct Shown {
  QString baud;
  bool track1, send_status, cmc7;
  // Defaulted equality compares all four fields, so one EXPECT_EQ checks the whole state.
  bool operator==(const Shown&) const = default;
};

// Reads the baud text and the three boxes the test toggles, in the order of Shown's fields.
Shown ShownIn(QWidget* configure) {
  return {FindById<QComboBox>(configure, 1127)->currentText(), FindById<QCheckBox>(configure, 1097)->isChecked(),
          FindById<QCheckBox>(configure, 1107)->isChecked(), FindById<QCheckBox>(configure, 1102)->isChecked()};
}

class ConfigureEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Settings from earlier runs are cleared, and each test gets its own directory for the saved
    // file.
    testing::ClearProgramSettings();
    std::string pattern = (std::filesystem::temp_directory_path() / "ovitra-configure-e2e-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  // The program lists exactly one port, the simulated reader's, and every message goes to
  // prompter_, where the test can see it.
  std::unique_ptr<ui::OvitraProgram> StartProgram(platform::QSettingsStore& store, const std::string& port) {
    ui::ProgramParts parts;
    parts.prompter = &prompter_;
    parts.list_ports = [port] { return std::vector<platform::SerialPortInfo>{{port, "micr-sim"}}; };
    auto program = std::make_unique<ui::OvitraProgram>(store, parts);
    EXPECT_TRUE(program->Start({}, directory_));
    return program;
  }

  // Communication Setup from the Configure dialog: the simulated reader's port is the one listed.
  static void ChooseThePort(QWidget* configure) {
    testing::WithModal([&] { Click(configure, 1150); }, [](QWidget* setup) { Click(setup, 1); });
  }

  testing::ScriptedPrompter prompter_;
  std::filesystem::path directory_;
};

TEST_F(ConfigureEndToEndTest, ChangesDownloadedToTheReaderAreUploadedAgainByAFreshProgram) {
  // Type 6 shows as Pictavo RS232 once uploaded.
  testing::MicrSimProcess reader({"--type", "6"});
  ASSERT_FALSE(reader.Path().empty());
  const std::filesystem::path saved = directory_ / "pictavo.mic";
  Shown changed;
  {
    platform::QSettingsStore store;
    auto program = StartProgram(store, reader.Path());
    WithConfigure([&] { program->Frame().Command(ui::command::kFileNew)->trigger(); },
                  [&](QWidget* configure) {
                    ChooseThePort(configure);
                    // While the upload runs the window is painted and its controls are disabled.
                    bool busy_seen = false;
                    int furthest = 0;
                    QTimer watch;
                    QObject::connect(&watch, &QTimer::timeout, [&] {
                      if (FindById<QLabel>(configure, 1015)->text().isEmpty()) return;
                      busy_seen = busy_seen || !FindById<QPushButton>(configure, 1079)->isEnabled();
                      furthest = std::max(furthest, FindById<QProgressBar>(configure, 1123)->value());
                    });
                    watch.start(20);
                    Click(configure, 1079);
                    watch.stop();
                    EXPECT_TRUE(busy_seen);
                    // More than half the progress must have been seen, so the bar was painted
                    // while the upload ran.
                    EXPECT_GT(furthest, 50);
                    EXPECT_TRUE(FindById<QPushButton>(configure, 1079)->isEnabled());
                    EXPECT_EQ(FindById<QComboBox>(configure, 1132)->currentText(), QStringLiteral("Pictavo RS232"));
                    EXPECT_EQ(FindById<QLineEdit>(configure, 1138)->text(), QStringLiteral("Upload"));

                    const Shown before = ShownIn(configure);
                    EXPECT_EQ(before.baud, QStringLiteral("9600"));
                    // Sets 19200 baud and inverts each box whatever the reader held, so every
                    // change differs from the reader's starting values.
                    FindById<QComboBox>(configure, 1127)->setCurrentText(QStringLiteral("19200"));
                    for (const int id : {1097, 1107, 1102}) {
                      auto* box = FindById<QCheckBox>(configure, id);
                      box->setChecked(!box->isChecked());
                    }
                    changed = ShownIn(configure);
                    // Download writes the changes to the reader before OK closes the dialog.
                    Click(configure, 1080);
                    EXPECT_EQ(FindById<QLineEdit>(configure, 1138)->text(), QStringLiteral("Download"));
                    Click(configure, 1);
                  });
    EXPECT_TRUE(prompter_.Texts().empty()) << ::testing::PrintToString(prompter_.Texts());
    EXPECT_TRUE(program->Document().Document().modified);
    EXPECT_EQ(program->App().settings.baud_index, 6) << "the link follows the reader to 19200 baud";

    // Save As stores the document at saved, after which it is no longer modified and takes that
    // path.
    testing::WithModal([&] { program->Frame().Command(ui::command::kFileSaveAs)->trigger(); },
                       [&](QWidget* modal) {
                         auto* files = qobject_cast<QFileDialog*>(modal);
                         ASSERT_NE(files, nullptr);
                         // Typed, as a user does: the dialog may not have listed the folder yet.
                         auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                         ASSERT_NE(name, nullptr);
                         name->setText(QString::fromStdString(saved.string()));
                         // accept is invoked by name, as the Save button would.
                         QMetaObject::invokeMethod(files, "accept");
                       });
    EXPECT_FALSE(program->Document().Document().modified);
    EXPECT_EQ(program->Document().Path(), saved);
    ASSERT_TRUE(program->Shutdown());
  }

  ConfigurationDocument loaded;
  SettingPresence presence;
  MicrType type = MicrType::None;
  std::uint8_t interface = 0;
  // Loads the saved file on its own, to get the register texts the fresh upload must match.
  ASSERT_EQ(LoadDocument(saved, loaded, presence, {type, interface}, prompter_).outcome, LoadOutcome::Loaded)
      << ::testing::PrintToString(prompter_.Texts());

  platform::QSettingsStore store;
  auto fresh = StartProgram(store, reader.Path());
  WithConfigure([&] { fresh->Frame().Command(ui::command::kFileNew)->trigger(); },
                [&](QWidget* configure) {
                  ChooseThePort(configure);
                  // The fresh upload must show the changed options and register texts equal to the
                  // saved file's, which shows the download reached the reader.
                  Click(configure, 1079);
                  EXPECT_EQ(ShownIn(configure), changed);
                  EXPECT_EQ(FindById<QLineEdit>(configure, 1074)->text().toStdString(), loaded.configuration.SWA);
                  EXPECT_EQ(FindById<QLineEdit>(configure, 1075)->text().toStdString(), loaded.configuration.SWB);
                  EXPECT_EQ(FindById<QLineEdit>(configure, 1076)->text().toStdString(), loaded.configuration.SWC);
                  EXPECT_EQ(FindById<QLineEdit>(configure, 1077)->text().toStdString(), loaded.configuration.HW);
                  // Cancel, since this program changes nothing.
                  Click(configure, 2);
                });
  EXPECT_TRUE(prompter_.Texts().empty()) << ::testing::PrintToString(prompter_.Texts());
}

}  // namespace
}  // namespace ovitra
