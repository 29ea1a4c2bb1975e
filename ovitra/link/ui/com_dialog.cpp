/*
 * Builds and runs the Communication Setup dialog: it fills its controls from the application's
 * communication settings and the system's serial ports, and turns them back into a
 * CommunicationSettings that OK applies and Test uses for its run. The port list comes from
 * EnumerateSerialPorts and ChooseListedSerialPort; each entry's text is COMn, with its number as
 * item data and its device text under a custom role, which the item delegate and the label below
 * the list display. Test and Auto Detect go through the ExchangeWorker, and SetBusy disables the
 * controls while either runs. Auto Detect reports through a DetectView wrapper that forwards each
 * call to the window's thread. While the worker runs, done asks it to stop instead of closing.
 */
#include "ovitra/link/ui/com_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <filesystem>

#include "ovitra/ui/control_id.h"
#include "ovitra/ui/exchange_worker.h"
#include "ovitra/ui/mnemonic.h"
#include "ovitra/link/communication_setup.h"
#include "ovitra/link/usb_transport.h"

namespace ovitra::ui {
namespace {

// Indexed by CommunicationSettings::baud_index, so this order must match the settings table: the
// default index 5 shows "9600".
const QStringList kBaudRates = {QStringLiteral("300"),   QStringLiteral("600"),   QStringLiteral("1200"),
                                QStringLiteral("2400"),  QStringLiteral("4800"),  QStringLiteral("9600"),
                                QStringLiteral("19200"), QStringLiteral("38400"), QStringLiteral("57600"),
                                QStringLiteral("115200")};
// Indexed by parity_index 0 to 3, in this order.
const QStringList kParities = {QStringLiteral("None"), QStringLiteral("Odd"), QStringLiteral("Even"),
                               QStringLiteral("Mark")};
// Also the text put back on the detect button after a search, since the button reads "Stop Detect"
// while one runs.
const QString kAutoDetectText = QStringLiteral("Auto Detect RS232 Parameters");

// Status texts are taken as Latin-1, one character per byte; the size is passed, so no terminator
// is needed.
QString Text(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Where a port's device path and stable name are kept in the port list.
constexpr int kDeviceRole = Qt::UserRole + 1;

// The opened port list: each COM number with its device beside it. The entries' texts
// stay "COMn", which is what the list shows closed and what OK reads.
class PortItemDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  // Only the drawn row changes: the item's own text stays "COMn", so Chosen can still parse the
  // current text into a port number.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    const QString device = index.data(kDeviceRole).toString();
    // A port with no known device path shows the bare COM name.
    if (!device.isEmpty()) option->text += QStringLiteral("    ") + device;
  }
};

// "/dev/ttyUSB0  (usb-FTDI_FT232R_USB_UART_A1B2-if00-port0)": the path, and the stable name where there is one.
QString DeviceText(const std::string& path, const std::string& stable_name) {
  // Example: path "/dev/ttyUSB0" and stable name "/dev/serial/by-id/usb-X-port0" give
  // "/dev/ttyUSB0  (usb-X-port0)", because only the last component of the stable name is kept.
  QString text = QString::fromStdString(path);
  if (!stable_name.empty()) {
    text += QStringLiteral("  (%1)").arg(
        QString::fromStdString(std::filesystem::path(stable_name).filename().string()));
  }
  return text;
}

// The dialog as Auto Detect on a worker thread sees it: every call runs on the window's
// thread, while the search waits.
class WindowThreadDetectView final : public DetectView {
 public:
  // Holds a reference to the dialog, so it must not outlive it; OnAutoDetect keeps one on the
  // stack for a single search.
  explicit WindowThreadDetectView(DetectView& dialog) : dialog_(dialog) {}
  void SetStatus(std::string_view text) override {
    RunOnGuiThread([&] { dialog_.SetStatus(text); });
  }
  void SetProgress(int percent) override {
    RunOnGuiThread([&] { dialog_.SetProgress(percent); });
  }
  void ShowPort(int port_number) override {
    RunOnGuiThread([&] { dialog_.ShowPort(port_number); });
  }
  // The answer is written inside the forwarded call and read after RunOnGuiThread returns, so it
  // reflects the dialog's cancel_ at that moment.
  bool CancelRequested() override {
    bool requested = false;
    RunOnGuiThread([&] { requested = dialog_.CancelRequested(); });
    return requested;
  }

 private:
  DetectView& dialog_;
};

}  // namespace

