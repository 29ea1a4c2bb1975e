/*
 * Builds the one QApplication that view tests share, with its settings kept in a temporary folder
 * of its own and printing aimed at a print server that is not there. It also gives the helpers
 * tests use to drive that application. WithModal and WithPostedModal catch a modal window with a
 * timer that fires only while the code under test runs an event loop. WaitUntil, MoveFocus and
 * ShowActive let queued events run before a test checks the outcome.
 */
#include "tests/support/ui_support.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <qpa/qplatformnativeinterface.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QTimer>
#include <filesystem>

// Under the leak checker: the system's font library keeps a cache for the life of the
// process, which is not ours to free.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\n";
}

namespace ovitra::testing {

namespace {

// Made once by TestApplication before the QApplication, so XDG_CONFIG_HOME names this folder
// before anything reads settings; it is removed when statics are destroyed at exit.
class SettingsFolder {
 public:
  SettingsFolder() {
    // mkdtemp replaces the trailing XXXXXX in place, which is why the pattern is a writable
    // std::string.
    std::string pattern = (std::filesystem::temp_directory_path() / "ovitra-view-settings-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) folder_ = pattern;
    setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
  }
  ~SettingsFolder() {
    std::error_code ignored;
    // The error_code form keeps a failed removal at exit from throwing.
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }

 private:
  std::string folder_;
};

}  // namespace

// Only the first call builds the folder and the application; the environment lines run on every
// call.
QApplication& TestApplication() {
  static SettingsFolder settings_folder;
  // No view test reaches a real printer: the print system is pointed at a server that is not there.
  setenv("CUPS_SERVER", "/nonexistent/ovitra-tests/cups.sock", 1);
  unsetenv("PRINTER");
  unsetenv("LPDEST");
  // Static because QApplication keeps referring to argc and argv for its whole life.
  static int argc = 1;
  static char name[] = "ovitra-view-tests";
  static char* argv[] = {name, nullptr};
  static QApplication* application = new QApplication(argc, argv);
  return *application;
}

// TestApplication runs first so the settings folder is in place before QSettings opens the store.
std::unique_ptr<QSettings> ProgramSettings() {
  TestApplication();
  return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                     QStringLiteral("Local AppWizard-Generated Applications"),
                                     QStringLiteral("Ovitra"));
}

void ClearProgramSettings() {
  auto settings = ProgramSettings();
  settings->clear();
  // sync writes the emptied store at once.
  settings->sync();
}

void WithModal(const std::function<void()>& trigger, const std::function<void(QWidget*)>& inside) {
  bool seen = false;
  QTimer poll;
  poll.setInterval(10);
  // Fires only while an event loop runs, in practice the modal loop that trigger starts; seen
  // limits inside to one call, and the timer stops before inside so it does not fire again within
  // inside's own loops.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (seen || modal == nullptr || !modal->isVisible()) return;
    seen = true;
    poll.stop();
    inside(modal);
  });
  poll.start();
  trigger();
  // Stops polling when trigger returned without any modal window.
  poll.stop();
  EXPECT_TRUE(seen) << "no modal window opened";
}

bool ShowActive(QWidget* window) {
  window->show();
  window->activateWindow();
  return QTest::qWaitForWindowActive(window);
}

void MoveFocus(QWidget* from, QWidget* to) {
  from->setFocus(Qt::TabFocusReason);
  QCoreApplication::processEvents();
  to->setFocus(Qt::TabFocusReason);
  QCoreApplication::processEvents();
}

void WithPostedModal(const std::function<void()>& command, const std::function<void(QWidget*)>& inside,
                     int timeout_ms) {
  bool seen = false;
  WithModal(
      [&] {
        command();
        // command returns before its posted window opens, so events run here until inside has run;
        // if the window never opens, the wait times out and WithModal's check fails.
        WaitUntil([&] { return seen; }, timeout_ms);
      },
      [&](QWidget* modal) {
        seen = true;
        inside(modal);
      });
}

bool WaitUntil(const std::function<bool()>& done, int timeout_ms) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < timeout_ms) QTest::qWait(10);
  // Checked once more, so a timeout of 0 still reports the current state.
  return done();
}

bool UseOffscreenScreen(const char* name, int width, int height, int dpi) {
  // logicalBaseDpi 96 is what 100 % means, so a dpi of 144 gives 150 %.
  QJsonObject geometry{{QStringLiteral("name"), QString::fromLatin1(name)},
                       {QStringLiteral("x"), 0},
                       {QStringLiteral("y"), 0},
                       {QStringLiteral("width"), width},
                       {QStringLiteral("height"), height},
                       {QStringLiteral("logicalDpi"), dpi},
                       {QStringLiteral("logicalBaseDpi"), 96},
                       {QStringLiteral("dpr"), 1}};
  QJsonObject configuration{{QStringLiteral("screens"), QJsonArray{geometry}}};
  QPlatformNativeInterface* platform = QGuiApplication::platformNativeInterface();
  using SetConfiguration = void (*)(const QJsonObject&, QPlatformNativeInterface*);
  // The setConfiguration hook is looked up by name; a platform without it yields null.
  auto set = reinterpret_cast<SetConfiguration>(platform->nativeResourceForIntegration("setConfiguration"));
  if (set == nullptr) return false;
  set(configuration, platform);
  return true;
}

}  // namespace ovitra::testing
