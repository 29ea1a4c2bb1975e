// The Prepare Quick Init Checks dialog, driven by control id.
#include "ovitra/quickinit/ui/qi_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>

#include "ovitra/ui/code_page_text.h"
#include "ovitra/ui/control_id.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/ui_support.h"

namespace ovitra {
namespace {

using ui::FindById;

// These are control ids of the Prepare Quick Init Checks dialog, matched by FindById. The tests
// add offsets to some of them, for example setting 12's id plus one for setting 13, and snippet
// 0's plus nine for snippet 9.
constexpr int kOk = 1;
constexpr int kChecksum = 1079;
constexpr int kReverseAll = 1080;
constexpr int kPictavo = 1279, kCalibrate = 1276, kHw = 1278, kMonitor = 1241, kSpeedTest = 1292, kKestiv = 1141,
              kSfl = 1277, kParseInit = 1283, kCustom = 1266;
constexpr int kParseText = 1284, kCustomText = 1267, kParseTable = 1289, kClear = 1286, kDeleteFrom = 1287,
              kAddChange = 1288;
constexpr int kMicrLine = 1265, kSwa = 1240, kSwb = 1268, kSwc = 1269, kSwd = 1270, kSwe = 1271, kSwf = 1326,
              kSwi = 1272, kHwBox = 1273, kSwaB = 1291, kFc = 1281;
constexpr int kBarCodes = 1243, kSflBox = 1274, kCustomNotes = 1316;
constexpr int kTitle = 1293, kDescription = 1295, kNotes = 1297, kCheckType = 1303;
constexpr int kSetting0 = 1228, kSetting12 = 1244, kSnippet0 = 1252, kSetting36 = 1346;

class QiDialogTest : public ::testing::Test {
 protected:
  // The type defaults are applied before micr_type is set, and the opening choices are computed
  // last because they read the finished configuration. The saved set is empty, and the order
  // number "ORD-7" and "B" are what the tests below expect in controls 1300 and 1299.
  void Open(MicrType type) {
    ApplyTypeDefaults(configuration, type, presence);
    configuration.micr_type = type;
    const QuickInitChoices opening = OpeningChoices(saved, "ORD-7", "B", configuration);
    dialog = std::make_unique<ui::CQiDlg>(opening, configuration, presence, prompter);
    dialog->show();
  }
  template <typename T = QWidget>
  T* Control(int id) const {
    T* control = FindById<T>(dialog.get(), id);
    EXPECT_NE(control, nullptr) << id;
    return control;
  }
  bool Shown(int id) const { return Control(id)->isVisible(); }
  bool Enabled(int id) const { return Control(id)->isEnabled(); }
  bool Checked(int id) const { return Control<QAbstractButton>(id)->isChecked(); }
  void Click(int id) { QTest::mouseClick(Control<QAbstractButton>(id), Qt::LeftButton, {}, QPoint(6, 6)); }
  // Tries a line edit, then a plain-text edit, then a combo box's current text, so one helper
  // reads every kind of text control.
  QString Text(int id) const {
    if (auto* edit = FindById<QLineEdit>(dialog.get(), id)) return edit->text();
    if (auto* notes = FindById<QPlainTextEdit>(dialog.get(), id)) return notes->toPlainText();
    return Control<QComboBox>(id)->currentText();
  }

