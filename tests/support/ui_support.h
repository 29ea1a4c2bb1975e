#pragma once

#include <QApplication>
#include <QSettings>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "ovitra/app/ui/ovitra_program.h"
#include "platform/qt/qsettings_store.h"

namespace ovitra::testing {

// The one QApplication of a view test program (offscreen), made on first use.
QApplication& TestApplication();

// The program's settings (QSettings keeps one settings folder per process, so the
// test application points XDG_CONFIG_HOME at a folder of its own before anything
// reads settings, and removes it at exit; the user's settings are never touched).
std::unique_ptr<QSettings> ProgramSettings();
// Empties the program's settings, as on a machine where it never ran.
void ClearProgramSettings();

// Runs `trigger` (which opens a modal window) and, once the modal window is showing,
// `inside` with it; `inside` must close it. Fails the test when no modal window opened.
void WithModal(const std::function<void()>& trigger, const std::function<void(QWidget*)>& inside);

// Shows `window` and waits until it is the active window, so that focus moves as a user's do.
bool ShowActive(QWidget* window);

// Moves the keyboard focus from `from` to `to`, as the Tab key does, and lets what runs
// when a control loses the focus finish.
void MoveFocus(QWidget* from, QWidget* to);

// The same for a command that posts the opening of its modal window (as File New posts
// Configure): waits up to `timeout_ms` for it to open.
void WithPostedModal(const std::function<void()>& command, const std::function<void(QWidget*)>& inside,
                     int timeout_ms = 10000);

// Makes the offscreen platform's one screen `width` x `height` pixels at `dpi` logical
// dots per inch (96 is 100 %); false when the platform cannot.
bool UseOffscreenScreen(const char* name, int width, int height, int dpi);

// Waits, with events running, until `done` holds or `timeout_ms` passed; returns `done()`.
bool WaitUntil(const std::function<bool()>& done, int timeout_ms);

}  // namespace ovitra::testing
