// Uploads, downloads and Test run on a worker thread: the window goes on handling its
// events meanwhile, and Cancel stops them with the reader's safe ending.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "ovitra/app/communicate_with_micr.h"
#include "ovitra/ui/control_id.h"
#include "ovitra/app/ui/qt_prompter.h"
#include "ovitra/config/configure_rules.h"
#include "ovitra/transfer/download.h"
#include "ovitra/config/ui/configure_dialog.h"
#include "ovitra/link/reader_link.h"
#include "ovitra/link/ui/com_dialog.h"
#include "tests/transfer/transfer_fixture.h"
#include "tests/support/ui_support.h"

namespace ovitra {
namespace {

using testing::ReaderOf;
using ui::FindById;

// Holds the operation on its worker thread until the window's thread has acted: the
// worker calls Hold() (from the virtual clock's sleep), a timer of the window's thread
// sees Held(), does what the test wants and calls Release().
class Gate {
 public:
  // On the worker thread. False when the window's thread never released it: its events
  // did not run while the operation waited.
  bool Hold() {
    // A unique_lock is needed because wait_for releases the mutex while waiting. Setting held_
    // under the same lock lets the window's thread see it through Held().
    std::unique_lock lock(mutex_);
    held_ = true;
    // The predicate ignores spurious wakeups. The 30-second limit makes Hold return false instead
    // of hanging the test when the window's thread never releases it.
    return released_cv_.wait_for(lock, std::chrono::seconds(30), [this] { return released_; });
  }
  bool Held() {
    const std::lock_guard lock(mutex_);
    // This is true only in the window between Hold and Release, so the polling timer acts on it
    // once.
    return held_ && !released_;
  }
  void Release() {
    {
      const std::lock_guard lock(mutex_);
      released_ = true;
    }
    // The notify comes after the lock scope closes, so the woken worker does not immediately block
    // on the mutex.
    released_cv_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable released_cv_;
  bool held_ = false;
  bool released_ = false;
};

// Runs `act` on the window's thread once the gate holds the worker, then lets it go.
class WhenHeld {
 public:
  WhenHeld(Gate& gate, std::function<void()> act) {
    // The lambda captures gate and this by reference, so both must outlive the timer. The timer
    // belongs to this object and is created on the window's thread, so its timeouts run there.
    QObject::connect(&timer_, &QTimer::timeout, [&gate, act = std::move(act), this] {
      if (!gate.Held()) return;
      // The timer is stopped before act runs, so a timeout delivered while act clicks or processes
      // events cannot run act a second time.
      timer_.stop();
      act();
      gate.Release();
    });
    // A 1 ms interval polls Held() on nearly every pass of the window's event loop.
    timer_.start(1);
  }

 private:
  QTimer timer_;
};

class TransferWorkerTest : public ::testing::Test {
 protected:
  void Attach(MicrType type) {
    // The old dialog is destroyed before the reader fixture it was built from is replaced. A fresh
    // gate and cleared flags let each loop case hold the worker again.
    dialog.reset();
    reader = std::make_unique<testing::TransferFixture>(ReaderOf(type));
    gate = std::make_unique<Gate>();
    gate_used_ = false;
    released_ = false;
  }
  void Open(const ReaderConfiguration& configuration) {
    // The port lister returns an empty list, so the dialog offers no real serial ports.
    dialog = std::make_unique<ui::CDialogConfigure>(reader->app, configuration, document,
                                                    [] { return std::vector<platform::SerialPortInfo>{}; });
    dialog->show();
  }
  ReaderConfiguration Defaults(MicrType type) {
    ReaderConfiguration configuration;
    configuration.micr_type = type;
    ApplyTypeDefaults(configuration, type, reader->app.presence);
    return configuration;
  }
  template <typename T = QPushButton>
  T* Control(int id) const {
    // When the control is missing, this records a failure naming the id and returns null.
    T* control = FindById<T>(dialog.get(), id);
    EXPECT_NE(control, nullptr) << id;
    return control;
  }
  void Click(int id) { QTest::mouseClick(Control(id), Qt::LeftButton); }
  // Holds the worker in its wait once the reader has taken `commands` commands.
  void HoldAfter(std::size_t commands) {
    // The clock's sleep hook runs on the worker thread. gate_used_ makes only the first sleep at
    // or past the command count hold, and released_ keeps whether the window's thread let it go.
    reader->clock.OnSleep([this, commands](std::chrono::milliseconds) {
      if (!gate_used_ && reader->model.Commands().size() >= commands) {
        gate_used_ = true;
        released_ = gate->Hold();
      }
    });
  }

