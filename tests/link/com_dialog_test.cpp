/*
 * Drives the Communication Setup dialog with Qt test clicks on controls found by id. Simulated
 * reader processes serve as serial ports, an in-memory store holds the settings, and a fake USB
 * transport records commands. Each test opens a dialog over a list of port paths, changes
 * controls, and checks both what the controls show and what reaches the application's settings.
 * Some choices apply at once, while others apply only on OK or Test. Auto-detect runs inside the
 * click on its button, so timers firing during that click can observe and stop the search.
 */
#include "ovitra/link/ui/com_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "ovitra/ui/control_id.h"
#include "ovitra/app/ui/gui_clock.h"
#include "tests/support/micr_sim_process.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/ui_support.h"

namespace ovitra {
namespace {

using testing::MicrSimProcess;
using ui::FindById;

// Reports the device as connected while present is true, and records every command sent, answering
// each with an empty reply.
class FakeUsb final : public UsbTransport {
 public:
  bool EnsureConnected() override { return present; }
  std::string Send(std::string_view hex_command) override {
    sent.emplace_back(hex_command);
    return {};
  }
  bool present = true;
  std::vector<std::string> sent;
};

// Communication Setup on an application with the system's serial code, opened over
// micr-sim readers given as the system's ports.
class ComDialogTest : public ::testing::Test {
 protected:
  // Port descriptions are left empty, and each call replaces any earlier dialog.
  void Open(const std::vector<std::string>& paths) {
    std::vector<platform::SerialPortInfo> ports;
    for (const std::string& path : paths) ports.push_back({path, ""});
    dialog = std::make_unique<ui::CComDialog>(app, ports);
    dialog->show();
  }
  template <typename T>
  T* Control(int id) const {
    T* control = FindById<T>(dialog.get(), id);
    // EXPECT_NE does not stop the test, so a missing control is reported here while the caller
    // still receives null.
    EXPECT_NE(control, nullptr) << id;
    return control;
  }
  QString Status() const { return Control<QLabel>(1015)->text(); }
  void Click(int id) { QTest::mouseClick(Control<QPushButton>(id), Qt::LeftButton); }
  // On its indicator: a radio button takes clicks on its indicator and text only.
  void ClickRadio(int id) {
    QRadioButton* radio = Control<QRadioButton>(id);
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
  }
  QStringList PortEntries() const {
    QStringList entries;
    auto* list = Control<QComboBox>(1338);
    for (int i = 0; i < list->count(); ++i) entries << list->itemText(i);
    return entries;
  }