  // Members are built in declaration order, so declaring this first makes the test application
  // exist before the prompter and the dialog.
  struct QtFirst {
    QtFirst() { testing::TestApplication(); }
  } qt_first;
  // The dialog is given these by reference. Tests change them after Open, and the dialog sees the
  // change at its next kind choice or at OK.
  ReaderConfiguration configuration;
  SettingPresence presence;
  CheckSet saved;
  testing::ScriptedPrompter prompter;
  std::unique_ptr<ui::CQiDlg> dialog;
};

TEST_F(QiDialogTest, OpeningForAFullsetReaderChoosesKestivAndOkMakesOneKestivCheck) {
  Open(MicrType::Rs232Fullset);
  EXPECT_TRUE(Checked(kKestiv));
  for (int id : {kMicrLine, kSwaB, kSwc, kFc}) EXPECT_TRUE(Shown(id)) << id;
  for (int id : {kSwa, kSwb, kSwd, kSwe, kSwf, kSwi, kHwBox, kBarCodes, kParseTable, kCustomNotes})
    EXPECT_FALSE(Shown(id)) << id;
  EXPECT_FALSE(Enabled(kCustomText));
  EXPECT_FALSE(Enabled(kChecksum));
  EXPECT_FALSE(Enabled(kParseText));
  EXPECT_FALSE(Enabled(kSpeedTest));
  EXPECT_TRUE(Checked(kClear));
  EXPECT_TRUE(Checked(1275));   // Permanent, as saved
  EXPECT_TRUE(Checked(1313));   // Print Text, as saved
  EXPECT_FALSE(Checked(1315));  // 2-Line Micr
  EXPECT_FALSE(Checked(1317));  // HiRes
  EXPECT_EQ(Text(kTitle), ui::FromCodePage(kCheckTitleItems[0]));
  EXPECT_EQ(Text(kDescription), "SWITCHES");
  // The notes start as those of the Pictavo kind, even though Kestiv is the kind that is checked.
  EXPECT_EQ(Text(kNotes), "Rev: R01.01.00A\n\nFormat Rev: 1\n\nFile: ");
  EXPECT_EQ(Text(1300), "ORD-7");
  EXPECT_EQ(Text(1299), "B");
  EXPECT_EQ(Text(kCheckType), "Swaplet");

  Click(kOk);
  ASSERT_TRUE(dialog->CheckSetBuilt().has_value());
  const CheckSet& set = *dialog->CheckSetBuilt();
  EXPECT_EQ(set.kind, CheckKind::Kestiv);
  EXPECT_EQ(set.check_count, 1);
  EXPECT_EQ(set.lines, std::vector<std::string>{"$$0105$"});  // $ $ 0 1 $ add up to 205
  EXPECT_EQ(set.texts.order_number, "ORD-7");
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

// Each control listed in the tables must exist exactly once under the object name "id<N>". A check
// box carries its text itself, and any other field is labelled by its form layout.
TEST_F(QiDialogTest, EveryControlOfTheTablesIsBuiltOnceWithItsText) {
  Open(MicrType::PictavoRs232);
  const auto controls = ui::QuickInitTableControls();
  ASSERT_FALSE(controls.empty());
  for (const auto& [id, text] : controls) {
    const QList<QWidget*> found = dialog->findChildren<QWidget*>(QStringLiteral("id%1").arg(id));
    ASSERT_EQ(found.size(), 1) << id;
    // The table text is read as Latin-1 with an explicit length, so it need not end in a null.
    const QString expected = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    if (auto* box = qobject_cast<QCheckBox*>(found.front())) {
      EXPECT_EQ(box->text(), expected) << id;
    } else {
      // A text's label is the form's label beside it.
      QWidget* label = nullptr;
      // The field may sit in any of several form layouts, so all of them are searched for its
      // label.
      for (QFormLayout* each : dialog->findChildren<QFormLayout*>()) {
        if (QWidget* beside = each->labelForField(found.front())) label = beside;
      }
      ASSERT_NE(label, nullptr) << id;
      EXPECT_EQ(static_cast<QLabel*>(label)->text(), expected) << id;
    }
  }
}

TEST_F(QiDialogTest, OpeningForAPictavoReaderShowsItsRegistersAndPresentSettings) {
  Open(MicrType::PictavoRs232);
  // These presence changes come after Open and take effect only at the next choice. That is why
  // Calibrate is clicked before Pictavo.
  presence.Set(SettingPresence::kSwf, false);
  presence.Set(12, false);
  presence.Set(SettingPresence::kSnippets, false);
  Click(kCalibrate);
  Click(kPictavo);  // the box sets follow the presence flags at each choice
  EXPECT_TRUE(Checked(kPictavo));
  for (int id : {kSwa, kSwb, kSwc, kSwd, kSwe, kSwi, kHwBox, kFc, kBarCodes, kSetting0, kSetting36, kSflBox, 1313, 1317,
                 kReverseAll})
    EXPECT_TRUE(Shown(id)) << id;
  for (int id : {kSwaB, kSwf, kSetting12, kSnippet0, kSnippet0 + 9}) EXPECT_FALSE(Shown(id)) << id;
}

TEST_F(QiDialogTest, EachKindSetsItsTextsAndControls) {
  struct Case {
    int radio;
    CheckKind kind;
    std::size_t title;
    std::string description;
    std::string notes;  // as the edit shows it; "=" for unchanged
    std::vector<int> enabled, disabled, shown, hidden;
  };
  const std::string directions =
      "Directions:\nRun the swaplet check\nthrough the MICR reader.  If\nthe LED blinks green, the\nswaplet check has "
      "been\naccepted.  If it turns red, re-\ninsert the check.";
  // clang-format off
  const Case cases[] = {
      {kCalibrate, CheckKind::Calibrate, 1, "CALIBRATION MODE Q.I.C", "=", {}, {kNotes, kCustomText, kParseText},
       {}, {kMicrLine, kBarCodes, kParseTable, kCustomNotes}},
      {kHw, CheckKind::Hw, 2, "SET HW00000000", "=", {}, {kNotes, kChecksum}, {}, {kMicrLine, kBarCodes}},
      {kMonitor, CheckKind::MonitorMode, 1, "P/N 47120953 - MONITOR MODE CHECK", "=", {}, {kNotes}, {},
       {kMicrLine, kBarCodes}},
      {kKestiv, CheckKind::Kestiv, 4, "", directions, {kNotes}, {kCustomText}, {kMicrLine, kSwaB, kSwc, kFc},
       {kSwa, kHwBox, kBarCodes}},
      {kSfl, CheckKind::Sfl, 4, "CONFIGURATION", directions, {kNotes}, {kCustomText},
       {kMicrLine, kFc}, {kSwaB, kSwc, kSwa, kBarCodes}},
      {kParseInit, CheckKind::ParseInit, 5, "Check Type: Clear Table", "Rev: 5.0", {kNotes}, {kParseText},
       {kParseTable}, {kMicrLine, kBarCodes}},
      {kCustom, CheckKind::Custom, 6, "CUSTOM", "=", {kCustomText, kChecksum}, {kNotes, kParseText},
       {kCustomNotes}, {kMicrLine, kBarCodes, kParseTable}},
      {kPictavo, CheckKind::Pictavo, 0, "SWITCHES", "Rev: R01.01.00A\n\nFormat Rev: 1\n\nFile: ", {kNotes},
       {kCustomText}, {kMicrLine, kSwa, kSwb, kSwc, kHwBox, kFc, kBarCodes}, {kSwaB, kCustomNotes}},
  };
  // clang-format on
  Open(MicrType::PictavoRs232);
  // Typing "typed notes" before each choice tells apart the kinds that keep the user's notes,
  // marked "=", from those that replace them.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radio);
    Control<QPlainTextEdit>(kNotes)->setPlainText(QStringLiteral("typed notes"));
    Click(c.radio);
    EXPECT_EQ(dialog->Choices().kind, c.kind);
    EXPECT_EQ(Text(kTitle), ui::FromCodePage(kCheckTitleItems[c.title]));
    EXPECT_EQ(Text(kDescription).toStdString(), c.description);
    EXPECT_EQ(Text(kNotes).toStdString(), c.notes == "=" ? "typed notes" : c.notes);
    for (int id : c.enabled) EXPECT_TRUE(Enabled(id)) << id;
    for (int id : c.disabled) EXPECT_FALSE(Enabled(id)) << id;
    for (int id : c.shown) EXPECT_TRUE(Shown(id)) << id;
    for (int id : c.hidden) EXPECT_FALSE(Shown(id)) << id;
  }
  // Coming back to SFL checks FC again and sets the check type to "Tessel".
  Click(kSfl);
  EXPECT_TRUE(Checked(kFc));
  EXPECT_EQ(Text(kCheckType), "Tessel");
}

TEST_F(QiDialogTest, ParseTableRadiosSetTheDescriptionAndTheEdit) {
  Open(MicrType::PictavoRs232);
  Click(kParseInit);
  const std::tuple<int, std::string, bool> cases[] = {
      {kDeleteFrom, "Check Type: Delete Table: EXECPTION CHECK", true},
      {kAddChange, "Check Type: Add/Change Table: EXECPTION CHECK", true},
      {kClear, "Check Type: Clear Table", false},
  };
  for (const auto& [radio, description, editable] : cases) {
    SCOPED_TRACE(radio);
    Click(radio);
    EXPECT_EQ(Text(kDescription).toStdString(), description);
    EXPECT_EQ(Enabled(kParseText), editable);
  }
  // After leaving Parse Init and coming back, the Add/Change action and its editable text are
  // still there.
  Click(kAddChange);
  Click(kCalibrate);
  Click(kParseInit);  // the kind keeps the chosen action and its edit
  EXPECT_TRUE(Enabled(kParseText));
  EXPECT_EQ(Text(kDescription).toStdString(), "Check Type: Add/Change Table: EXECPTION CHECK");
}

TEST_F(QiDialogTest, EditsTakeOnlyWhatTheirLinesAllow) {
  Open(MicrType::PictavoRs232);
  Click(kParseInit);
  Click(kDeleteFrom);
  // The parse edit drops characters its line may not hold, such as 'a' and '-' here.
  QTest::keyClicks(Control(kParseText), QStringLiteral("12a-3"));
  EXPECT_EQ(Text(kParseText), "123");
  Click(kCustom);
  QTest::keyClicks(Control(kCustomText), QStringLiteral("$$t7xx$"));
  // Lower-case letters typed into the custom line come out in upper case.
  EXPECT_EQ(Text(kCustomText), "$$T7XX$");
}

TEST_F(QiDialogTest, ChecksumWritesTheCustomLineBackOrSaysWhyNot) {
  Open(MicrType::PictavoRs232);
  Click(kCustom);
  Control<QLineEdit>(kCustomText)->setText(QStringLiteral("$$00XXT7700$"));
  Click(kChecksum);
  // The characters sum to 494, and 494 modulo 100 gives the two digits 94 that replace the first
  // XX.
  EXPECT_EQ(Text(kCustomText), "$$0094T7700$");
  EXPECT_TRUE(prompter.Texts().empty());

  // Here the first X is the last character, so there is no room for two digits: the text stays as
  // typed and a single message names the X.
  Control<QLineEdit>(kCustomText)->setText(QStringLiteral("$$7X"));
  Click(kChecksum);
  EXPECT_EQ(Text(kCustomText), "$$7X");
  ASSERT_EQ(prompter.Texts().size(), 1u);
  EXPECT_NE(prompter.Texts()[0].find("X"), std::string::npos);
}

TEST_F(QiDialogTest, ReverseAllTogglesOnlyTheBoxesShown) {
  Open(MicrType::PictavoRs232);
  // Setting 13 is marked absent, and the Kestiv then Pictavo choices rebuild the boxes without it.
  presence.Set(13, false);
  Click(kKestiv);
  Click(kPictavo);
  Control<QCheckBox>(kSetting0)->setChecked(true);
  // Reverse All flips only the boxes shown: setting 0 goes off, and setting 12 and the SFL box go
  // on, while the hidden setting 13 stays off.
  Click(kReverseAll);
  EXPECT_FALSE(Checked(kSetting0));
  EXPECT_TRUE(Checked(kSetting12));
  EXPECT_FALSE(Checked(kSetting12 + 1));  // setting 13, not present, stays
  EXPECT_TRUE(Checked(kSflBox));

  const QuickInitChoices before = dialog->Choices();
  Click(kKestiv);
  // Under Kestiv the group is hidden, so Reverse All leaves the bar code choices as they were.
  Click(kReverseAll);  // hidden with the group: nothing changes
  EXPECT_EQ(dialog->Choices().bar_codes, before.bar_codes);
}

// A setting checked while its box was visible still adds its "36=" item line after the box is
// hidden by switching to Kestiv.
TEST_F(QiDialogTest, ABoxCheckedUnderPictavoStillBuildsItsItemUnderKestiv) {
  Open(MicrType::PictavoRs232);
  Control<QCheckBox>(kSetting36)->setChecked(true);
  Click(kKestiv);
  ASSERT_FALSE(Shown(kSetting36));
  Click(kOk);
  ASSERT_TRUE(dialog->CheckSetBuilt().has_value());
  const CheckSet& set = *dialog->CheckSetBuilt();
  ASSERT_EQ(set.lines.size(), 2u);
  EXPECT_EQ(set.lines[1], "36=" + configuration.settings.Text(36));
  EXPECT_EQ(set.lines[0].substr(0, 4), "$$-1");
}

TEST_F(QiDialogTest, OkWithoutSflDataSaysSoAndStaysOpen) {
  Open(MicrType::Rs232Fullset);
  // The tessel is cleared after Open, and OK still finds it empty, so the dialog reads it at OK
  // and not at opening.
  configuration.tessel.clear();
  Click(kSfl);
  Click(kOk);
  EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"There is no SFL data!"});
  EXPECT_FALSE(dialog->CheckSetBuilt().has_value());
  EXPECT_TRUE(dialog->isVisible());
}