// The worker is parented to the dialog, so Qt deletes it along with the dialog. Widgets are
// created, laid out and wired first; the values from the application are loaded last, once the
// combo boxes have their items.
CComDialog::CComDialog(CTesselApp& app, std::vector<platform::SerialPortInfo> system_ports, QWidget* parent)
    : QDialog(parent), app_(app), worker_(new ExchangeWorker(app, this)) {
  WithId(this, 131);
  setWindowTitle(QStringLiteral("Communication Setup"));

  rs232_ = WithId(new QRadioButton(QStringLiteral("RS232")), 1141);
  wedge_ = WithId(new QRadioButton(QStringLiteral("Wedge")), 1122);
  usb_ = WithId(new QRadioButton(QStringLiteral("USB KB")), 1123);
  reset_usb_ = WithId(new QPushButton(QStringLiteral("Reset USBKB Port")), 1079);
  status_ = WithId(new QLabel(QStringLiteral("None")), 1015);
  progress_ = WithId(new QProgressBar, 1057);
  // The bar takes the percent that AutoDetect passes through SetProgress.
  progress_->setRange(0, 100);
  progress_->setTextVisible(false);
  QSizePolicy keep = progress_->sizePolicy();
  keep.setRetainSizeWhenHidden(true);  // the dialog keeps its size while the bar comes and goes
  progress_->setSizePolicy(keep);
  detect_ = WithId(new QPushButton(kAutoDetectText), 1014);
  port_ = WithId(new QComboBox, 1338);
  // The delegate is parented to the combo box and draws each port's device text beside its number
  // in the opened list.
  port_->setItemDelegate(new PortItemDelegate(port_));
  port_device_ = new QLabel;
  port_device_->setObjectName(QStringLiteral("portDevice"));
  port_device_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  port_device_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);  // a long name does not widen the dialog
  baud_ = WithId(new QComboBox, 1008);
  baud_->addItems(kBaudRates);
  parity_ = WithId(new QComboBox, 1009);
  parity_->addItems(kParities);
  stop1_ = WithId(new QRadioButton(QStringLiteral("1")), 1011);
  stop2_ = WithId(new QRadioButton(QStringLiteral("2")), 1012);
  data7_ = WithId(new QRadioButton(QStringLiteral("7")), 1059);
  data8_ = WithId(new QRadioButton(QStringLiteral("8")), 1060);
  keypad_ = WithId(new QCheckBox(QStringLiteral("NCR Only, Telephone Keypad")), 1149);
  fast_ = WithId(new QCheckBox(QStringLiteral("Fast exchange")), kFastExchangeId);
  fast_->setToolTip(QStringLiteral(
      "Read each reply as it arrives and go on once it is complete, instead of waiting the fixed pauses"));
  auto* ok = WithId(new QPushButton(QStringLiteral("OK")), 1);
  // OK is the only default button, and every other push button has autoDefault off, so Enter goes
  // to OK rather than to a focused Test, Auto Detect or Reset button.
  ok->setDefault(true);
  auto* cancel = WithId(new QPushButton(QStringLiteral("Cancel")), 2);
  cancel_button_ = cancel;
  auto* test = WithId(new QPushButton(QStringLiteral("Test")), 1013);
  for (QPushButton* button : {cancel, test, detect_, reset_usb_}) button->setAutoDefault(false);
  GiveMnemonic(reset_usb_, QLatin1Char('R'));
  GiveMnemonic(detect_, QLatin1Char('A'));
  GiveMnemonic(test, QLatin1Char('T'));

  auto* interface_box = new QGroupBox(QStringLiteral("Interface Type"));
  auto* interface_layout = new QVBoxLayout(interface_box);
  interface_layout->addWidget(rs232_);
  interface_layout->addWidget(wedge_);
  interface_layout->addWidget(usb_);
  interface_layout->addSpacing(6);
  interface_layout->addWidget(reset_usb_);
  interface_layout->addStretch();

  auto* wedge_box = new QGroupBox(QStringLiteral("Wedge Parameters"));
  auto* wedge_layout = new QVBoxLayout(wedge_box);
  wedge_layout->addWidget(keypad_);

  auto* stop_box = WithId(new QGroupBox(QStringLiteral("Stop Bits")), 1010);
  auto* stop_layout = new QHBoxLayout(stop_box);
  stop_layout->addWidget(stop1_);
  stop_layout->addWidget(stop2_);
  auto* data_box = new QGroupBox(QStringLiteral("Data Bits"));
  auto* data_layout = new QHBoxLayout(data_box);
  data_layout->addWidget(data7_);
  data_layout->addWidget(data8_);

  auto* serial_box = new QGroupBox(QStringLiteral("RS232 Parameters"));
  auto* serial_form = new QFormLayout;
  serial_form->addRow(QStringLiteral("Serial Port"), port_);
  serial_form->addRow(QString(), port_device_);
  serial_form->addRow(QStringLiteral("Baud"), baud_);
  serial_form->addRow(QStringLiteral("Parity"), parity_);
  auto* bits = new QHBoxLayout;
  bits->addWidget(stop_box);
  bits->addWidget(data_box);
  auto* serial_layout = new QVBoxLayout(serial_box);
  serial_layout->addLayout(serial_form);
  serial_layout->addLayout(bits);
  serial_layout->addWidget(detect_);

  auto* status_row = new QHBoxLayout;
  status_row->addWidget(new QLabel(QStringLiteral("Status : ")));
  status_row->addWidget(status_, 1);
  // A long status line does not resize the dialog while Auto Detect runs.
  status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  // Pins the detect button at the width of its longer Auto Detect text, so switching to "Stop
  // Detect" does not shrink it under the fixed-size layout.
  detect_->setMinimumWidth(detect_->sizeHint().width());
  // Reserves room for a status line of the longest expected form, a search on COM99 at 115200
  // baud.
  status_->setMinimumWidth(
      status_->fontMetrics().horizontalAdvance(QStringLiteral("Trying to detect COM99, 115200, N81...")));

  auto* buttons = new QVBoxLayout;
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addSpacing(12);
  buttons->addWidget(test);
  buttons->addStretch();

  auto* left = new QVBoxLayout;
  left->addWidget(interface_box, 1);
  left->addWidget(wedge_box);
  left->addWidget(fast_);

  auto* grid = new QGridLayout(this);
  grid->addLayout(left, 0, 0);
  grid->addWidget(serial_box, 0, 1);
  grid->addLayout(buttons, 0, 2);
  grid->addLayout(status_row, 1, 0, 1, 3);
  grid->addWidget(progress_, 2, 0, 1, 3);
  grid->setColumnStretch(1, 1);
  // The dialog takes exactly the size its layout asks for and cannot be resized, which is why the
  // status line, the device label and the hidden progress bar are kept from changing that size.
  layout()->setSizeConstraint(QLayout::SetFixedSize);

  // The labels status_ and port_device_ are left out, so they stay enabled while a test or search
  // runs.
  controls_ = {rs232_, wedge_, usb_,   reset_usb_, detect_, port_, baud_,  parity_,
               stop1_, stop2_, data7_, data8_,     keypad_, fast_, ok,     cancel, test};

  connect(rs232_, &QRadioButton::clicked, this, [this] { OnInterface(kInterfaceRs232); });
  connect(wedge_, &QRadioButton::clicked, this, [this] { OnInterface(kInterfaceWedge); });
  connect(usb_, &QRadioButton::clicked, this, [this] { OnInterface(kInterfaceUsbKb); });
  // OK applies the chosen values to the application before closing; the interface choice was
  // already applied when its radio button was clicked.
  connect(ok, &QPushButton::clicked, this, [this] {
    ApplyCommunicationSettings(app_, Chosen());
    accept();
  });
  // Cancel goes through reject to done, which stops a running test or search rather than closing.
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(test, &QPushButton::clicked, this, &CComDialog::OnTest);
  connect(reset_usb_, &QPushButton::clicked, this, &CComDialog::OnResetUsb);
  connect(detect_, &QPushButton::clicked, this, &CComDialog::OnAutoDetect);

  // Initialisation.
  std::vector<std::string> paths;
  // Only the device paths go to the enumeration; descriptions and by-id names are matched back by
  // path further down.
  for (const auto& port : system_ports) paths.push_back(port.path);
  ports_ = EnumerateSerialPorts(app_, paths);
  // Any stored value other than USB KB or Wedge checks RS232. A stored USB KB also sets the MICR
  // type and usb_chosen_, as clicking that button does.
  const std::uint8_t interface_type = app_.settings.interface_type;
  (interface_type == kInterfaceUsbKb ? usb_ : interface_type == kInterfaceWedge ? wedge_ : rs232_)->setChecked(true);
  if (interface_type == kInterfaceUsbKb) {
    app_.micr_type = MicrType::UsbKbWedge;
    usb_chosen_ = true;
  }
  reset_usb_->setEnabled(interface_type == kInterfaceUsbKb);
  // The indexes are used as stored, which relies on LoadSettings having kept them within the list
  // ranges; a stop bits index other than 1 checks one stop bit, and data bits other than 7 check
  // eight.
  baud_->setCurrentIndex(app_.settings.baud_index);
  parity_->setCurrentIndex(app_.settings.parity_index);
  (app_.settings.stop_bits_index == 1 ? stop2_ : stop1_)->setChecked(true);
  (app_.settings.data_bits == 7 ? data7_ : data8_)->setChecked(true);
  ChooseListedSerialPort(app_, ports_);
  // Each entry stores its COM number as item data for SelectPort, a tooltip, and the device text
  // under kDeviceRole. A number with no mapped path gets an empty path.
  for (const int number : ports_.InListOrder()) {
    const auto path = app_.port_numbers.PathFor(number).value_or("");
    QString tip = QString::fromStdString(path);
    std::string stable_name;
    // The tooltip becomes the system's description with the path in parentheses when one is known;
    // if several system ports share the path, the last one's description and by-id name win.
    for (const auto& port : system_ports) {
      if (port.path != path) continue;
      if (!port.description.empty()) tip = QString::fromStdString(port.description + " (" + path + ")");
      stable_name = port.by_id;
    }
    port_->addItem(QString::fromStdString(platform::ComName(number)), number);
    port_->setItemData(port_->count() - 1, tip, Qt::ToolTipRole);
    port_->setItemData(port_->count() - 1, DeviceText(path, stable_name), kDeviceRole);
  }
  // Connected only after the items exist, and ShowPortDevice is then called once by hand: adding
  // the first item already made index 0 current, so selecting that same index emits no change
  // signal and the label would stay empty.
  connect(port_, &QComboBox::currentIndexChanged, this, &CComDialog::ShowPortDevice);
  SelectPort(app_.settings.serial_port);
  ShowPortDevice();
  // The bar shows only during Auto Detect; its space stays reserved.
  progress_->hide();
  // Only the stored value 1 checks these boxes.
  keypad_->setChecked(app_.settings.telephone_keypad == 1);
  fast_->setChecked(app_.settings.fast_exchange == 1);
}

