// Every dialog of the window program as a user at a desk meets it: the keys that move
// through it and press its buttons, and its fit on the small screens of branch PCs.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ovitra/app/ui/about_dialog.h"
#include "ovitra/ui/ascii_dialog.h"
#include "ovitra/ui/control_id.h"
#include "ovitra/app/ui/gui_clock.h"
#include "ovitra/config/reader_configuration.h"
#include "ovitra/config/ui/configure_dialog.h"
#include "ovitra/config/ui/doc_size_dialog.h"
#include "ovitra/config/ui/ether_modem_dialog.h"
#include "ovitra/config/ui/more_options_dialog.h"
#include "ovitra/document/configuration_document.h"
#include "ovitra/link/ui/com_dialog.h"
#include "ovitra/link/ui/talk_dialog.h"
#include "ovitra/quickinit/quickinit_choices.h"
#include "ovitra/quickinit/ui/qi_dialog.h"
#include "ovitra/tessel/ui/design_tessel_dialog.h"
#include "ovitra/tessel/ui/edit_tessel_dialog.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/ui_support.h"

namespace ovitra {
namespace {

using ui::FindById;

// An application and the configuration of the imaging reader, whose dialogs show the most.
class Desk {
 public:
  // The constructor body runs after every member is built, so TestApplication precedes only the
  // dialogs that cases open later. The configuration takes the Pictavo RS232 defaults, which
  // ApplyTypeDefaults derives with app.presence, and document.configuration gets a copy of it.
  Desk() {
    testing::TestApplication();
    configuration.micr_type = MicrType::PictavoRs232;
    ApplyTypeDefaults(configuration, MicrType::PictavoRs232, app.presence);
    document.configuration = configuration;
  }