TEST_F(QiDialogTest, OkReadsEveryTextAndFlagFromTheControls) {
  Open(MicrType::Rs232Fullset);
  Click(kHw);
  Control<QComboBox>(kTitle)->setEditText(QStringLiteral("Shop \u2122 check"));
  Control<QLineEdit>(kDescription)->setText(QStringLiteral("d"));
  Control<QLineEdit>(kCheckType)->setText(QStringLiteral("t"));
  Click(1275);  // Permanent off
  Click(1315);  // 2-Line Micr on
  Click(kOk);
  ASSERT_TRUE(dialog->CheckSetBuilt().has_value());
  const CheckSet& set = *dialog->CheckSetBuilt();
  // The title typed with ™ is stored in the code page, where that character becomes the byte 0x99.
  EXPECT_EQ(set.texts.title, "Shop \x99 check");
  EXPECT_EQ(set.texts.description, "d");
  EXPECT_EQ(set.texts.check_type, "t");
  // The part number comes from the HW kind, although no control for it was set.
  EXPECT_EQ(set.texts.part_number, "P/N 47120953");
  EXPECT_FALSE(set.flags.permanent);
  EXPECT_TRUE(set.flags.two_line_micr);
  EXPECT_EQ(set.lines[0].substr(0, 4), "$T90");
}

}  // namespace
}  // namespace ovitra