// Finds the entry whose item data is this COM number; a number not in the list gives index -1,
// which leaves no port chosen and the device label empty.
void CComDialog::SelectPort(int number) {
  port_->setCurrentIndex(port_->findData(number));
}

void CComDialog::ShowPortDevice() {
  port_device_->setText(port_->currentData(kDeviceRole).toString());
  port_device_->setToolTip(port_->currentData(Qt::ToolTipRole).toString());
}

// Clicking an interface writes it to the application at once, before OK. Once USB KB has been
// chosen in this dialog, usb_chosen_ stays true and the MICR type stays UsbKbWedge, even if
// another interface is clicked afterwards.
void CComDialog::OnInterface(std::uint8_t interface_type) {
  app_.settings.interface_type = interface_type;
  if (interface_type == kInterfaceUsbKb) {
    app_.micr_type = MicrType::UsbKbWedge;
    usb_chosen_ = true;
  }
  reset_usb_->setEnabled(interface_type == kInterfaceUsbKb);
}

// Starts from the application's settings, so any field without a control here keeps its value.
// Example: with COM3 current and Even picked, serial_port becomes 3 and parity_index 2. A port
// text that does not parse gives 0, the "none chosen" value.
CommunicationSettings CComDialog::Chosen() const {
  CommunicationSettings chosen = app_.settings;
  if (rs232_->isChecked()) chosen.interface_type = kInterfaceRs232;
  if (wedge_->isChecked()) chosen.interface_type = kInterfaceWedge;
  if (usb_->isChecked()) chosen.interface_type = kInterfaceUsbKb;
  chosen.baud_index = static_cast<std::uint8_t>(baud_->currentIndex());
  chosen.parity_index = static_cast<std::uint8_t>(parity_->currentIndex());
  if (stop1_->isChecked()) chosen.stop_bits_index = 0;
  if (stop2_->isChecked()) chosen.stop_bits_index = 1;
  if (data7_->isChecked()) chosen.data_bits = 7;
  if (data8_->isChecked()) chosen.data_bits = 8;
  chosen.serial_port =
      static_cast<std::uint8_t>(platform::ParseComName(port_->currentText().toStdString()).value_or(0));
  chosen.telephone_keypad = keypad_->isChecked() ? 1 : 0;
  chosen.fast_exchange = fast_->isChecked() ? 1 : 0;
  return chosen;
}