  platform::MemorySettingsStore store;
  ui::GuiClock clock;
  testing::ScriptedPrompter prompter;
  SystemSerialPortOpener opener;
  // Members are built in declaration order, so store, clock, prompter and opener exist before app
  // is built from them; the last three services are left null.
  CTesselApp app{store, AppServices{clock, prompter, opener, nullptr, nullptr, nullptr}};
  ReaderConfiguration configuration;
  ConfigurationDocument document;
  // Starts empty; the Quick Init case builds its opening choices from it.
  CheckSet saved_checks;
  // Value-initialized designs handed to the Design Tessel dialog.
  FieldDesigns designs{};
};

// A dialog's title as the tests name it, and how to build that dialog on a Desk.
struct DialogCase {
  const char* name;
  std::function<std::unique_ptr<QDialog>(Desk&)> open;
};

// Builds Configure for the given reader type from a fresh configuration with that type's defaults,
// not the Desk's Pictavo one, and with a port lister that finds no ports.
std::unique_ptr<QDialog> OpenConfigure(Desk& desk, MicrType type) {
  ReaderConfiguration configuration;
  configuration.micr_type = type;
  ApplyTypeDefaults(configuration, type, desk.app.presence);
  return std::make_unique<ui::CDialogConfigure>(desk.app, configuration, desk.document,
                                                [] { return std::vector<platform::SerialPortInfo>{}; });
}

// Built once on first call. The keyboard test checks its own row count against this list, so a
// dialog added here needs a KeyboardCase row too.
const std::vector<DialogCase>& Dialogs() {
  static const std::vector<DialogCase> dialogs = {
      {"About", [](Desk&) { return std::make_unique<ui::CAboutDlg>(); }},
      {"ASCII Table", [](Desk&) { return std::make_unique<ui::CASCIIDlg>(); }},
      {"Communication Setup",
       [](Desk& desk) {
         return std::make_unique<ui::CComDialog>(
             desk.app,
             std::vector<platform::SerialPortInfo>{{"/dev/ttyS0", "", ""}, {"/dev/ttyUSB0", "FT232R USB UART", ""}});
       }},
      {"Communicate With MICR", [](Desk& desk) { return std::make_unique<ui::CTalkDialog>(desk.app); }},
      {"Configure, RS232 Fullset", [](Desk& desk) { return OpenConfigure(desk, MicrType::Rs232Fullset); }},
      {"Configure, Wedge Fullset", [](Desk& desk) { return OpenConfigure(desk, MicrType::WedgeFullset); }},
      {"Configure, Pictavo RS232", [](Desk& desk) { return OpenConfigure(desk, MicrType::PictavoRs232); }},
      {"More Options",
       [](Desk& desk) {
         return std::make_unique<ui::CMoreOptionsDlg>(ImageSwitchTextsOf(desk.configuration),
                                                      desk.configuration.settings, desk.app.presence, desk.prompter);
       }},
      {"Document Size",
       [](Desk& desk) { return std::make_unique<ui::CDoc_Size>(desk.configuration.settings, desk.prompter); }},
      {"Network Options",
       [](Desk& desk) {
         return std::make_unique<ui::CEtherModem>(desk.configuration.settings, desk.app.presence, desk.prompter);
       }},
      {"Design Tessel",
       [](Desk& desk) { return std::make_unique<ui::CGUISFLDialog>(3, desk.designs, 118, desk.prompter); }},
      {"Edit Tessel String",
       [](Desk& desk) { return std::make_unique<ui::CEditSFLDialog>("005 016 003 013", 118, desk.prompter); }},
      {"Prepare Quick Init Checks",
       [](Desk& desk) {
         // The opening choices come from the empty saved checks, the two strings given here and
         // the Desk's configuration; the notes are then lengthened so the dialog has more text to
         // show.
         QuickInitChoices opening = OpeningChoices(desk.saved_checks, "ORD-7", "B", desk.configuration);
         opening.texts.notes += "Rev: R01.01.00A\r\nFormat Rev: 1\r\nFile: pictavo.mic";
         // SetAll(true) runs before the dialog is made, so the dialog is built with every presence
         // flag set.
         desk.app.presence.SetAll(true);
         return std::make_unique<ui::CQiDlg>(opening, desk.configuration, desk.app.presence, desk.prompter);
       }},
  };
  return dialogs;
}

// Finds a case by its exact name. An unknown name records a failure and returns nullptr, which
// callers check with ASSERT_NE.
std::unique_ptr<QDialog> Open(Desk& desk, const std::string& name) {
  for (const DialogCase& dialog : Dialogs()) {
    if (name == dialog.name) return dialog.open(desk);
  }
  ADD_FAILURE() << "no dialog " << name;
  return nullptr;
}

// The controls with an id that the Tab key reaches, in the order it reaches them.
std::vector<int> TabOrder(QDialog& dialog) {
  std::vector<int> order;
  QWidget* widget = &dialog;
  // The focus chain is circular, so the walk stops when it comes back to the dialog itself.
  while ((widget = widget->nextInFocusChain()) != &dialog) {
    const QVariant id = widget->property("controlId");
    // A widget counts only if it carries a controlId and Tab can really reach it: it has a
    // tab-focus policy, is visible within the dialog and is enabled.
    if (id.isValid() && (widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(&dialog) && widget->isEnabled()) {
      order.push_back(id.toInt());
    }
  }
  return order;
}

// ---- Keyboard ----

struct KeyboardCase {
  const char* dialog;
  std::vector<std::pair<int, char>> mnemonics;  // button id, the letter Alt presses it with
  std::vector<int> tab_order;
};

TEST(DialogKeyboard, ButtonsHaveMnemonicsAndTabMovesInReadingOrder) {
  // The tab order is the reading order: column by column, top to bottom, the buttons last.
  const KeyboardCase cases[] = {
      {"About", {}, {1}},
      {"ASCII Table", {}, {1067, 1}},
      {"Communication Setup",
       {{1079, 'R'}, {1014, 'A'}, {1013, 'T'}},
       {1141, 1122, 1123, 1149, 1400, 1338, 1008, 1009, 1011, 1012, 1059, 1060, 1014, 1, 2, 1013}},
      {"Communicate With MICR", {{1065, 'S'}, {1064, 'C'}}, {1066, 1065, 1148, 1062, 1064, 1}},
      {"Configure, RS232 Fullset",
       {{1079, 'U'}, {1080, 'D'}, {1085, 'G'}, {1086, 'E'}, {1319, 'R'}, {1150, 'S'}},
       {1132, 1138, 1137, 1079, 1080, 1074, 1075, 1076, 1077, 1081, 1084, 1085, 1086, 1319,
        1087, 1088, 1089, 1090, 1091, 1092, 1094, 1096, 1106, 1107, 1102, 1097, 1098, 1099,
        1101, 1095, 1151, 1127, 1110, 1111, 1112, 1113, 1119, 1150, 1,    2}},
      {"Configure, Wedge Fullset",
       {{1079, 'U'}, {1080, 'D'}, {1085, 'G'}, {1086, 'E'}, {1319, 'R'}, {1150, 'S'}},
       {1132, 1138, 1137, 1079, 1080, 1074, 1075, 1076, 1077, 1081, 1084, 1085, 1086, 1319, 1088, 1089, 1090,
        1093, 1106, 1107, 1102, 1097, 1098, 1099, 1101, 1095, 1151, 1114, 1115, 1116, 1150, 1,    2}},
      {"Configure, Pictavo RS232",
       {{1079, 'U'}, {1080, 'D'}, {1085, 'G'}, {1086, 'E'}, {1319, 'R'}, {1150, 'S'}, {1152, 'M'}},
       {1132, 1138, 1137, 1079, 1080, 1074, 1075, 1076, 1077, 1328, 1081, 1084, 1085, 1086, 1319, 1087,
        1088, 1089, 1090, 1091, 1092, 1094, 1096, 1106, 1107, 1102, 1097, 1098, 1099, 1101, 1095, 1334,
        1329, 1192, 1151, 1339, 1335, 1127, 1110, 1111, 1112, 1193, 1113, 1119, 1150, 1152, 1,    2}},
      {"More Options", {{1079, 'N'}, {1080, 'Z'}}, {1155, 1156, 1197, 1160, 1162, 1163, 1164, 1195, 1196,
                                                    1331, 1332, 1333, 1167, 1168, 1165, 1166, 1169, 1191,
                                                    1218, 1219, 1320, 1323, 1214, 1,    2,    1079, 1080}},
      {"Document Size", {}, {1225, 1222, 1223, 1224, 1, 2}},
      {"Network Options", {}, {1176, 1186, 1178, 1187, 1180, 1188, 1182, 1189, 1183, 1190, 1184,
                               1185, 1202, 1213, 1204, 1227, 1203, 1205, 1194, 1345, 1,    2}},
      {"Design Tessel",
       {{1024, 'P'}, {1025, 'N'}, {1067, 'A'}, {1031, 'F'}},
       {1029, 1035, 1037, 1039, 1038, 1040, 1041, 1042, 1043, 1054, 1025, 1067, 1031, 2}},
      {"Edit Tessel String", {}, {1000, 1, 2}},
      {"Prepare Quick Init Checks",
       {{1079, 'K'}, {1080, 'V'}},
       {1279, 1276, 1278, 1241, 1141, 1277, 1283, 1266, 1275, 1315, 1240, 1268, 1269, 1270, 1271, 1326, 1272,
        1273, 1281, 1293, 1295, 1297, 1300, 1299, 1303, 1228, 1229, 1230, 1231, 1232, 1233, 1234, 1235, 1236,
        1237, 1238, 1239, 1244, 1245, 1246, 1247, 1248, 1249, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257,
        1258, 1259, 1260, 1261, 1262, 1263, 1264, 1280, 1324, 1325, 1346, 1274, 1313, 1317, 1080, 1,    2}},
  };
  // Each dialog in Dialogs needs one row here, so a dialog added without its keyboard row fails at
  // once.
  ASSERT_EQ(std::size(cases), Dialogs().size()) << "every dialog has its row";
  for (const KeyboardCase& c : cases) {
    SCOPED_TRACE(c.dialog);
    // A fresh Desk for each case, so no dialog sees state that another case left behind.
    Desk desk;
    std::unique_ptr<QDialog> dialog = Open(desk, c.dialog);
    ASSERT_NE(dialog, nullptr);
    dialog->show();
    for (const auto& [id, letter] : c.mnemonics) {
      auto* button = FindById<QAbstractButton>(dialog.get(), id);
      ASSERT_NE(button, nullptr) << id;
      // A row's letter, such as 'R', is expected as the shortcut Alt+R.
      EXPECT_EQ(button->shortcut(), QKeySequence(QStringLiteral("Alt+%1").arg(QLatin1Char(letter)))) << id;
    }
    // No two buttons share a key.
    std::vector<QKeySequence> keys;
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
      if (button->shortcut().isEmpty()) continue;
      // Each shortcut is counted against those seen before it, so the second button with a
      // repeated key fails and is named by its text.
      EXPECT_EQ(std::count(keys.begin(), keys.end(), button->shortcut()), 0) << button->text().toStdString();
      keys.push_back(button->shortcut());
    }
    // The lists are compared whole and in order, so a control that is added, hidden, disabled or
    // moved in the chain changes the expected row.
    EXPECT_EQ(TabOrder(*dialog), c.tab_order);
  }
}

// ---- Fit ----

// The screens of branch PCs: 1024x768 at 100 %, and 1366x768 at 125 % (1093x614 as the
// program lays out).
struct DeskScreen {
  const char* name;
  int width;
  int height;
  // Dots per inch: 96 lays out at 100 % and 120 at 125 %.
  int dpi;
};
// At 125 % the second screen lays out as 1366 / 1.25 = 1092.8 by 768 / 1.25 = 614.4, the shorter
// of the two.
constexpr DeskScreen kDeskScreens[] = {{"1024x768 at 100 %", 1024, 768, 96}, {"1366x768 at 125 %", 1366, 768, 120}};

// ASSERT_TRUE in a void helper returns only from the helper, so a test that calls it goes on even
// when the screen was not set.
void UseScreen(const DeskScreen& screen) {
  ASSERT_TRUE(testing::UseOffscreenScreen(screen.name, screen.width, screen.height, screen.dpi))
      << "the offscreen platform sets its screens";
}

// Where a control can be seen: its rectangle on the screen, cut to the scroll areas it lies in.
QRect SeenPart(QWidget* control) {
  // Starts from the control's rectangle in global coordinates and intersects it with the viewport
  // of every enclosing scroll area, from innermost to outermost; a control scrolled fully out of
  // view gives an empty rectangle.
  QRect seen(control->mapToGlobal(QPoint(0, 0)), control->size());
  for (QWidget* outer = control->parentWidget(); outer != nullptr; outer = outer->parentWidget()) {
    if (auto* area = qobject_cast<QScrollArea*>(outer)) {
      QWidget* viewport = area->viewport();
      seen &= QRect(viewport->mapToGlobal(QPoint(0, 0)), viewport->size());
    }
  }
  return seen;
}

// The nearest enclosing scroll area, or nullptr when the control lies in none.
QScrollArea* ScrollAreaOf(QWidget* control) {
  for (QWidget* outer = control->parentWidget(); outer != nullptr; outer = outer->parentWidget()) {
    if (auto* area = qobject_cast<QScrollArea*>(outer)) return area;
  }
  return nullptr;
}

TEST(DialogFit, EveryControlCanBeSeenWholeOnTheSmallScreensOfBranchPcs) {
  testing::TestApplication();
  for (const DeskScreen& screen : kDeskScreens) {
    UseScreen(screen);
    // availableGeometry leaves out space the platform reserves on the screen, so dialogs must fit
    // inside it, not merely inside the full screen size.
    const QRect usable = QGuiApplication::primaryScreen()->availableGeometry();
    for (const DialogCase& dialog_case : Dialogs()) {
      SCOPED_TRACE(std::string(screen.name) + ", " + dialog_case.name);
      Desk desk;
      std::unique_ptr<QDialog> dialog = dialog_case.open(desk);
      // A failed ASSERT here ends the whole test and skips the remaining dialogs and screens.
      ASSERT_TRUE(testing::ShowActive(dialog.get()));
      EXPECT_TRUE(usable.contains(dialog->frameGeometry()))
          << dialog->frameGeometry().width() << "x" << dialog->frameGeometry().height() << " on " << usable.width()
          << "x" << usable.height();
      for (QWidget* control : dialog->findChildren<QWidget*>()) {
        const QVariant id = control->property("controlId");
        // Controls without a controlId, and those the dialog itself keeps hidden, are not checked.
        if (!id.isValid() || !control->isVisibleTo(dialog.get())) continue;
        // A control in a scroll area is first scrolled into view with no margin, so the check asks
        // whether it can be seen whole once scrolled to, not whether it shows at the start.
        if (QScrollArea* area = ScrollAreaOf(control)) area->ensureWidgetVisible(control, 0, 0);
        EXPECT_TRUE(control->isVisible()) << id.toInt();
        const QRect whole(control->mapToGlobal(QPoint(0, 0)), control->size());
        // Equality with the whole rectangle fails both when a scroll area cuts part of the control
        // and when the control stays fully out of view.
        EXPECT_EQ(SeenPart(control), whole) << "control " << id.toInt() << " is cut";
        // Scrolling cannot bring back a control that lies past the usable screen, so each control
        // must also fit the screen itself.
        EXPECT_TRUE(usable.contains(whole)) << "control " << id.toInt() << " is off the screen";
      }
    }
  }
}

// On a large 1600x1000 screen no scrolling is allowed: visible scroll areas must show no bar, and
// every control must be seen whole without any ensureWidgetVisible.
TEST(DialogFit, OnADesktopScreenEveryDialogShowsWholeWithoutScrollBars) {
  testing::TestApplication();
  UseScreen({"1600x1000 at 100 %", 1600, 1000, 96});
  for (const DialogCase& dialog_case : Dialogs()) {
    SCOPED_TRACE(dialog_case.name);
    Desk desk;
    std::unique_ptr<QDialog> dialog = dialog_case.open(desk);
    ASSERT_TRUE(testing::ShowActive(dialog.get()));
    for (QScrollArea* area : dialog->findChildren<QScrollArea*>()) {
      // A hidden scroll area is skipped, because its scroll bars cannot be visible while it is
      // hidden.
      if (!area->isVisible()) continue;
      EXPECT_FALSE(area->horizontalScrollBar()->isVisible()) << "a horizontal scroll bar";
      EXPECT_FALSE(area->verticalScrollBar()->isVisible()) << "a vertical scroll bar";
    }
    for (QWidget* control : dialog->findChildren<QWidget*>()) {
      const QVariant id = control->property("controlId");
      if (!id.isValid() || !control->isVisibleTo(dialog.get())) continue;
      EXPECT_TRUE(control->isVisible()) << id.toInt();
      const QRect whole(control->mapToGlobal(QPoint(0, 0)), control->size());
      EXPECT_EQ(SeenPart(control), whole) << "control " << id.toInt() << " is cut";
    }
  }
}

}  // namespace
}  // namespace ovitra