  // Declared first, so the test application exists before later members such as the GUI clock are
  // constructed; members are built in declaration order.
  struct QtFirst {
    QtFirst() { testing::TestApplication(); }
  } qt_first;
  platform::MemorySettingsStore store;
  ui::GuiClock clock;
  testing::ScriptedPrompter prompter;
  SystemSerialPortOpener opener;
  FakeUsb usb;
  // The app refers to members that are declared above it and therefore built before it.
  CTesselApp app{store, AppServices{clock, prompter, opener, nullptr, nullptr, &usb}};
  // Declared last, so the dialog is destroyed before the app it was given.
  std::unique_ptr<ui::CComDialog> dialog;
};

TEST_F(ComDialogTest, InitialisationListsThePortsInTextOrderAndChoosesOneEvenWhenCancelled) {
  MicrSimProcess first({"--type", "1"});
  MicrSimProcess second({"--type", "1"});
  ASSERT_FALSE(first.Path().empty());
  ASSERT_FALSE(second.Path().empty());
  // Port numbers come from the store's ports section, so the two readers appear as COM2 and COM10.
  store.WriteString("ports", "COM2", first.Path());
  store.WriteString("ports", "COM10", second.Path());
  app.settings.baud_index = 7;
  app.settings.parity_index = 2;
  app.settings.data_bits = 7;
  app.settings.stop_bits_index = 1;
  app.settings.telephone_keypad = 1;
  app.settings.serial_port = 2;

  // The third path does not exist and is left out; the two listed entries are sorted as text,
  // COM10 before COM2.
  Open({first.Path(), second.Path(), "/dev/ovitra-no-such-port"});
  EXPECT_EQ(PortEntries(), (QStringList{QStringLiteral("COM10"), QStringLiteral("COM2")}));
  EXPECT_EQ(Control<QComboBox>(1338)->currentText(), QStringLiteral("COM2"));
  // Each entry's tooltip holds its device path; COM2 is at index 1.
  EXPECT_EQ(Control<QComboBox>(1338)->itemData(1, Qt::ToolTipRole).toString(), QString::fromStdString(first.Path()));
  EXPECT_TRUE(Control<QRadioButton>(1141)->isChecked());
  EXPECT_FALSE(Control<QPushButton>(1079)->isEnabled());
  EXPECT_EQ(Control<QComboBox>(1008)->currentText(), QStringLiteral("38400"));
  EXPECT_EQ(Control<QComboBox>(1009)->currentText(), QStringLiteral("Even"));
  EXPECT_TRUE(Control<QRadioButton>(1012)->isChecked());
  EXPECT_TRUE(Control<QRadioButton>(1059)->isChecked());
  EXPECT_TRUE(Control<QCheckBox>(1149)->isChecked());
  EXPECT_EQ(Status(), QStringLiteral("None"));
  EXPECT_TRUE(Control<QProgressBar>(1057)->isHidden());
  // Button 2 leaves serial_port on 2.
  Click(2);
  EXPECT_EQ(app.settings.serial_port, 2);

  // A port that is gone is replaced by the lowest available one.
  app.settings.serial_port = 0;
  // Opening with serial_port 0 already sets it to 2, the lowest available number, before any
  // button is pressed.
  Open({first.Path(), second.Path()});
  EXPECT_EQ(app.settings.serial_port, 2);
  Click(2);
}

TEST_F(ComDialogTest, OkAppliesTheDialogAndCancelOnlyKeepsTheInterfaceRadio) {
  MicrSimProcess reader({"--type", "1"});
  Open({reader.Path()});
  Control<QComboBox>(1008)->setCurrentIndex(6);
  // The radio click updates interface_type immediately.
  ClickRadio(1122);
  EXPECT_EQ(app.settings.interface_type, kInterfaceWedge);  // at once
  // Button 2 does not apply baud index 6, so baud_index keeps 5, while the interface stays as the
  // radio set it.
  Click(2);
  EXPECT_EQ(app.settings.baud_index, 5);
  EXPECT_EQ(app.settings.interface_type, kInterfaceWedge);

  Open({reader.Path()});
  Control<QComboBox>(1008)->setCurrentIndex(6);
  Control<QComboBox>(1009)->setCurrentIndex(1);
  ClickRadio(1060);
  ClickRadio(1141);
  // Button 1 applies every control: the baud and parity indexes, data bits from radio 1060 and the
  // RS232 interface. The only port, COM1, becomes serial_port.
  Click(1);
  EXPECT_EQ(app.settings.baud_index, 6);
  EXPECT_EQ(app.settings.parity_index, 1);
  EXPECT_EQ(app.settings.data_bits, 8);
  EXPECT_EQ(app.settings.interface_type, kInterfaceRs232);
  EXPECT_EQ(app.settings.serial_port, 1);
}

TEST_F(ComDialogTest, TestReportsPassedAndFailedWithAndWithoutTheErrorAndKeepsTheSettings) {
  MicrSimProcess answering({"--type", "1"});
  MicrSimProcess silent({"--type", "1", "--silent"});
  Open({answering.Path(), silent.Path()});
  const CommunicationSettings before = app.settings;
  Control<QComboBox>(1338)->setCurrentText(QStringLiteral("COM1"));
  // A passing test closes the port again and writes none of the dialog's values into the settings.
  Click(1013);
  EXPECT_EQ(Status(), QStringLiteral("Communication test passed"));
  EXPECT_FALSE(app.PortOpen());
  EXPECT_EQ(app.settings, before);

  Control<QComboBox>(1338)->setCurrentText(QStringLiteral("COM2"));
  Click(1013);
  EXPECT_EQ(Status(), QStringLiteral("Communication test failed"));

  // Another program holds the port.
  Control<QComboBox>(1338)->setCurrentText(QStringLiteral("COM1"));
  // Holding the line keeps the dialog from opening it until held is destroyed at the end of the
  // test.
  platform::OpenResult held = platform::OpenSerialLine(answering.Path());
  ASSERT_NE(held.line, nullptr);
  Click(1013);
  EXPECT_EQ(Status(), QStringLiteral("Communication test failed.  Can't open serial port %1.")
                          .arg(QString::fromStdString(answering.Path())));
  EXPECT_EQ(app.settings, before);
}

TEST_F(ComDialogTest, AutoDetectFindsTheReaderAtItsOwnBaudRate) {
  MicrSimProcess reader({"--type", "1", "--baud", "19200"});
  Open({reader.Path()});
  int progress_seen = 0;
  QTimer watch;
  // The timer can fire only while the Click below is still running, so these checks sample the
  // dialog during the search.
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (Control<QProgressBar>(1057)->isVisible())
      progress_seen = std::max(progress_seen, Control<QProgressBar>(1057)->value());
    EXPECT_EQ(Control<QPushButton>(1014)->text(), QStringLiteral("Stop Detect"));
    EXPECT_FALSE(Control<QPushButton>(1)->isEnabled());
  });
  watch.start(100);
  Click(1014);
  watch.stop();
  EXPECT_EQ(Status(), QStringLiteral("MICR detected"));
  // The controls show the settings that were found: 19200 baud and no parity.
  EXPECT_EQ(Control<QComboBox>(1008)->currentText(), QStringLiteral("19200"));
  EXPECT_EQ(Control<QComboBox>(1009)->currentText(), QStringLiteral("None"));
  EXPECT_TRUE(Control<QRadioButton>(1060)->isChecked());
  EXPECT_TRUE(Control<QRadioButton>(1011)->isChecked());
  EXPECT_GT(progress_seen, 0);
  EXPECT_TRUE(Control<QProgressBar>(1057)->isHidden());
  EXPECT_EQ(Control<QPushButton>(1014)->text(), QStringLiteral("Auto Detect RS232 Parameters"));
  EXPECT_EQ(app.settings.baud_index, 5) << "only OK or Test apply what was found";
  Click(1);
  // OK applies index 6, the same index the auto-detect test gives for 19200.
  EXPECT_EQ(app.settings.baud_index, 6);
}