// Toggles every control in controls_ except keep_enabled and Cancel.
void CComDialog::SetBusy(bool busy, QWidget* keep_enabled) {
  // Cancel stays enabled: it stops the test or the search.
  for (QWidget* control : controls_) {
    if (control != keep_enabled && control != cancel_button_) control->setEnabled(!busy);
  }
  // Re-enabling everything would also enable Reset USBKB Port, so it is set back to follow the USB
  // KB radio button; Cancel is enabled again because StopRunning may have disabled it.
  if (!busy) {
    reset_usb_->setEnabled(usb_->isChecked());
    cancel_button_->setEnabled(true);
  }
}

// Tests with the values on screen, not the stored ones, without applying them; the status line
// then shows the text TestCommunication returned.
void CComDialog::OnTest() {
  SetStatus(kTestingMessage);
  SetBusy(true, nullptr);
  const CommunicationSettings chosen = Chosen();
  std::string status;
  worker_->Run([&] { status = TestCommunication(app_, chosen); }, chosen.interface_type);
  SetBusy(false, nullptr);
  SetStatus(status);
}

// Reset is refused unless USB KB was the stored interface when the dialog opened or was clicked
// since.
void CComDialog::OnResetUsb() {
  if (!usb_chosen_) {
    app_.services.prompter.Show(kSelectUsbMessage);
    usb_->setFocus();
    return;
  }
  app_.services.prompter.Show(UsbResetKeyboard(app_.services.usb) ? kUsbResetMessage : kUsbFailedMessage);
}

