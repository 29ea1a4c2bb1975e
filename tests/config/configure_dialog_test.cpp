/*
 * Drives the Configure dialog against a simulated reader on the virtual clock. It checks which
 * controls each reader type shows, and how type changes, format codes and option boxes rewrite the
 * register texts. It also checks what upload, download, the QUICKINT.DAT tessel file and child
 * dialogs leave behind. The fixture wraps one TransferFixture, whose application and scripted
 * prompter every dialog shares; each Open call replaces the dialog, and Attach swaps in a reader
 * with other options. Answers are queued on the prompter before the step that asks, and the
 * prompter's recorded texts show every question or message the dialog raised.
 */
#include "ovitra/config/ui/configure_dialog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <map>

#include "ovitra/ui/control_id.h"
#include "ovitra/config/configure_rules.h"
#include "ovitra/config/option_table.h"
#include "tests/transfer/transfer_fixture.h"
#include "tests/support/ui_support.h"

namespace ovitra {
namespace {

using testing::ReaderOf;
using ui::FindById;

// The working directory of one test, for QUICKINT.DAT; the previous one comes back after.
class WorkingDirectory {
 public:
  // Remembers the current directory before switching, so the destructor can restore it; the
  // dialog's read of QUICKINT.DAT then finds the file written into the new folder.
  WorkingDirectory() : previous_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "ovitra-configure-XXXXXX").string();
    // mkdtemp rewrites the trailing XXXXXX in place and creates the directory, which is why the
    // string's own buffer is passed; folder_ is set only when it succeeds.
    if (mkdtemp(pattern.data()) != nullptr) folder_ = pattern;
    std::filesystem::current_path(folder_);
  }
  // Restores the previous directory first, then removes the temporary one through the error_code
  // overload of remove_all, which reports failure in ignored instead of throwing.
  ~WorkingDirectory() {
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  // The temporary stream is flushed and closed at the end of this statement, so the file is
  // complete before the dialog reads it.
  void Write(const std::string& name, const std::string& text) const { std::ofstream(folder_ / name) << text; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path folder_;
};

// The Configure dialog on an application with a simulated reader on the virtual clock.
class ConfigureDialogTest : public ::testing::Test {
 protected:
  // Drops the dialog first, so no dialog built on the old fixture's application remains once that
  // fixture is replaced by one with other reader options.
  void Attach(micrsim::ReaderOptions options) {
    dialog.reset();
    reader = std::make_unique<testing::TransferFixture>(std::move(options));
  }
  CTesselApp& App() { return reader->app; }
  testing::ScriptedPrompter& Prompter() { return reader->prompter; }

  // A configuration of the given type with that type's defaults applied, using the current
  // application's presence flags; Open(Defaults(t)) stands for a saved configuration of type t.
  ReaderConfiguration Defaults(MicrType type) {
    ReaderConfiguration configuration;
    configuration.micr_type = type;
    ApplyTypeDefaults(configuration, type, App().presence);
    return configuration;
  }
  // Replaces any earlier dialog; the port lister given here always returns an empty list.
  void Open(const ReaderConfiguration& configuration) {
    dialog = std::make_unique<ui::CDialogConfigure>(App(), configuration, document,
                                                    [] { return std::vector<platform::SerialPortInfo>{}; });
    dialog->show();
  }
  // Finds a control by id; a missing id records a non-fatal failure naming it and returns null.
  template <typename T = QWidget>
  T* Control(int id) const {
    T* control = FindById<T>(dialog.get(), id);
    EXPECT_NE(control, nullptr) << id;
    return control;
  }
  // isVisibleTo asks whether the control would be visible when the dialog is, so the result does
  // not depend on the window being on screen.
  bool Shown(int id) const { return Control(id)->isVisibleTo(dialog.get()); }
  QString Text(int id) const { return Control<QLineEdit>(id)->text(); }
  // A real mouse click, so the button's handler runs, including any upload, download or prompt,
  // before this returns.
  void Click(int id) { QTest::mouseClick(Control<QPushButton>(id), Qt::LeftButton); }
  // setCurrentIndex emits the same change signals as a user's choice, so type changes and option
  // packing run at once.
  void Choose(int id, int index) { Control<QComboBox>(id)->setCurrentIndex(index); }
  // Focus changes reach widgets only in the active window, so tests that rely on a field losing
  // the focus call this first.
  void Activate() {
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
  }
  // Puts the focus on a field and takes it away again, as the Tab key does.
  void Leave(int id, const QString& typed) {
    Control(id)->setFocus();
    Control<QLineEdit>(id)->setText(typed);
    // Moving the focus to the type box is what makes the edited field lose it and run its
    // completion, refusal or decoding.
    Control(1132)->setFocus();
  }

  // Declared first because members are built in declaration order: the test application must exist
  // before reader and the dialog are created.
  struct QtFirst {
    QtFirst() { testing::TestApplication(); }
  } qt_first;
  // Every test starts with an RS232 Fullset reader; Attach replaces it.
  std::unique_ptr<testing::TransferFixture> reader =
      std::make_unique<testing::TransferFixture>(ReaderOf(MicrType::Rs232Fullset));
  ConfigurationDocument document;
  // Declared last, so it is destroyed before document and reader.
  std::unique_ptr<ui::CDialogConfigure> dialog;
};

// Each key is a visibility pattern whose character at index t gives the state for type t, and
// every id listed under it must match. For example 1134 under HSSSSSSH is hidden for types 0 and 7
// and shown for types 1 to 6.
TEST_F(ConfigureDialogTest, EachTypeShowsTheControlsOfItsColumn) {
  // By control id, shown (S) or hidden (H) for types 0 to 7; type 6 with every register.
  const std::map<std::string, std::vector<int>> columns = {
      {"SSSSSSSS", {1132, 1079, 1150, 1, 2, 1015, 1337}},
      {"HSSSSSSS",
       {1135, 1075, 1136, 1076, 1133, 1081, 1080, 1088, 1089, 1090, 1106, 1107, 1102, 1139, 1137, 1140, 1138}},
      {"HSSSSSSH", {1134, 1074}},
      {"HSHSSHSS", {1130, 1077, 1131, 1084, 1085, 1086, 1319, 1097, 1098, 1099, 1101, 1151, 1095}},
      {"HSSSHHSH", {1158, 1008, 1127, 1128, 1110, 1111, 1112, 1113, 1126, 1087, 1129, 1119}},
      {"HSSSHHSS", {1091, 1092}},
      {"HHHHSSHH", {1093, 1125, 1114, 1122, 1115, 1116, 1124, 1117, 1118}},
      {"HSHSHHSS", {1094}},
      {"HSHSHHSH", {1096}},
      {"HHHHHHSH", {1193, 1192, 1327, 1328, 1329, 1334, 1336, 1335, 1339, 1152}},
      {"HHHHHHHH", {1123, 1350}},
  };
  for (std::size_t type = 0; type < kMicrTypeCount; ++type) {
    // Type 0 has no defaults to apply, so it opens on an empty configuration.
    Open(type == 0 ? ReaderConfiguration{} : Defaults(static_cast<MicrType>(type)));
    for (const auto& [column, ids] : columns) {
      for (const int id : ids) {
        EXPECT_EQ(Shown(id), column[type] == 'S') << "control " << id << ", type " << type;
      }
    }
  }
  // Opening the dialog for any type must raise no prompt.
  EXPECT_TRUE(Prompter().Texts().empty());
}

// Checks the same rule from the tables themselves, so every id that a visibility row names is
// tested for every type.
TEST_F(ConfigureDialogTest, EveryControlOfTheTablesShowsByItsVisibilityRow) {
  // The dialog's own rows and its options' rows: every id a row names, with its row.
  struct Named {
    int id;
    std::string_view shown;
  };
  std::vector<Named> named;
  for (const ui::ControlRow* row : ui::ConfigureControls()) {
    for (const int id : {row->id, row->label_id}) {
      // A row's control and its label both follow the row's pattern; rows without a pattern and
      // absent ids add nothing.
      if (id != kNoControl && !row->shown.empty()) named.push_back({id, row->shown});
    }
  }
  for (const OptionInfo& option : Options()) {
    // Options placed on other dialogs are skipped.
    if (option.dialog != OptionDialog::Configure) continue;
    for (const int id : option.controls) {
      if (id != kNoControl) named.push_back({id, option.shown});
    }
    if (option.label_control != kNoControl) named.push_back({option.label_control, option.shown});
  }
  // Keeps an empty table from letting the loop pass with nothing checked.
  ASSERT_FALSE(named.empty());
  for (std::size_t type = 0; type < kMicrTypeCount; ++type) {
    Open(type == 0 ? ReaderConfiguration{} : Defaults(static_cast<MicrType>(type)));
    for (const Named& control : named) {
      EXPECT_EQ(Shown(control.id), control.shown[type] == 'S') << "control " << control.id << ", type " << type;
    }
  }
}

// The first choice, made from no type, applies the RS232 Fullset defaults silently; a later change
// asks kTypeChangeQuestion first. Answered No, the combo, the register texts and the dialog's
// configuration stay on the old type while the application's type has already moved. Answered Yes,
// the Wedge Fullset defaults apply, for example SWB 00100010 becoming 00000010.
TEST_F(ConfigureDialogTest, ATypeChangeAppliesDefaultsAndAsksOnlyWhenATypeWasSet) {
  Open(ReaderConfiguration{});
  Choose(1132, 1);  // "RS232 (Fullset)"
  EXPECT_TRUE(Prompter().Texts().empty());
  EXPECT_EQ(Text(1074), QStringLiteral("00000110"));
  EXPECT_EQ(Text(1075), QStringLiteral("00100010"));
  EXPECT_EQ(Text(1081), QStringLiteral("0000"));
  EXPECT_EQ(Text(1138), QStringLiteral("Default"));
  EXPECT_EQ(Control<QComboBox>(1127)->currentText(), QStringLiteral("9600"));
  EXPECT_EQ(App().micr_type, MicrType::Rs232Fullset);

  // Queued before the change, because the question is asked inside it.
  Prompter().Answer(PromptAnswer::No);
  Choose(1132, 4);  // "Wedge (Fullset)"
  EXPECT_EQ(Prompter().Texts(), std::vector<std::string>{std::string(kTypeChangeQuestion)});
  EXPECT_EQ(Control<QComboBox>(1132)->currentText(), QStringLiteral("RS232 (Fullset)"));
  EXPECT_EQ(Text(1075), QStringLiteral("00100010"));
  EXPECT_FALSE(Shown(1122));
  EXPECT_EQ(dialog->Configuration().micr_type, MicrType::Rs232Fullset);
  EXPECT_EQ(App().micr_type, MicrType::WedgeFullset) << "the application keeps the type chosen";

  Prompter().Answer(PromptAnswer::Yes);
  Choose(1132, 4);
  EXPECT_EQ(Text(1075), QStringLiteral("00000010"));
  EXPECT_TRUE(Shown(1122));
  EXPECT_FALSE(Shown(1158));
  EXPECT_EQ(Control<QComboBox>(1114)->currentText(), QStringLiteral("Yes - Default Single"));
}

// Each code is typed, then the focus leaves. An accepted code is replaced by its completed text,
// for example 5 by 0500. A refused code stays as typed, raises exactly one message and pulls the
// focus back into the field.
TEST_F(ConfigureDialogTest, TheFormatCodeIsCompletedOrRefusedWhenTheFieldLosesTheFocus) {
  struct Case {
    const char* typed;
    const char* shown;
    bool refused;
  };
  const Case cases[] = {{"5", "0500", false},   {"77", "7700", false},   {"123", "123", true},
                        {"1232", "1232", true}, {"0032", "0032", false}, {"1231", "1231", false}};
  Open(Defaults(MicrType::Rs232Fullset));
  Activate();
  for (const Case& c : cases) {
    // Only the messages raised by this case are compared, counted from the prompter's total before
    // it.
    const std::size_t before = Prompter().Texts().size();
    Leave(1081, QString::fromLatin1(c.typed));
    EXPECT_EQ(Text(1081), QString::fromLatin1(c.shown)) << c.typed;
    const std::vector<std::string> texts = Prompter().Texts();
    const std::vector<std::string> shown(texts.begin() + static_cast<long>(before), texts.end());
    EXPECT_EQ(shown, c.refused ? std::vector<std::string>{"Bad format code entered!"} : std::vector<std::string>{})
        << c.typed;
    // The focus stays in the format code field only after a refusal; an accepted code lets it move
    // on to the type box.
    EXPECT_EQ(QApplication::focusWidget() == Control(1081), c.refused) << c.typed;
  }
}

// OK runs the same format code check. With 123 it shows the refusal and the dialog stays open.
// With 7, which completes to 0700, and Track 1 ticked, OK accepts, and the configuration carries
// the completed code and the repacked HW text.
TEST_F(ConfigureDialogTest, OkWithABadFormatCodeKeepsTheDialogOpen) {
  Open(Defaults(MicrType::Rs232Fullset));
  Control<QLineEdit>(1081)->setText(QStringLiteral("123"));
  Click(1);
  EXPECT_EQ(Prompter().Texts(), std::vector<std::string>{"Bad format code entered!"});
  EXPECT_TRUE(dialog->isVisible());

  Control<QLineEdit>(1081)->setText(QStringLiteral("7"));
  Control<QCheckBox>(1097)->setChecked(true);  // Track 1
  Click(1);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(dialog->Configuration().FC, "0700");
  EXPECT_EQ(dialog->Configuration().HW, "00010000");
  // No upload or download ran, so the last source stays as the defaults set it.
  EXPECT_EQ(dialog->Configuration().last_source, "Default");
}

// Cancel gives Rejected. A configuration of no type has its controls hidden, yet they are still
// filled from it, so OK hands back a configuration equal to the one given, FC included.
TEST_F(ConfigureDialogTest, CancelKeepsNothingAndANewConfigurationComesBackUnchanged) {
  Open(Defaults(MicrType::Rs232Fullset));
  Control<QCheckBox>(1097)->setChecked(true);
  Click(2);
  EXPECT_EQ(dialog->result(), QDialog::Rejected);

  // A new configuration: its controls are hidden but still give back what they held.
  ReaderConfiguration fresh;
  fresh.FC = "0000";
  Open(fresh);
  Click(1);
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(dialog->Configuration(), fresh);
}

// Option controls are packed into the register texts as they change. A register text typed by hand
// is decoded back into the controls only when its field loses the focus. Index 2 of 1087 writes
// SWB 10100000; returning to None writes 00100010 again, and ticking 1088 adds one bit, giving
// 00110010.
TEST_F(ConfigureDialogTest, OptionsArePackedIntoTheSwitchTextsAndLeavingATextDecodesItAgain) {
  Open(Defaults(MicrType::Rs232Fullset));
  Control<QCheckBox>(1097)->setChecked(true);
  EXPECT_EQ(Text(1077), QStringLiteral("00010000"));

  Choose(1087, 2);  // "1 - Data <CR>": a fixed mode
  EXPECT_EQ(Text(1075), QStringLiteral("10100000"));
  // The fixed mode disables these framing boxes and forces 1091 on.
  for (const int id : {1088, 1089, 1090, 1091, 1092}) EXPECT_FALSE(Control(id)->isEnabled()) << id;
  EXPECT_TRUE(Control<QCheckBox>(1091)->isChecked());
  Choose(1087, 0);  // back to "None": the framing options shown are written
  EXPECT_EQ(Text(1075), QStringLiteral("00100010"));
  Control<QCheckBox>(1088)->setChecked(true);
  EXPECT_EQ(Text(1075), QStringLiteral("00110010"));

  // Focus-out decoding needs an active window.
  Activate();
  Control(1075)->setFocus();
  Control<QLineEdit>(1075)->setText(QStringLiteral("10000000"));
  EXPECT_EQ(Control<QComboBox>(1087)->currentIndex(), 0) << "no decoding while the field has the focus";
  Control(1132)->setFocus();
  EXPECT_EQ(Control<QComboBox>(1087)->currentText(), QStringLiteral("1 - Data <CR>"));
}

// SWA text typed without a focus change is not decoded, so 11111111 stays until a control that
// packs SWA changes. Extended Status gives SWF 00000001 and the multi-scan choice adds bits,
// giving 00001101, while SWA keeps the typed text. Send Status repacks every register from the
// options, which returns SWA to 00100000.
TEST_F(ConfigureDialogTest, SwfOptionsRewriteOnlySwf) {
  Open(Defaults(MicrType::PictavoRs232));
  Control<QLineEdit>(1074)->setText(QStringLiteral("11111111"));  // not decoded: the options still say 00100000
  Control<QCheckBox>(1329)->setChecked(true);                     // Extended Status
  EXPECT_EQ(Text(1328), QStringLiteral("00000001"));
  Choose(1335, 3);  // MICR Scanning "Multi-scan, Match All"
  EXPECT_EQ(Text(1328), QStringLiteral("00001101"));
  EXPECT_EQ(Text(1074), QStringLiteral("11111111"));
  Control<QCheckBox>(1107)->setChecked(true);  // Send Status packs every register
  EXPECT_EQ(Text(1074), QStringLiteral("00100000"));
}

// Box 1092 reads RFU when the application's type is USB KB Wedge. With the application's type
// None, a type 7 configuration still shows Trailing <LF>. Choosing type 7 also sets the
// application's interface to kInterfaceUsbKb and hides SWA and box 1087.
TEST_F(ConfigureDialogTest, UsbKbWedgeLabelsTrailingLfRfuAndHidesSwaAndCommMode) {
  Attach(ReaderOf(MicrType::UsbKbWedge));
  Open(ReaderConfiguration{});
  Choose(1132, 7);
  EXPECT_EQ(Control<QCheckBox>(1092)->text(), QStringLiteral("RFU"));
  EXPECT_FALSE(Shown(1074));
  EXPECT_FALSE(Shown(1087));
  EXPECT_TRUE(Shown(1092));
  EXPECT_EQ(App().settings.interface_type, kInterfaceUsbKb);
  EXPECT_EQ(App().micr_type, MicrType::UsbKbWedge);

  // A saved type 7 configuration, while the application's type is another.
  Attach(ReaderOf(MicrType::Rs232Fullset));
  // The freshly attached fixture's application starts with no type, which the second half relies
  // on.
  ASSERT_EQ(App().micr_type, MicrType::None);
  Open(Defaults(MicrType::UsbKbWedge));
  EXPECT_EQ(Control<QCheckBox>(1092)->text(), QStringLiteral("Trailing <LF>"));
}

// After an upload from a Pictavo RS232 reader, the SWF image options show only if the reader
// answered for SWF, and More Options shows only if it answered for SWD; before the upload both are
// hidden. An empty lacking name removes no register.
TEST_F(ConfigureDialogTest, ImageOptionsAndMoreOptionsFollowTheRegistersTheUploadFound) {
  struct Case {
    const char* lacking;
    bool swf_shown;
    bool more_options_shown;
  };
  const Case cases[] = {{"", true, true}, {"SWF", false, true}, {"SWD", true, false}};
  for (const Case& c : cases) {
    micrsim::ReaderOptions options = ReaderOf(MicrType::PictavoRs232);
    if (*c.lacking != '\0') options.missing_registers.insert(c.lacking);
    Attach(options);
    Open(ReaderConfiguration{});
    EXPECT_FALSE(Shown(1329));
    EXPECT_FALSE(Shown(1152));
    // The upload also sets the type shown in the type box from what the reader reports.
    Click(1079);
    EXPECT_EQ(Control<QComboBox>(1132)->currentText(), QStringLiteral("Pictavo RS232")) << c.lacking;
    for (const int id : {1328, 1329, 1334, 1335, 1339}) EXPECT_EQ(Shown(id), c.swf_shown) << c.lacking << ' ' << id;
    EXPECT_EQ(Shown(1152), c.more_options_shown) << c.lacking;
    EXPECT_TRUE(Prompter().Texts().empty()) << c.lacking;
  }
}

// With debug mode on, the trace box is shown and collects the exchange, for example the R<SWA><
// request. After the upload the source text reads Upload, SWA equals the reader's register, the
// status label is empty and the progress bar hidden. The download then writes the HW text to the
// reader.
TEST_F(ConfigureDialogTest, UploadAndDownloadShowTheirOutcomeAndTheDebugTrace) {
  App().debug_mode = true;
  Open(ReaderConfiguration{});
  EXPECT_TRUE(Shown(1350));
  Click(1079);
  EXPECT_EQ(Control<QComboBox>(1132)->currentText(), QStringLiteral("RS232 (Fullset)"));
  EXPECT_EQ(Text(1138), QStringLiteral("Upload"));
  EXPECT_EQ(Text(1074), QString::fromStdString(reader->model.Register("SWA")));
  EXPECT_TRUE(Control<QLabel>(1015)->text().isEmpty());
  EXPECT_FALSE(Shown(1123));
  EXPECT_TRUE(Control(1080)->isEnabled());
  EXPECT_TRUE(Control<QPlainTextEdit>(1350)->toPlainText().contains(QStringLiteral("R<SWA><")));

  Control<QCheckBox>(1098)->setChecked(true);  // Track 2
  Click(1080);
  EXPECT_EQ(reader->model.Register("HW"), Text(1077).toStdString());
  // Index 4 of the eight-character text is bit 3, counting from bit 0 at the right.
  EXPECT_EQ(reader->model.Register("HW")[4], '1');  // bit 3
  EXPECT_EQ(Text(1138), QStringLiteral("Download"));
  EXPECT_TRUE(Prompter().Texts().empty());
}

// QUICKINT.DAT holds two header lines, the order number, the revision, one skipped line and the
// data line. The data line's code and its numbers become the format code and the tessel: 001 002
// 003 gives 001002003, field count 1 and 9/3 = 3 bytes. Code 0000 asks about 7700, answered Yes
// here. The 26-character line gives an empty tessel. A missing file shows a message and leaves the
// tessel 004005 (2 bytes) and field count 3.
TEST_F(ConfigureDialogTest, ReadTesselStringTakesTheOrderFormatCodeAndTessel) {
  struct Case {
    const char* label;
    const char* data_line;  // absent file when null
    const char* format_code;
    std::string tessel;
    std::vector<std::string> messages;
  };
  const std::string question = TesselFormatCodeQuestion("0000");
  const Case cases[] = {
      {"tessel with format code 0000", "A123456000099999999999999 001 002 003", "7700", "001002003", {question}},
      {"tessel with format code 7712", "A123456771299999999999999 001 002 003", "7712", "001002003", {}},
      {"data line of 26 characters", "A1234560000999999999999999", "0000", "", {}},
      {"no file", nullptr, "0000", "", {"Could not open file QUICKINT.DAT"}},
  };
  for (const Case& c : cases) {
    WorkingDirectory folder;
    if (c.data_line != nullptr)
      folder.Write("QUICKINT.DAT", std::string("head\nhead\nORD-5\nREV-2\nskip\n") + c.data_line + "\n");
    // Each case starts from an empty document, so order texts from an earlier case cannot make it
    // pass.
    document = ConfigurationDocument{};
    Attach(ReaderOf(MicrType::Rs232Fullset));
    ReaderConfiguration configuration = Defaults(MicrType::Rs232Fullset);
    configuration.tessel = "004005";
    configuration.field_count = 3;
    Open(configuration);
    // Yes is queued only for the case that expects the question.
    if (!c.messages.empty() && c.messages.front() == question) Prompter().Answer(PromptAnswer::Yes);
    Click(1319);
    EXPECT_EQ(Prompter().Texts(), c.messages) << c.label;
    EXPECT_EQ(Text(1081), QString::fromLatin1(c.format_code)) << c.label;
    const bool read = c.data_line != nullptr;
    EXPECT_EQ(dialog->Configuration().tessel, read ? c.tessel : "004005") << c.label;
    EXPECT_EQ(dialog->Configuration().field_count, read ? 1 : 3) << c.label;
    EXPECT_EQ(Text(1084), QStringLiteral("%1 bytes").arg(read ? c.tessel.size() / 3 : 2)) << c.label;
    // Cancel discards the configuration, but the order number and revision already written into
    // the document remain.
    Click(2);  // the order texts stay in the document all the same
    EXPECT_EQ(document.order_number, read ? "ORD-5" : "") << c.label;
    EXPECT_EQ(document.order_revision, read ? "REV-2" : "") << c.label;
  }
}

// Answering No to the 7700 question keeps 0000 in the field, yet the tessel is still taken, here
// the single field 001.
TEST_F(ConfigureDialogTest, SeventySevenHundredQuestionAnsweredNoKeepsTheCode) {
  WorkingDirectory folder;
  folder.Write("QUICKINT.DAT", "h\nh\nO R\ns\nA123456000099999999999999 001\n");
  Open(Defaults(MicrType::Rs232Fullset));
  Prompter().Answer(PromptAnswer::No);
  Click(1319);
  EXPECT_EQ(Text(1081), QStringLiteral("0000"));
  EXPECT_EQ(dialog->Configuration().tessel, "001");
}

TEST_F(ConfigureDialogTest, MoreOptionsFirstMakesTheAddressesValidAndTakesBackOnlyOk) {
  ReaderConfiguration configuration = Defaults(MicrType::PictavoRs232);
  configuration.settings.SetText(0, "192.168.001.010");
  configuration.settings.SetText(13, "");
  App().presence.Set(14, false);
  configuration.settings.SetText(14, "junk");
  Open(configuration);
  testing::WithModal([&] { Click(1152); },
                     [](QWidget* more) {
                       // Confirms by its control id property that the modal is More Options before
                       // cancelling it with button 2.
                       EXPECT_EQ(more->property("controlId").toInt(), 152);
                       QTest::mouseClick(FindById<QPushButton>(more, 2), Qt::LeftButton);
                     });
  EXPECT_EQ(dialog->Configuration().settings.Text(0), "0.0.0.0");
  EXPECT_EQ(dialog->Configuration().settings.Text(13), "0.0.0.0");
  EXPECT_EQ(dialog->Configuration().settings.Text(14), "junk");
}

// Both the tessel editor and the designer produce a tessel and then ask the 7700 question only
// when the code is 0000. Answered Yes, the field reads 7700; with 7712 no question is asked and
// the code stays.
TEST_F(ConfigureDialogTest, SeventySevenHundredQuestionAfterTheEditorAndTheDesigner) {
  struct Case {
    const char* label;
    int button;  // 1086 editor, 1085 designer
    const char* format_code;
    bool asked;
  };
  const Case cases[] = {{"editor, 0000", 1086, "0000", true},
                        {"editor, 7712", 1086, "7712", false},
                        {"designer, 0000", 1085, "0000", true},
                        {"designer, 7712", 1085, "7712", false}};
  for (const Case& c : cases) {
    Attach(ReaderOf(MicrType::Rs232Fullset));
    ReaderConfiguration configuration = Defaults(MicrType::Rs232Fullset);
    configuration.FC = c.format_code;
    Open(configuration);
    if (c.asked) Prompter().Answer(PromptAnswer::Yes);
    testing::WithModal([&] { Click(c.button); },
                       [&](QWidget* tessel) {
                         if (c.button == 1086) {
                           // Editor: the typed numbers, then OK.
                           FindById<QPlainTextEdit>(tessel, 1000)->setPlainText(QStringLiteral("005 016 003 013"));
                           QTest::mouseClick(FindById<QPushButton>(tessel, 1), Qt::LeftButton);
                         } else {
                           // Designer: the Routing entry, then 1031, which closes the designer
                           // when its string is taken.
                           FindById<QComboBox>(tessel, 1029)->setCurrentText(QStringLiteral("Routing"));
                           QTest::mouseClick(FindById<QPushButton>(tessel, 1031), Qt::LeftButton);
                         }
                         // A refused string leaves the dialog open: fail, do not hang.
                         EXPECT_FALSE(tessel->isVisible()) << c.label;
                         // Closes a dialog left open, so the modal helper returns and the next
                         // case can run.
                         if (tessel->isVisible()) static_cast<QDialog*>(tessel)->reject();
                       });
    EXPECT_FALSE(dialog->Configuration().tessel.empty()) << c.label;
    EXPECT_EQ(Prompter().Texts(),
              c.asked ? std::vector<std::string>{TesselFormatCodeQuestion("0000")} : std::vector<std::string>{})
        << c.label;
    EXPECT_EQ(Text(1081), QString::fromLatin1(c.asked ? "7700" : c.format_code)) << c.label;
  }
}

}  // namespace
}  // namespace ovitra