TEST_F(ComDialogTest, StopDetectCancelsTheSearch) {
  MicrSimProcess silent({"--type", "1", "--silent"});
  Open({silent.Path()});
  QString status_while_running;
  // Fires 600 ms into the silent search, records the status, then clicks the same button again to
  // stop the search.
  QTimer::singleShot(600, dialog.get(), [&] {
    status_while_running = Status();
    Click(1014);
  });
  Click(1014);
  EXPECT_TRUE(status_while_running.startsWith(QStringLiteral("Trying to detect COM1, 115200, N81")) ||
              status_while_running.startsWith(QStringLiteral("Trying to detect COM1, ")))
      << status_while_running.toStdString();
  EXPECT_EQ(Status(), QStringLiteral("Auto detect canceled"));
  // A cancelled search leaves the baud choice on 9600.
  EXPECT_EQ(Control<QComboBox>(1008)->currentText(), QStringLiteral("9600"));
  EXPECT_TRUE(Control<QPushButton>(1)->isEnabled());
  EXPECT_FALSE(dialog->Detecting());
}

TEST_F(ComDialogTest, ResetUsbKbPortWorksOnlyWithTheUsbKbRadio) {
  Open({});
  EXPECT_TRUE(PortEntries().isEmpty());
  EXPECT_EQ(app.settings.serial_port, 0);
  Click(1079);  // disabled with RS232 checked
  EXPECT_TRUE(prompter.Texts().empty());
  EXPECT_TRUE(usb.sent.empty());

  // Radio 1123 sets the USB KB interface and MICR type immediately and enables button 1079.
  ClickRadio(1123);
  EXPECT_EQ(app.settings.interface_type, kInterfaceUsbKb);
  EXPECT_EQ(app.micr_type, MicrType::UsbKbWedge);
  ASSERT_TRUE(Control<QPushButton>(1079)->isEnabled());
  // The first reset finds the device present and the second does not. Both clicks send the
  // command, and the prompts report success and then failure.
  Click(1079);
  usb.present = false;
  Click(1079);
  EXPECT_EQ(prompter.Texts(),
            (std::vector<std::string>{"USB KB device reset successfully!", "USB KB device connection failed!"}));
  EXPECT_EQ(usb.sent, (std::vector<std::string>{"074D5352303230300D", "074D5352303230300D"}));

  // Back on RS232 the button is disabled again.
  ClickRadio(1141);
  EXPECT_FALSE(Control<QPushButton>(1079)->isEnabled());
}

TEST_F(ComDialogTest, AutoDetectWithoutPortsEndsAtOnce) {
  Open({});
  // With no ports, the search ends inside the click with the not-found status.
  Click(1014);
  EXPECT_EQ(Status(), QStringLiteral("Can't detect MICR"));
}


TEST_F(ComDialogTest, EachPortShowsItsDevicePathAndStableNameBesideItsNumber) {
  MicrSimProcess adapter({"--type", "1"});
  MicrSimProcess pseudo_terminal({"--type", "1"});
  store.WriteString("ports", "COM3", adapter.Path());
  store.WriteString("ports", "COM4", pseudo_terminal.Path());
  app.settings.serial_port = 3;
  // Each SerialPortInfo gives a path, a description and a stable by-id link; the second port has
  // neither of the last two.
  dialog = std::make_unique<ui::CComDialog>(
      app, std::vector<platform::SerialPortInfo>{
               {adapter.Path(), "FT232R USB UART", "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2-if00-port0"},
               {pseudo_terminal.Path(), "", ""}});
  dialog->show();
  // The entries stay COM numbers: they are what OK keeps.
  EXPECT_EQ(PortEntries(), (QStringList{QStringLiteral("COM3"), QStringLiteral("COM4")}));
  auto* device = dialog->findChild<QLabel*>(QStringLiteral("portDevice"));
  ASSERT_NE(device, nullptr);
  // The label shows the path followed by the by-id link's last component in parentheses; the
  // tooltip puts the description before the path.
  EXPECT_EQ(device->text(),
            QString::fromStdString(adapter.Path()) + QStringLiteral("  (usb-FTDI_FT232R_USB_UART_A1B2-if00-port0)"));
  EXPECT_EQ(device->toolTip(), QStringLiteral("FT232R USB UART (%1)").arg(QString::fromStdString(adapter.Path())));
  Control<QComboBox>(1338)->setCurrentIndex(1);
  EXPECT_EQ(device->text(), QString::fromStdString(pseudo_terminal.Path())) << "a pseudo-terminal has only its path";
  Click(1);
  // OK stores the COM number of the selected entry, 4.
  EXPECT_EQ(app.settings.serial_port, 4);
}

}  // namespace
}  // namespace ovitra
