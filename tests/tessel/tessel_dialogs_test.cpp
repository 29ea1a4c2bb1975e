/*
 * Drives the tessel designer dialog and the tessel editor dialog through controls found by numeric
 * id in a real QApplication. A ScriptedPrompter collects what the dialogs show, so tests check the
 * exact messages and that a refused Finish or OK leaves the dialog open with the focus on the
 * control at fault. Designer tests cover moving between the ten fields, which controls are
 * enabled, and the compiled tessel; editor tests cover how typed codes are read, the size check
 * and the text length limit.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextCursor>

#include "ovitra/config/tessel_acceptance.h"
#include "ovitra/tessel/ui/design_tessel_dialog.h"
#include "ovitra/tessel/ui/edit_tessel_dialog.h"
#include "ovitra/ui/control_id.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/ui_support.h"

namespace ovitra {
namespace {

using testing::MoveFocus;
using testing::ShowActive;
using ui::FindById;

// The reader maximum passed to both dialogs; every tessel accepted here fits within it, while a
// maximum of 0 makes even one field too big.
constexpr int kMaximum = 118;
constexpr std::uint8_t kAba = 1, kAmount = 3, kRouting = 6;

class TesselDialogsTest : public ::testing::Test {
 protected:
  // Runs before any widget is made, since widgets need the QApplication to exist.
  TesselDialogsTest() { testing::TestApplication(); }

  template <typename T>
  T* Control(QWidget* dialog, int id) const {
    T* control = FindById<T>(dialog, id);
    EXPECT_NE(control, nullptr) << id;
    return control;
  }
  bool Enabled(QWidget* dialog, int id) const { return Control<QWidget>(dialog, id)->isEnabled(); }
  void Click(QWidget* dialog, int id) { Control<QAbstractButton>(dialog, id)->click(); }
  bool Checked(QWidget* dialog, int id) const { return Control<QAbstractButton>(dialog, id)->isChecked(); }
  // 1030 is the label that names the current field, as in "Field 2".
  QString FieldLabel(QWidget* dialog) const { return Control<QLabel>(dialog, 1030)->text(); }

  std::unique_ptr<ui::CGUISFLDialog> OpenDesigner(int field_count, const FieldDesigns& designs,
                                                  int maximum = kMaximum) {
    // The dialog takes the fixture's prompter by reference; each test's dialog is destroyed before
    // the fixture's members, so the prompter outlives it.
    auto dialog = std::make_unique<ui::CGUISFLDialog>(field_count, designs, maximum, prompter);
    // Shown and active so that focus and typed keys behave as they do for a user.
    EXPECT_TRUE(ShowActive(dialog.get()));
    return dialog;
  }

  testing::ScriptedPrompter prompter;
};

// The controls that only make sense while Fill is on.
constexpr int kFillControls[] = {1044, 1055, 1052, 1046, 1047, 1045, 1056, 1053, 1048, 1049, 1050};

TEST_F(TesselDialogsTest, EveryControlOfTheDesignersTableIsBuiltOnceWithItsText) {
  auto dialog = OpenDesigner(1, FieldDesigns{});
  const auto controls = ui::DesignTesselControls();
  ASSERT_FALSE(controls.empty());
  for (const auto& [id, text] : controls) {
    // Each control's object name is "id" and its number, and exactly one widget may carry it.
    const QList<QWidget*> found = dialog->findChildren<QWidget*>(QStringLiteral("id%1").arg(id));
    ASSERT_EQ(found.size(), 1) << id;
    if (text.empty()) continue;
    QString shown;
    // Buttons and labels show text and group boxes show a title; a table entry with empty text is
    // checked only for presence.
    if (auto* button = qobject_cast<QAbstractButton*>(found.front())) shown = button->text();
    if (auto* label = qobject_cast<QLabel*>(found.front())) shown = label->text();
    if (auto* group = qobject_cast<QGroupBox*>(found.front())) shown = group->title();
    EXPECT_EQ(shown, QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()))) << id;
  }
}

TEST_F(TesselDialogsTest, DesignerOpensOnFieldOneOfANewConfiguration) {
  // A new configuration shows type None and fill character 32 with 1048 checked; max length and
  // the fill box 1054 are usable, the fill controls are off, and both paging buttons are off with
  // one untyped field.
  auto dialog = OpenDesigner(1, FieldDesigns{});
  EXPECT_EQ(FieldLabel(dialog.get()), QStringLiteral("Field 1"));
  EXPECT_EQ(Control<QComboBox>(dialog.get(), 1029)->currentText(), QStringLiteral("None"));
  EXPECT_EQ(Control<QLineEdit>(dialog.get(), 1045)->text(), QStringLiteral("32"));
  EXPECT_TRUE(Checked(dialog.get(), 1048));
  EXPECT_TRUE(Checked(dialog.get(), 1046));
  EXPECT_TRUE(Enabled(dialog.get(), 1054));
  EXPECT_TRUE(Enabled(dialog.get(), 1040));
  for (const int id : kFillControls) EXPECT_FALSE(Enabled(dialog.get(), id)) << id;
  EXPECT_FALSE(Enabled(dialog.get(), 1024));
  EXPECT_FALSE(Enabled(dialog.get(), 1025));
}

TEST_F(TesselDialogsTest, NextFieldWaitsForATypeAndGrowsTheFieldCount) {
  auto dialog = OpenDesigner(1, FieldDesigns{});
  // Next (1025) is enabled only once the current field has a type.
  Control<QComboBox>(dialog.get(), 1029)->setCurrentText(QStringLiteral("ABA"));
  EXPECT_TRUE(Enabled(dialog.get(), 1025));
  Click(dialog.get(), 1025);
  EXPECT_EQ(FieldLabel(dialog.get()), QStringLiteral("Field 2"));
  EXPECT_EQ(dialog->FieldCount(), 2);
  EXPECT_EQ(Control<QComboBox>(dialog.get(), 1029)->currentText(), QStringLiteral("None"));
  EXPECT_TRUE(Enabled(dialog.get(), 1024));
  EXPECT_FALSE(Enabled(dialog.get(), 1025));  // the last field in use has no type

  // Back (1024) returns to field 1, whose type was kept.
  Click(dialog.get(), 1024);
  EXPECT_EQ(FieldLabel(dialog.get()), QStringLiteral("Field 1"));
  EXPECT_EQ(Control<QComboBox>(dialog.get(), 1029)->currentText(), QStringLiteral("ABA"));
  EXPECT_TRUE(Enabled(dialog.get(), 1025));  // field 1 is not the last one in use any more
  Click(dialog.get(), 1025);
  EXPECT_EQ(dialog->FieldCount(), 2);  // only a new field counts
}

TEST_F(TesselDialogsTest, NoFieldAfterTheTenth) {
  FieldDesigns designs;
  for (FieldDesign& design : designs) design.field_type = kAba;
  auto dialog = OpenDesigner(10, designs);
  // Nine clicks on Next move from field 1 to field 10, the last of kFieldDesignCount.
  for (int field = 1; field < kFieldDesignCount; ++field) Click(dialog.get(), 1025);
  EXPECT_EQ(FieldLabel(dialog.get()), QStringLiteral("Field 10"));
  EXPECT_FALSE(Enabled(dialog.get(), 1025));
  EXPECT_TRUE(Enabled(dialog.get(), 1024));
}

TEST_F(TesselDialogsTest, MaxLengthAndFillExcludeEachOther) {
  auto dialog = OpenDesigner(1, FieldDesigns{});
  auto* max_length = Control<QLineEdit>(dialog.get(), 1040);
  // Any text in max length turns off the fill box 1054, and deleting both digits turns it on
  // again.
  max_length->setFocus();
  QTest::keyClicks(max_length, QStringLiteral("12"));
  EXPECT_FALSE(Enabled(dialog.get(), 1054));
  QTest::keyClick(max_length, Qt::Key_Backspace);
  QTest::keyClick(max_length, Qt::Key_Backspace);
  EXPECT_TRUE(Enabled(dialog.get(), 1054));

  // Fill on disables max length and enables every fill control; fill off undoes both.
  Click(dialog.get(), 1054);
  EXPECT_FALSE(Enabled(dialog.get(), 1040));
  for (const int id : kFillControls) EXPECT_TRUE(Enabled(dialog.get(), id)) << id;
  Click(dialog.get(), 1054);
  EXPECT_TRUE(Enabled(dialog.get(), 1040));
  for (const int id : kFillControls) EXPECT_FALSE(Enabled(dialog.get(), id)) << id;
}

TEST_F(TesselDialogsTest, FillCharacterRadiosFollowTheTextAndSetIt) {
  FieldDesigns designs;
  // Fill on, so the fill character box and its radios are enabled.
  designs[0].fill = true;
  auto dialog = OpenDesigner(1, designs);
  auto* character = Control<QLineEdit>(dialog.get(), 1045);
  // Typing 48 or 65 selects the matching radio, and 032 selects the same radio as the default 32;
  // the radios follow the text once the box loses the focus, which MoveFocus brings about.
  for (const auto& [typed, radio] : {std::pair{"48", 1049}, std::pair{"65", 1050}, std::pair{"032", 1048}}) {
    SCOPED_TRACE(typed);
    character->setFocus(Qt::TabFocusReason);
    character->selectAll();
    QTest::keyClicks(character, QString::fromLatin1(typed));
    MoveFocus(character, Control<QWidget>(dialog.get(), 1044));
    EXPECT_TRUE(Checked(dialog.get(), radio));
  }
  // The other way round, 1049 writes 48, 1048 writes 32 without a leading zero, and 1050 empties
  // the box.
  Click(dialog.get(), 1049);
  EXPECT_EQ(character->text(), QStringLiteral("48"));
  Click(dialog.get(), 1050);
  EXPECT_EQ(character->text(), QString());
  Click(dialog.get(), 1048);
  EXPECT_EQ(character->text(), QStringLiteral("32"));
}

TEST_F(TesselDialogsTest, FinishShowsTheFieldAndControlAtFault) {
  FieldDesigns designs;
  designs[0].field_type = kRouting;
  designs[1].field_type = kAmount;
  designs[1].prefix = "200";
  auto dialog = OpenDesigner(2, designs);
  // Finish (1031) refuses the prefix of 200 on field 2 with a single message, stays open, turns to
  // field 2 and puts the focus in its prefix box.
  Click(dialog.get(), 1031);
  ASSERT_EQ(prompter.Texts().size(), 1u);
  EXPECT_EQ(prompter.Texts()[0].rfind("Prefix should be", 0), 0u) << prompter.Texts()[0];
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(FieldLabel(dialog.get()), QStringLiteral("Field 2"));
  EXPECT_EQ(Control<QLineEdit>(dialog.get(), 1035)->text(), QStringLiteral("200"));
  EXPECT_TRUE(Control<QWidget>(dialog.get(), 1035)->hasFocus());

  // Corrected there, Finish compiles both fields.
  auto* prefix = Control<QLineEdit>(dialog.get(), 1035);
  // Selecting all and then typing replaces 200 with 36.
  prefix->selectAll();
  QTest::keyClicks(prefix, QStringLiteral("36"));
  Click(dialog.get(), 1031);
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  // Routing gives 005016, and the amount field follows as its prefix group 003036 and then 005009.
  EXPECT_EQ(dialog->Tessel(), "005016003036005009");
  EXPECT_EQ(dialog->Designs()[1].prefix, "36");
}

TEST_F(TesselDialogsTest, FinishRefusesATesselTooBigForTheReader) {
  FieldDesigns designs;
  designs[0].field_type = kRouting;
  // A maximum of 0 makes the routing tessel too big; two messages are shown, the general one and
  // one giving the tessel's size, and the dialog stays open.
  auto dialog = OpenDesigner(1, designs, 0);
  Click(dialog.get(), 1031);
  EXPECT_EQ(prompter.Texts(),
            (std::vector<std::string>{std::string(kTesselTooBigMessage), TesselSizeMessage("005016")}));
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_NE(dialog->result(), QDialog::Accepted);
}

TEST_F(TesselDialogsTest, DesignerChangesOnlyItsCopies) {
  FieldDesigns designs;
  auto dialog = OpenDesigner(1, designs);
  Control<QComboBox>(dialog.get(), 1029)->setCurrentText(QStringLiteral("ABA"));
  // 1041 turns on remove dashes for the current field.
  Click(dialog.get(), 1041);
  EXPECT_EQ(dialog->Designs()[0].field_type, kAba);
  EXPECT_TRUE(dialog->Designs()[0].remove_dashes);
  // The caller's designs are untouched; the dialog works on its own copy.
  EXPECT_EQ(designs, FieldDesigns{});
  // Button 2 closes the designer as rejected.
  Click(dialog.get(), 2);
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

TEST_F(TesselDialogsTest, DesignerOpensTheAsciiTable) {
  auto dialog = OpenDesigner(1, FieldDesigns{});
  // 1067 opens the ASCII table as a modal window; its button 1 closes it, and the designer stays
  // open.
  testing::WithModal([&] { Click(dialog.get(), 1067); },
                     [](QWidget* table) {
                       EXPECT_EQ(table->objectName(), QStringLiteral("id139"));
                       FindById<QPushButton>(table, 1)->click();
                     });
  EXPECT_TRUE(dialog->isVisible());
}

// ---- Editor ----

struct EditorCase {
  const char* text;
  int maximum;
  std::string accepted;               // the stored form, when accepted
  std::vector<std::string> messages;  // otherwise what is shown
};

TEST_F(TesselDialogsTest, EditorAcceptsSpacedCodesAndRefusesBadOrOversizedOnes) {
  // Spaces are dropped before the codes are read, even inside a code; empty text is accepted even
  // at a maximum of 0; and the syntax message counts three-digit codes from 1, so 01a is byte 2.
  const EditorCase cases[] = {
      {"005 016 003 013", kMaximum, "005016003013", {}},
      {" 00 5016003 013 ", kMaximum, "005016003013", {}},
      {"", 0, "", {}},
      {"005 016", 0, "", {std::string(kTesselTooBigMessage), TesselSizeMessage("005016")}},
      {"005 01a", kMaximum, "", {"Bad format syntax in byte 2"}},
  };
  for (const EditorCase& c : cases) {
    SCOPED_TRACE(c.text);
    // A fresh prompter per case keeps one case's messages out of the next.
    testing::ScriptedPrompter seen;
    ui::CEditSFLDialog dialog(c.text, c.maximum, seen);
    ASSERT_TRUE(ShowActive(&dialog));
    // Button 1 is OK.
    Click(&dialog, 1);
    EXPECT_EQ(seen.Texts(), c.messages);
    if (c.messages.empty()) {
      EXPECT_EQ(dialog.result(), QDialog::Accepted);
      EXPECT_EQ(dialog.Tessel(), c.accepted);
    } else {
      // Refused text leaves the dialog open with the focus back in the text box 1000.
      EXPECT_TRUE(dialog.isVisible());
      EXPECT_TRUE(Control<QWidget>(&dialog, 1000)->hasFocus());
    }
  }
}

TEST_F(TesselDialogsTest, EditorHoldsTheTextToAThousandCharacters) {
  // Text longer than kTextLimit is cut to that limit on the way in.
  ui::CEditSFLDialog dialog(std::string(1200, '7'), kMaximum, prompter);
  auto* edit = Control<QPlainTextEdit>(&dialog, 1000);
  EXPECT_EQ(edit->toPlainText().size(), ui::CEditSFLDialog::kTextLimit);

  // Ten characters short of the limit, so only ten of the twenty pasted nines fit.
  edit->setPlainText(QString(990, QLatin1Char('0')));
  QTextCursor cursor = edit->textCursor();
  cursor.setPosition(10);
  cursor.insertText(QString(20, QLatin1Char('9')));  // a paste that does not fit
  const QString text = edit->toPlainText();
  EXPECT_EQ(text.size(), ui::CEditSFLDialog::kTextLimit);
  EXPECT_EQ(text.mid(10, 10), QString(10, QLatin1Char('9')));
  EXPECT_EQ(text.mid(20), QString(980, QLatin1Char('0')));  // nothing already there is lost
}

TEST_F(TesselDialogsTest, EditorDropsTheSelectionWhenItGetsTheFocus) {
  ui::CEditSFLDialog dialog("005 016", kMaximum, prompter);
  ASSERT_TRUE(ShowActive(&dialog));
  auto* edit = Control<QPlainTextEdit>(&dialog, 1000);
  // The focus goes to button 1 first, so the selection is made while the text box is not focused.
  MoveFocus(edit, Control<QWidget>(&dialog, 1));
  edit->selectAll();
  MoveFocus(Control<QWidget>(&dialog, 1), edit);
  // Taking the focus back clears the selection instead of leaving all the text selected.
  EXPECT_FALSE(edit->textCursor().hasSelection());
}

}  // namespace
}  // namespace ovitra