  // Members are built in declaration order, so this one comes first to create the test application
  // before the fixture and dialog need it.
  struct QtFirst {
    QtFirst() { testing::TestApplication(); }
  } qt_first;
  std::unique_ptr<testing::TransferFixture> reader;
  ConfigurationDocument document;
  std::unique_ptr<ui::CDialogConfigure> dialog;
  std::unique_ptr<Gate> gate;
  bool gate_used_ = false;  // worker thread only, read after the run
  // Written by the worker inside HoldAfter's hook and read by the test only after the click
  // returns.
  bool released_ = false;
};

TEST_F(TransferWorkerTest, TheWindowHandlesItsEventsWhileAnUploadWaitsForTheReader) {
  Attach(MicrType::PictavoRs232);
  Open(ReaderConfiguration{});
  HoldAfter(5);
  QString status;
  bool upload_enabled = true;
  bool cancel_enabled = false;
  // These reads happen on the window's thread while the worker is held after its fifth command,
  // which shows the window state mid-upload.
  WhenHeld act(*gate, [&] {
    status = Control<QLabel>(1015)->text();
    upload_enabled = Control(1079)->isEnabled();
    cancel_enabled = Control(2)->isEnabled();
  });
  // The checks that follow rely on the click returning only after the upload has finished and the
  // gate has been released.
  Click(1079);
  EXPECT_TRUE(released_) << "the window's timer did not run while the upload waited";
  EXPECT_EQ(status, QStringLiteral("Uploading configuration.  Please wait..."));
  EXPECT_FALSE(upload_enabled);
  EXPECT_TRUE(cancel_enabled);
  // The upload went on to its end.
  EXPECT_EQ(Control<QComboBox>(1132)->currentText(), QStringLiteral("Pictavo RS232"));
  EXPECT_EQ(Control<QLineEdit>(1138)->text(), QStringLiteral("Upload"));
  EXPECT_TRUE(reader->prompter.Texts().empty()) << ::testing::PrintToString(reader->prompter.Texts());
  EXPECT_TRUE(Control(1079)->isEnabled());
}

TEST_F(TransferWorkerTest, CancelDuringADownloadFinishesTheCommandInFlightThenResetsTheReader) {
  struct Case {
    MicrType type;
    std::size_t cancel_after;  // commands the reader has taken when Cancel is pressed
    std::vector<std::string> safe_ending;
  };
  const std::vector<std::string> reset{"RS"};
  const std::vector<std::string> reset_and_keyboard{"RS", "EK"};
  // Each case gives the reader type, how many commands it has taken when Cancel is pressed, and
  // the commands expected to close the run. The wedge model ends with two commands, the others
  // with one.
  for (const Case& c : {Case{MicrType::PictavoRs232, 4, reset}, Case{MicrType::PictavoRs232, 30, reset},
                        Case{MicrType::Rs232Fullset, 5, reset}, Case{MicrType::WedgeFullset, 12, reset_and_keyboard}}) {
    SCOPED_TRACE(MicrTypeName(c.type));
    Attach(c.type);
    Open(Defaults(c.type));
    HoldAfter(c.cancel_after);
    std::string in_flight;
    WhenHeld act(*gate, [&] {
      // The last recorded command is the one the worker was executing when it was held.
      in_flight = reader->model.Commands().back();
      Click(2);
      EXPECT_TRUE(dialog->isVisible());
      EXPECT_FALSE(Control(2)->isEnabled()) << "Cancel was taken";
    });
    Click(1080);
    EXPECT_TRUE(released_);
    // The in-flight command is the cancel_after-th command, at index cancel_after - 1. For
    // example, with 4 it is index 3, so the list starts with it.
    const std::vector<std::string> commands = testing::CommandsFrom(reader->model, c.cancel_after - 1);
    // The list must be the in-flight command, then at most one read-back, then the safe ending.
    // For the wedge case that means three or four commands, ending with "RS", "EK".
    ASSERT_GE(commands.size(), 1 + c.safe_ending.size()) << ::testing::PrintToString(commands);
    EXPECT_EQ(commands.front(), in_flight);
    EXPECT_TRUE(std::equal(c.safe_ending.rbegin(), c.safe_ending.rend(), commands.rbegin()))
        << ::testing::PrintToString(commands);
    EXPECT_LE(commands.size(), 2 + c.safe_ending.size())
        << "only a verified write's read-back may come between" << ::testing::PrintToString(commands);
    // A cancelled download must never reach the reader's save.
    EXPECT_EQ(reader->model.Saves(), 0);
    // The download's failure message, then the reset's.
    ASSERT_EQ(reader->prompter.Texts().size(), 2u) << ::testing::PrintToString(reader->prompter.Texts());
    EXPECT_EQ(reader->prompter.Texts().back(), kDownloadResetMessage);
    EXPECT_FALSE(reader->app.PortOpen());
    EXPECT_TRUE(dialog->isVisible()) << "Cancel stops the download, not the dialog";
    EXPECT_TRUE(Control(2)->isEnabled());
    EXPECT_TRUE(Control(1080)->isEnabled());
    EXPECT_EQ(Control<QLineEdit>(1138)->text(), QStringLiteral("Download"));
  }
}

TEST_F(TransferWorkerTest, AMessageOfAnUploadOnTheWorkerIsABoxOnTheWindowsThread) {
  // The reader is set to never answer, so the upload fails with the cannot-communicate message.
  micrsim::ReaderOptions silent = ReaderOf(MicrType::Rs232Fullset);
  silent.silent = true;
  testing::TransferFixture f(silent);
  // The window program's own message boxes, on the simulated reader's line.
  ui::QtPrompter boxes;
  // The real QtPrompter is used instead of the scripted one, so a message raised on the worker
  // appears as a QMessageBox that the test can inspect.
  CTesselApp app(f.store, AppServices{f.clock, boxes, f.opener, nullptr, nullptr, nullptr});
  app.LoadSettings();
  app.settings.serial_port = 1;
  ui::CDialogConfigure configure(app, ReaderConfiguration{}, document,
                                 [] { return std::vector<platform::SerialPortInfo>{}; });
  configure.show();
  QString text;
  QString cause;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  bool on_window_thread = false;
  // WithModal performs the click, then hands the modal window that appears to the second lambda,
  // which records it and accepts it to let the upload end.
  testing::WithModal([&] { QTest::mouseClick(FindById<QPushButton>(&configure, 1079), Qt::LeftButton); },
                     [&](QWidget* window) {
                       auto* box = qobject_cast<QMessageBox*>(window);
                       ASSERT_NE(box, nullptr);
                       // The box counts as on the window's thread when its thread is the
                       // application's main thread.
                       on_window_thread = box->thread() == QCoreApplication::instance()->thread();
                       text = box->text();
                       cause = box->informativeText();
                       icon = box->icon();
                       box->accept();
                     });
  EXPECT_TRUE(on_window_thread);
  EXPECT_EQ(text.toStdString(), std::string(kCannotCommunicateMessage));
  EXPECT_TRUE(cause.startsWith(QStringLiteral("The reader on /dev/sim0 did not answer as expected.")))
      << cause.toStdString();
  EXPECT_EQ(icon, QMessageBox::Warning);
  EXPECT_TRUE(FindById<QPushButton>(&configure, 1079)->isEnabled()) << "the upload has ended";
}

TEST_F(TransferWorkerTest, CancelDuringTestEndsTheTestAndKeepsCommunicationSetupOpen) {
  Attach(MicrType::Rs232Fullset);
  // The setup dialog is given a single port entry: the simulated line's path.
  ui::CComDialog setup(reader->app, {{reader->line.Path(), ""}});
  setup.show();
  // This snapshot is taken so the test can check that running and cancelling Test leaves the saved
  // communication settings unchanged.
  const CommunicationSettings before = reader->app.settings;
  HoldAfter(1);
  QString status;
  WhenHeld act(*gate, [&] {
    status = FindById<QLabel>(&setup, 1015)->text();
    // While Test waits, the dialog's button with id 1 is disabled, and Cancel (id 2) is then
    // clicked.
    EXPECT_FALSE(FindById<QPushButton>(&setup, 1)->isEnabled());
    QTest::mouseClick(FindById<QPushButton>(&setup, 2), Qt::LeftButton);
  });
  QTest::mouseClick(FindById<QPushButton>(&setup, 1013), Qt::LeftButton);
  EXPECT_TRUE(released_);
  EXPECT_EQ(status, QStringLiteral("Testing communication.  Please wait..."));
  // Cancel lets the one command already sent finish, so the reader records exactly that command
  // and the status then reports a pass.
  EXPECT_EQ(reader->model.Commands(), (std::vector<std::string>{"SWB"}));
  EXPECT_EQ(FindById<QLabel>(&setup, 1015)->text(), QStringLiteral("Communication test passed"));
  EXPECT_TRUE(setup.isVisible());
  EXPECT_TRUE(FindById<QPushButton>(&setup, 1)->isEnabled());
  // The port is closed once the cancelled test has ended, while the dialog stays open.
  EXPECT_FALSE(reader->app.PortOpen());
  EXPECT_EQ(reader->app.settings, before);
}

}  // namespace
}  // namespace ovitra
