/*
 * Drives the More Options, Document Size Limits and Network Options dialogs through real Qt
 * widgets, finding each control by its numeric id. The tests check what the dialogs show and which
 * controls are enabled. They check which messages reach a scripted prompter when an edit is left,
 * and the settings and switch texts returned after OK. A fixture fills a configuration with type
 * defaults and numbered snippet texts. Each test edits that configuration or the presence flags
 * before opening a dialog. The last test compares each dialog with the control and option tables
 * it is built from.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>
#include <span>
#include <string>

#include "ovitra/config/option_table.h"
#include "ovitra/config/reader_configuration.h"
#include "ovitra/config/ui/doc_size_dialog.h"
#include "ovitra/config/ui/ether_modem_dialog.h"
#include "ovitra/config/ui/more_options_dialog.h"
#include "ovitra/ui/control_id.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/ui_support.h"

namespace ovitra {
namespace {

using testing::MoveFocus;
using testing::ShowActive;
using ui::FindById;

// Settings of an image-type reader after an upload that found everything.
class OptionDialogsTest : public ::testing::Test {
 protected:
  // TestApplication comes first so that an application object exists before any widget. Each
  // snippet gets a distinct text so tests can tell them apart, e.g. snippet 2 holds "snippet 2".
  OptionDialogsTest() {
    testing::TestApplication();
    ApplyTypeDefaults(configuration, MicrType::PictavoRs232, presence);
    for (int n = 0; n < setting::kSnippetCount; ++n) {
      configuration.settings.SetText(setting::kSnippet0 + n, "snippet " + std::to_string(n));
    }
  }

  // Looks up a child control of type T by id and records a non-fatal failure naming the id when
  // none is found.
  template <typename T>
  T* Control(QWidget* dialog, int id) const {
    T* control = FindById<T>(dialog, id);
    EXPECT_NE(control, nullptr) << id;
    return control;
  }
  QString Text(QWidget* dialog, int id) const { return Control<QLineEdit>(dialog, id)->text(); }
  bool Enabled(QWidget* dialog, int id) const { return Control<QWidget>(dialog, id)->isEnabled(); }
  // Works through QAbstractButton so check boxes, radio buttons and push buttons all click the
  // same way. The tests use id 1 as the dialog's OK button and id 2 as Cancel.
  void Click(QWidget* dialog, int id) { Control<QAbstractButton>(dialog, id)->click(); }
  // Types into an edit as a user does and leaves it for the dialog's OK button.
  void TypeAndLeave(QWidget* dialog, int id, const QString& text) {
    auto* edit = Control<QLineEdit>(dialog, id);
    edit->setFocus(Qt::TabFocusReason);
    edit->selectAll();
    // keyClicks with an empty text sends no keys and would leave the selected old text, so one
    // Backspace clears it instead.
    if (text.isEmpty()) {
      QTest::keyClick(edit, Qt::Key_Backspace);
    } else {
      QTest::keyClicks(edit, text);
    }
    // Leaving the edit is what fires the dialog's on-leave check; callers then look at the
    // prompter and at where the focus ended.
    MoveFocus(edit, Control<QWidget>(dialog, 1));
  }

  // The dialog is built from the configuration as it is at the moment of the call, so tests change
  // the configuration first. ShowActive must succeed for focus-driven checks to run.
  std::unique_ptr<ui::CMoreOptionsDlg> OpenMoreOptions() {
    auto dialog = std::make_unique<ui::CMoreOptionsDlg>(ImageSwitchTextsOf(configuration), configuration.settings,
                                                        presence, prompter);
    EXPECT_TRUE(ShowActive(dialog.get()));
    return dialog;
  }

  // Holds the type defaults from the constructor. Tests edit it before opening a dialog and
  // compare the dialog's output against it.
  ReaderConfiguration configuration;
  // Which settings and switch registers the reader reported; clearing a flag disables the controls
  // tied to it.
  SettingPresence presence;
  // Collects, in order, each message a dialog reports.
  testing::ScriptedPrompter prompter;
};

// ---- More Options ----

TEST_F(OptionDialogsTest, AuxPortControlsShowSwdAndChoosingThemRewritesIt) {
  // From 10000000 the four changes below must give 01111111, so every one of the eight characters
  // flips.
  configuration.SWD = "10000000";
  auto dialog = OpenMoreOptions();
  EXPECT_TRUE(Control<QCheckBox>(dialog.get(), 1163)->isChecked());
  EXPECT_TRUE(Control<QCheckBox>(dialog.get(), 1164)->isChecked());
  EXPECT_EQ(Control<QComboBox>(dialog.get(), 1162)->currentText(), QStringLiteral("8, 1, None"));
  EXPECT_EQ(Control<QComboBox>(dialog.get(), 1160)->currentText(), QStringLiteral("57600"));

  Click(dialog.get(), 1163);  // Intercharacter Delay off
  Click(dialog.get(), 1164);  // CTS/DSR Use off
  Control<QComboBox>(dialog.get(), 1162)->setCurrentText(QStringLiteral("7, 2, Odd"));
  Control<QComboBox>(dialog.get(), 1160)->setCurrentText(QStringLiteral("19200"));
  // The SWD text (1155) is rewritten as each control changes, before OK is pressed.
  EXPECT_EQ(Text(dialog.get(), 1155), QStringLiteral("01111111"));
  Click(dialog.get(), 1);
  EXPECT_EQ(dialog->Switches().SWD, "01111111");
}

TEST_F(OptionDialogsTest, NetworkInterfaceSetsSweBit7AndLeavesNoPortOrProtocolToChoose) {
  auto dialog = OpenMoreOptions();
  // These five controls must be disabled by the network choice (1166) and enabled again by the
  // other choice (1165).
  const int port_controls[] = {1172, 1167, 1168, 1173, 1169};
  for (const int id : port_controls) EXPECT_TRUE(Enabled(dialog.get(), id)) << id;
  Click(dialog.get(), 1166);
  // The first character of the SWE text (1156) is the bit the network choice sets.
  EXPECT_EQ(Text(dialog.get(), 1156).front(), QLatin1Char('1'));
  for (const int id : port_controls) EXPECT_FALSE(Enabled(dialog.get(), id)) << id;
  Click(dialog.get(), 1165);
  EXPECT_EQ(Text(dialog.get(), 1156).front(), QLatin1Char('0'));
  for (const int id : port_controls) EXPECT_TRUE(Enabled(dialog.get(), id)) << id;
}

TEST_F(OptionDialogsTest, ImageOptionsRewriteSwiAndKeepItsBit2) {
  // The same three choices are made from both starting values. The results differ only in the
  // third character from the right, which is carried over from the starting SWI.
  for (const auto& [before, after] : {std::pair{"00000000", "11101011"}, std::pair{"00000100", "11101111"}}) {
    SCOPED_TRACE(before);
    configuration.SWI = before;
    auto dialog = OpenMoreOptions();
    Control<QComboBox>(dialog.get(), 1196)->setCurrentText(QStringLiteral("256 Level Grayscale"));
    Click(dialog.get(), 1219);  // Auto-Save Image
    Click(dialog.get(), 1333);  // 300 DPI
    EXPECT_EQ(Text(dialog.get(), 1197).toStdString(), after);
    Click(dialog.get(), 1);
    EXPECT_EQ(dialog->Switches().SWI, after);
  }
}

TEST_F(OptionDialogsTest, AbsentSettingsDisableTheirControlsAndOkLeavesThemAlone) {
  // Clearing these presence flags and the SWI flag must disable every control listed below,
  // including the two buttons that open the sub-dialogs.
  for (const int number : {setting::kMicrIpAddressSource, setting::kFileName, setting::kSnippet0 + 3,
                           setting::kMinLength, setting::kMicrThreshold}) {
    presence.Set(static_cast<std::size_t>(number), false);
  }
  presence.Set(SettingPresence::kSwi, false);
  configuration.SWI = "10101010";
  // An absent setting holds kNotPresentText, which the disabled file-name edit (1191) must show as
  // empty.
  configuration.settings.SetText(setting::kFileName, kNotPresentText);
  // A present setting with a changed value must also come back unchanged after OK.
  configuration.settings.SetText(setting::kMicrAmpScale, "77");
  auto dialog = OpenMoreOptions();

  EXPECT_FALSE(Enabled(dialog.get(), 1079));  // Network Options...
  EXPECT_FALSE(Enabled(dialog.get(), 1080));  // Doc. Size Limits...
  for (const int id : {1340, 1197, 1341, 1196, 1218, 1219, 1330, 1331, 1332, 1333, 1342, 1191, 1212, 1214, 1343, 1320,
                       1321, 1322, 1323}) {
    EXPECT_FALSE(Enabled(dialog.get(), id)) << id;
  }
  // The disabled SWI edit shows nothing rather than the stored 10101010.
  EXPECT_EQ(Text(dialog.get(), 1197), QString());
  EXPECT_EQ(Text(dialog.get(), 1191), QString());
  auto* snippets = Control<QComboBox>(dialog.get(), 1214);
  // With snippet 3 absent the list stops before it, so only S0 to S2 are offered.
  ASSERT_EQ(snippets->count(), 3);
  EXPECT_EQ(snippets->itemText(2), QStringLiteral("S2=snippet 2"));

  Click(dialog.get(), 1);
  // OK must return the settings exactly as passed in and keep the stored SWI text, so nothing
  // absent is overwritten.
  EXPECT_EQ(dialog->Settings(), configuration.settings);
  EXPECT_EQ(dialog->Switches().SWI, "10101010");
}

// One typing case: the list item selected first, the text that replaces the entry, and which
// snippet should differ after OK.
struct SnippetTyping {
  int selected;
  const char* typed;
  int changed;            // the snippet the entry gives a new value, or -1
  const char* new_value;  // its new value
};

TEST_F(OptionDialogsTest, TypedSnippetEntriesChangeTheSnippetTheyNameOnOk) {
  // S4=ABC, S4ABC and 4=ABC all name snippet 4 whatever is selected. Text naming no number goes to
  // the selected item, losing anything up to the first '=' (A=BC gives BC). An empty entry or a
  // bare S changes nothing.
  const SnippetTyping cases[] = {
      {0, "S4=ABC", 4, "ABC"}, {0, "S4ABC", 4, "ABC"}, {0, "4=ABC", 4, "ABC"}, {2, "ABC", 2, "ABC"},
      {2, "A=BC", 2, "BC"},    {5, "", -1, ""},        {5, "S", -1, ""},
  };
  for (const SnippetTyping& c : cases) {
    SCOPED_TRACE(c.typed);
    auto dialog = OpenMoreOptions();
    auto* snippets = Control<QComboBox>(dialog.get(), 1214);
    snippets->setCurrentIndex(c.selected);
    snippets->setFocus(Qt::TabFocusReason);
    // Selecting all and pressing Backspace clears the combo's edit, so it holds only the typed
    // text.
    snippets->lineEdit()->selectAll();
    QTest::keyClick(snippets->lineEdit(), Qt::Key_Backspace);
    QTest::keyClicks(snippets->lineEdit(), QString::fromLatin1(c.typed));
    Click(dialog.get(), 1);

    // Every other setting must stay as it came in, so the expectation starts from the input.
    ExtendedSettingValues expected = configuration.settings;
    if (c.changed >= 0) expected.SetText(setting::kSnippet0 + c.changed, c.new_value);
    EXPECT_EQ(dialog->Settings(), expected);
  }
}

TEST_F(OptionDialogsTest, ChoosingAnotherSnippetCommitsTheEntryFirst) {
  auto dialog = OpenMoreOptions();
  auto* snippets = Control<QComboBox>(dialog.get(), 1214);
  snippets->setCurrentIndex(1);
  QTest::keyClicks(snippets->lineEdit(), QStringLiteral("+more"));  // "S1=snippet 1+more"
  // Changing the selection first commits the typed text to item 1; the edit then shows item 5's
  // text.
  snippets->setCurrentIndex(5);
  EXPECT_EQ(snippets->itemText(1), QStringLiteral("S1=snippet 1+more"));
  EXPECT_EQ(snippets->currentIndex(), 5);
  EXPECT_EQ(snippets->currentText(), QStringLiteral("S5=snippet 5"));

  // An entry naming another snippet moves the selection there.
  snippets->lineEdit()->selectAll();
  QTest::keyClicks(snippets->lineEdit(), QStringLiteral("S8=eight"));
  // Committing S8=eight writes item 8 and leaves item 5 alone. The selection lands on 8, not the
  // requested 2.
  snippets->setCurrentIndex(2);
  EXPECT_EQ(snippets->itemText(8), QStringLiteral("S8=eight"));
  EXPECT_EQ(snippets->itemText(5), QStringLiteral("S5=snippet 5"));
  EXPECT_EQ(snippets->currentIndex(), 8);

  Click(dialog.get(), 1);
  // Values returned after OK no longer carry the S<n>= prefix of their item text.
  EXPECT_EQ(dialog->Settings().Text(setting::kSnippet0 + 1), "snippet 1+more");
  EXPECT_EQ(dialog->Settings().Text(setting::kSnippet0 + 8), "eight");
}

TEST_F(OptionDialogsTest, ThresholdAmpScaleAndFileNameAreCheckedWhenLeft) {
  struct Case {
    int id;
    QString typed;
    QString shown;        // the edit's text afterwards
    std::string message;  // empty: no message, and the focus stays where it went
  };
  // The byte edits (1320 threshold, 1323 amp scale) silently rewrite 007 as 7 and empty as 0.
  // Above 255 they keep the text, show the message and take the focus back. The file name (1191)
  // allows up to 32 characters.
  const Case cases[] = {
      {1320, QStringLiteral("007"), QStringLiteral("7"), ""},
      {1323, QString(), QStringLiteral("0"), ""},
      {1320, QStringLiteral("255"), QStringLiteral("255"), ""},
      {1320, QStringLiteral("256"), QStringLiteral("256"), "Max value is 255"},
      {1323, QStringLiteral("1000"), QStringLiteral("1000"), "Max value is 255"},
      {1191, QString(32, QLatin1Char('f')), QString(32, QLatin1Char('f')), ""},
      {1191, QString(33, QLatin1Char('f')), QString(33, QLatin1Char('f')), "Filename too long--32 characters max"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // A fresh prompter for each case so that each case's messages are checked on their own.
    testing::ScriptedPrompter seen;
    auto dialog = std::make_unique<ui::CMoreOptionsDlg>(ImageSwitchTextsOf(configuration), configuration.settings,
                                                        presence, seen);
    ASSERT_TRUE(ShowActive(dialog.get()));
    TypeAndLeave(dialog.get(), c.id, c.typed);
    EXPECT_EQ(Text(dialog.get(), c.id), c.shown);
    if (c.message.empty()) {
      EXPECT_TRUE(seen.Texts().empty());
      EXPECT_FALSE(Control<QWidget>(dialog.get(), c.id)->hasFocus());
    } else {
      EXPECT_EQ(seen.Texts(), std::vector<std::string>{c.message});
      EXPECT_TRUE(Control<QWidget>(dialog.get(), c.id)->hasFocus());
    }
  }
}

TEST_F(OptionDialogsTest, TwoBadEntriesDoNotBounceTheFocusBetweenThem) {
  auto dialog = OpenMoreOptions();
  auto* threshold = Control<QLineEdit>(dialog.get(), 1320);
  auto* amp_scale = Control<QLineEdit>(dialog.get(), 1323);
  // Both values exceed 255. Leaving threshold for amp scale fails threshold's check, which pulls
  // the focus back. Losing the focus then must not run amp scale's own check.
  threshold->setText(QStringLiteral("300"));
  amp_scale->setText(QStringLiteral("400"));
  MoveFocus(threshold, amp_scale);
  // Exactly one message shows that only the first edit's check ran.
  EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"Max value is 255"});
  EXPECT_TRUE(threshold->hasFocus());
}

TEST_F(OptionDialogsTest, LeavingForCancelChecksNothing) {
  auto dialog = OpenMoreOptions();
  auto* threshold = Control<QLineEdit>(dialog.get(), 1320);
  threshold->setText(QStringLiteral("300"));
  // Going to Cancel (id 2) skips the check, so an out-of-range value can be abandoned without a
  // message.
  MoveFocus(threshold, Control<QWidget>(dialog.get(), 2));
  EXPECT_TRUE(prompter.Texts().empty());
  EXPECT_TRUE(Control<QWidget>(dialog.get(), 2)->hasFocus());
}

TEST_F(OptionDialogsTest, SizeLimitsComeBackThroughMoreOptions) {
  auto dialog = OpenMoreOptions();
  // WithModal clicks Doc. Size Limits and runs the second function on the modal dialog it opens,
  // which is identified by its object name.
  testing::WithModal([&] { Click(dialog.get(), 1080); },
                     [&](QWidget* limits) {
                       EXPECT_EQ(limits->objectName(), QStringLiteral("id158"));
                       // 2000 exceeds the 1800 limit: the message shows, the focus stays, and the
                       // limits dialog's OK then holds the value to 1800.
                       TypeAndLeave(limits, 1225, QStringLiteral("2000"));
                       EXPECT_TRUE(Control<QWidget>(limits, 1225)->hasFocus());
                       Click(limits, 1);
                     });
  EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"Length cannot exceed 1800"});
  EXPECT_EQ(configuration.settings.Text(setting::kMinLength), "0");  // nothing before More Options' OK
  Click(dialog.get(), 1);
  // The held value reaches the returned settings only through More Options' own OK.
  EXPECT_EQ(dialog->Settings().Text(setting::kMinLength), "1800");
}

TEST_F(OptionDialogsTest, NetworkOptionsComeBackThroughMoreOptionsAndTheSnippetChoiceStays) {
  auto dialog = OpenMoreOptions();
  auto* snippets = Control<QComboBox>(dialog.get(), 1214);
  // A snippet is chosen first so the test can see the sub-dialog leaves the choice alone.
  snippets->setCurrentIndex(6);
  testing::WithModal([&] { Click(dialog.get(), 1079); },
                     [&](QWidget* network) {
                       EXPECT_EQ(network->objectName(), QStringLiteral("id154"));
                       // Item 1 of list 1180 must come back as router source 1.
                       Control<QComboBox>(network, 1180)->setCurrentIndex(1);
                       Click(network, 1);
                     });
  EXPECT_EQ(snippets->currentIndex(), 6);
  Click(dialog.get(), 1);
  EXPECT_EQ(dialog->Settings().Source(setting::kRouterIpAddressSource), 1);
}

// ---- Document Size Limits ----

TEST_F(OptionDialogsTest, SizeLimitsAreCheckedWhenLeftAndHeldToTheirLimitOnOk) {
  // kept is the text OK must write for the setting after the typed entry.
  struct Case {
    int id;
    int number;
    QString typed;
    std::string message;
    std::string kept;
  };
  // 2000 and 801 exceed their limits, report them and come back as 1800 and 800. 1800, 0 and an
  // empty text are kept without a message.
  const Case cases[] = {
      {1225, setting::kMinLength, QStringLiteral("2000"), "Length cannot exceed 1800", "1800"},
      {1223, setting::kMaxLength, QStringLiteral("1800"), "", "1800"},
      {1222, setting::kMinHeight, QStringLiteral("801"), "Height cannot exceed 800", "800"},
      {1224, setting::kMaxHeight, QStringLiteral("0"), "", "0"},
      {1224, setting::kMaxHeight, QString(), "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    testing::ScriptedPrompter seen;
    ui::CDoc_Size dialog(configuration.settings, seen);
    ASSERT_TRUE(ShowActive(&dialog));
    TypeAndLeave(&dialog, c.id, c.typed);
    EXPECT_EQ(seen.Texts(), c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
    // The focus stays in the edit exactly when a message was shown.
    EXPECT_EQ(Control<QWidget>(&dialog, c.id)->hasFocus(), !c.message.empty());
    Click(&dialog, 1);
    ExtendedSettingValues expected = configuration.settings;
    expected.SetText(c.number, c.kept);
    EXPECT_EQ(dialog.Settings(), expected);
  }
}

// ---- Network Options ----

TEST_F(OptionDialogsTest, NetworkEntriesAreCheckedWhenLeftAndOkTakesThemAllTheSame) {
  struct Case {
    int id;
    int number;
    QString typed;
    std::string message;
  };
  // Addresses must be dotted quads without leading zeros or fields over 255. Each text has a
  // maximum length, and the passing cases sit exactly at it (100 FTP address, 40 modem init).
  const Case cases[] = {
      {1186, setting::kMicrIpAddressFixed, QStringLiteral("192.168.1.10"), ""},
      {1186, setting::kMicrIpAddressFixed, QStringLiteral("192.168.001.010"), "Bad MICR IP Address entered!"},
      {1187, setting::kMicrIpMaskFixed, QStringLiteral("255.255.255"), "Bad MICR IP Mask entered!"},
      {1188, setting::kRouterIpAddressFixed, QStringLiteral("10.0.0.256"), "Bad Router IP Address entered!"},
      {1189, setting::kFtpIpAddressFixed, QString(100, QLatin1Char('h')), ""},
      {1189, setting::kFtpIpAddressFixed, QString(101, QLatin1Char('h')),
       "FTP IP address too long--100 characters max"},
      {1190, setting::kFtpUserIdFixed, QString(17, QLatin1Char('u')), "FTP User ID too long--16 characters max"},
      {1185, setting::kFtpPasswordFixed, QString(17, QLatin1Char('p')), "FTP Password too long--16 characters max"},
      {1213, setting::kDns1Address, QStringLiteral("1.2.3"), "Bad DNS1 Address entered!"},
      {1204, setting::kDns2Address, QStringLiteral("01.2.3.4"), "Bad DNS2 Address entered!"},
      {1203, setting::kPhoneNumber, QString(31, QLatin1Char('5')), "Phone number too long--30 characters max"},
      {1205, setting::kUserId, QString(41, QLatin1Char('i')), "User ID too long--40 characters max"},
      {1194, setting::kUserPassword, QString(41, QLatin1Char('p')), "User Password too long--40 characters max"},
      {1227, setting::kFtpFileDir, QString(33, QLatin1Char('d')), "FTP File Directory too long--32 characters max"},
      {1345, setting::kModemInit, QString(40, QLatin1Char('m')), ""},
      {1345, setting::kModemInit, QString(41, QLatin1Char('m')), "Modem Init too long--40 characters max"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    testing::ScriptedPrompter seen;
    ui::CEtherModem dialog(configuration.settings, presence, seen);
    ASSERT_TRUE(ShowActive(&dialog));
    TypeAndLeave(&dialog, c.id, c.typed);
    // A rejected entry keeps what was typed instead of reverting.
    EXPECT_EQ(Text(&dialog, c.id), c.typed);
    EXPECT_EQ(seen.Texts(), c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
    EXPECT_EQ(Control<QWidget>(&dialog, c.id)->hasFocus(), !c.message.empty());
    Click(&dialog, 1);
    ExtendedSettingValues expected = configuration.settings;
    // OK takes every typed text as it stands, rejected or not, so only the case's own setting
    // differs.
    expected.SetText(c.number, c.typed.toStdString());
    EXPECT_EQ(dialog.Settings(), expected);
  }
}

TEST_F(OptionDialogsTest, NetworkOptionsShowTheValuesAndMaskThePasswords) {
  configuration.settings.SetText(setting::kFtpPasswordFixed, "ftp-secret");
  configuration.settings.SetText(setting::kUserPassword, "dial-secret");
  configuration.settings.SetText(setting::kMicrIpAddressFixed, "10.1.2.3");
  // Source 1 for the MICR address shows as Fixed in list 1176, while list 1178, still at its
  // default, shows DHCP.
  configuration.settings.SetSource(setting::kMicrIpAddressSource, 1);
  ui::CEtherModem dialog(configuration.settings, presence, prompter);
  EXPECT_EQ(Text(&dialog, 1186), QStringLiteral("10.1.2.3"));
  EXPECT_EQ(Control<QComboBox>(&dialog, 1176)->currentText(), QStringLiteral("Fixed"));
  EXPECT_EQ(Control<QComboBox>(&dialog, 1178)->currentText(), QStringLiteral("DHCP"));
  // Both password edits use password echo, so the displayed text differs from the stored one while
  // text() still gives the real value.
  for (const int id : {1185, 1194}) {
    EXPECT_EQ(Control<QLineEdit>(&dialog, id)->echoMode(), QLineEdit::Password) << id;
    EXPECT_NE(Control<QLineEdit>(&dialog, id)->displayText(), Control<QLineEdit>(&dialog, id)->text()) << id;
  }
  EXPECT_EQ(Text(&dialog, 1185), QStringLiteral("ftp-secret"));
}

TEST_F(OptionDialogsTest, GatewayFixedGivesRouterSourceOneAndNothingElseChanges) {
  ui::CEtherModem dialog(configuration.settings, presence, prompter);
  // Choosing Fixed must change only the router address source, to 1.
  Control<QComboBox>(&dialog, 1180)->setCurrentText(QStringLiteral("Fixed"));
  Click(&dialog, 1);
  ExtendedSettingValues expected = configuration.settings;
  expected.SetSource(setting::kRouterIpAddressSource, 1);
  EXPECT_EQ(dialog.Settings(), expected);
}

TEST_F(OptionDialogsTest, AbsentNetworkSettingsStayAbsent) {
  // DNS1, the DNS source and modem init are marked absent and given the not-present text or
  // source.
  for (const int number : {setting::kDns1Address, setting::kDnsSource, setting::kModemInit}) {
    presence.Set(static_cast<std::size_t>(number), false);
  }
  configuration.settings.SetText(setting::kDns1Address, kNotPresentText);
  configuration.settings.SetSource(setting::kDnsSource, kNotPresentSource);
  configuration.settings.SetText(setting::kModemInit, kNotPresentText);
  // A source the reader lacks while its row is not gated: the list has no item for it.
  configuration.settings.SetSource(setting::kFtpUserIdSource, kNotPresentSource);
  ui::CEtherModem dialog(configuration.settings, presence, prompter);
  // Their controls are disabled, while the DNS2 edit (1204) stays enabled.
  for (const int id : {1213, 1202, 1345}) EXPECT_FALSE(Enabled(&dialog, id)) << id;
  EXPECT_EQ(Text(&dialog, 1213), QString());
  EXPECT_EQ(Text(&dialog, 1345), QString());
  EXPECT_EQ(Control<QComboBox>(&dialog, 1183)->currentIndex(), -1);
  EXPECT_TRUE(Enabled(&dialog, 1204));
  Click(&dialog, 1);
  // OK returns the settings as they came, not-present markers included.
  EXPECT_EQ(dialog.Settings(), configuration.settings);
}

// ---- The dialogs' tables ----

// What a widget shows as its own text: a button's or a label's text, a group's title.
QString ShownText(const QWidget* widget) {
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
  if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
  if (const auto* group = qobject_cast<const QGroupBox*>(widget)) return group->title();
  // Any other widget gives an empty text.
  return {};
}

QString FromTable(std::string_view text) {
  // The explicit length means the view need not end in a NUL.
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Every control a dialog's rows name is in the dialog once, with the text its row gives.
void ExpectRowsBuilt(QWidget* dialog, std::span<const ui::ControlRow* const> rows, OptionDialog options_of) {
  // A control is found by its object name "id" followed by its number, and must exist exactly
  // once. kNoControl marks a row without that control, and an empty expected text checks only
  // existence.
  const auto expect = [&](int id, std::string_view text, const char* what) {
    if (id == kNoControl) return;
    const QList<QWidget*> found = dialog->findChildren<QWidget*>(QStringLiteral("id%1").arg(id));
    ASSERT_EQ(found.size(), 1) << what << " " << id;
    if (!text.empty()) {
      EXPECT_EQ(ShownText(found.front()), FromTable(text)) << what << " " << id;
    }
  };
  for (const ui::ControlRow* row : rows) {
    // Only buttons, groups and labels show their row's label as their own text. Other kinds are
    // just checked to exist, with the label on the row's separate label control.
    const bool has_text = row->kind == ui::ControlKind::Button || row->kind == ui::ControlKind::Group ||
                          row->kind == ui::ControlKind::Label;
    expect(row->id, has_text ? row->label : std::string_view(), "control");
    expect(row->label_id, row->label, "label");
  }
  // Options belonging to this dialog are also checked, with the value lists for the fixture's
  // reader type.
  for (const OptionInfo& option : Options()) {
    if (option.dialog != options_of) continue;
    SCOPED_TRACE(std::string(option.name));
    const ValueList values = option.values != nullptr ? option.values(MicrType::PictavoRs232) : ValueList();
    // A radio option has one button per value, each showing that value, under a group control
    // carrying the option's label.
    if (option.kind == OptionKind::Radio) {
      expect(option.label_control, option.label, "group");
      for (std::size_t i = 0; i < values.size(); ++i) expect(option.controls[i], values[i], "radio");
      continue;
    }
    // A list's items must match the option's values in count and order.
    if (auto* list = FindById<QComboBox>(dialog, option.controls[0]); list != nullptr && option.values != nullptr) {
      ASSERT_EQ(list->count(), static_cast<int>(values.size()));
      for (int i = 0; i < list->count(); ++i) EXPECT_EQ(list->itemText(i), FromTable(values[i]));
    }
    // Only a flag carries the option label on its own control; other kinds carry it on
    // label_control.
    expect(option.controls[0], option.kind == OptionKind::Flag ? option.label : std::string_view(), "control");
    expect(option.label_control, option.label, "label");
  }
}

TEST_F(OptionDialogsTest, EveryControlOfTheTablesIsBuiltWithItsText) {
  auto more = OpenMoreOptions();
  ExpectRowsBuilt(more.get(), ui::MoreOptionsControls(), OptionDialog::MoreOptions);
  // Network Options is only constructed, not shown; the check looks at the built children.
  ui::CEtherModem network(configuration.settings, presence, prompter);
  ExpectRowsBuilt(&network, ui::NetworkOptionsControls(), OptionDialog::NetworkOptions);
}

}  // namespace
}  // namespace ovitra