void CComDialog::OnAutoDetect() {
  // The detect button stays enabled during a search and reads "Stop Detect", so a second click
  // lands here and only asks the search to stop.
  if (detecting_) {
    StopRunning();
    return;
  }
  detecting_ = true;
  detect_->setText(QStringLiteral("Stop Detect"));
  progress_->setValue(0);
  progress_->show();
  SetBusy(true, detect_);
  const std::vector<int> ports = ports_.InListOrder();
  // The search starts at the chosen port's position in list order, or at the first port when none
  // is chosen.
  const std::size_t first = port_->currentIndex() < 0 ? 0 : static_cast<std::size_t>(port_->currentIndex());
  DetectResult result;
  WindowThreadDetectView view(*this);
  // The search runs as RS232 whatever interface is checked, and reports status, progress and the
  // port being tried through the view.
  worker_->Run([&] { result = AutoDetect(app_, ports, first, view); }, kInterfaceRs232);
  // Only the line parameters are copied into the controls, and only when a reader was found; the
  // port list keeps whatever ShowPort last selected during the search.
  if (result.found) {
    baud_->setCurrentIndex(result.baud_index);
    parity_->setCurrentIndex(result.parity_index);
    (result.stop_bits_index == 1 ? stop2_ : stop1_)->setChecked(true);
    (result.data_bits == 7 ? data7_ : data8_)->setChecked(true);
  }
  SetBusy(false, nullptr);
  detect_->setText(kAutoDetectText);
  progress_->hide();
  detecting_ = false;
  // Clears the stop request so the next search does not see it at once.
  cancel_ = false;
}

// cancel_ is set only during a search, where CancelRequested reports it. When the worker accepts
// the cancel, Cancel is disabled until SetBusy(false) enables it again.
void CComDialog::StopRunning() {
  if (detecting_) cancel_ = true;
  if (worker_->Cancel()) cancel_button_->setEnabled(false);
}

void CComDialog::done(int result) {
  // Cancel, Escape or closing the window stop a test or search first; the dialog stays.
  if (worker_->Running()) {
    StopRunning();
    return;
  }
  QDialog::done(result);
}

void CComDialog::SetStatus(std::string_view text) {
  status_->setText(Text(text));
}

void CComDialog::SetProgress(int percent) {
  progress_->setValue(percent);
}

// Selecting the port being tried also refreshes the device label through the currentIndexChanged
// connection.
void CComDialog::ShowPort(int port_number) {
  SelectPort(port_number);
}

bool CComDialog::CancelRequested() {
  // Stop Detect (or Cancel) was handled by the window's thread while the search ran.
  return cancel_;
}

}  // namespace ovitra::ui
