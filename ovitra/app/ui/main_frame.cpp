/*
 * Builds the main window's menus, toolbar and status bar, and turns window events into signals.
 * Each command is one QAction created disabled by AddCommand and kept in commands_ by id; Handle
 * enables it, and the toolbar reuses the same actions, so a button and its menu entry share state
 * and handler. Recent-file entries sit before recent_separator_ and are rebuilt by SetRecentFiles,
 * while closing, dropping and choosing a recent file are only reported through signals.
 */
#include "ovitra/app/ui/main_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

#include "ovitra/ui/control_id.h"
#include "ovitra/ui/program_icon.h"

namespace ovitra::ui {
namespace {

QIcon ThemeIcon(const char* name, const QIcon& fallback) {
  const QIcon icon = QIcon::fromTheme(QString::fromLatin1(name));
  return icon.isNull() ? fallback : icon;
}

}  // namespace

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent) {
  WithId(this, 128);
  setWindowIcon(ProgramIcon());
  setAcceptDrops(true);
  using namespace command;

  file_menu_ = menuBar()->addMenu(QStringLiteral("&File"));
  AddCommand(file_menu_, kFileNew, QStringLiteral("&New"), QStringLiteral("Create a new document"),
             {QKeySequence(Qt::CTRL | Qt::Key_N)});
  AddCommand(file_menu_, kFileOpen, QStringLiteral("&Open..."), QStringLiteral("Open an existing document"),
             {QKeySequence(Qt::CTRL | Qt::Key_O)});
  AddCommand(file_menu_, kFileSave, QStringLiteral("&Save"), QStringLiteral("Save the active document"),
             {QKeySequence(Qt::CTRL | Qt::Key_S)});
  AddCommand(file_menu_, kFileSaveAs, QStringLiteral("Save &As..."),
             QStringLiteral("Save the active document with a new name"));
  file_menu_->addSeparator();
  AddCommand(file_menu_, kFilePrint, QStringLiteral("&Print..."), QStringLiteral("Print the active document"),
             {QKeySequence(Qt::CTRL | Qt::Key_P)});
  AddCommand(file_menu_, kFilePrintPreview, QStringLiteral("Print Pre&view"), QStringLiteral("Display full pages"));
  AddCommand(file_menu_, kFilePrintSetup, QStringLiteral("P&rint Setup..."),
             QStringLiteral("Change the printer and printing options"));
  file_menu_->addSeparator();
  // Recent entries, the placeholder included, are inserted before this separator, so the separator
  // added just above stays at action index 8, where InsertMakeSwaplet inserts.
  recent_separator_ = file_menu_->addSeparator();  // the recent files go above it
  AddCommand(file_menu_, kAppExit, QStringLiteral("E&xit"),
             QStringLiteral("Quit the application; prompts to save documents"), {QKeySequence(Qt::CTRL | Qt::Key_Q)});
  // With no paths this puts one disabled Recent File placeholder in the menu.
  SetRecentFiles({});

  QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
  AddCommand(edit, kEditUndo, QStringLiteral("&Undo"), QStringLiteral("Undo the last action"),
             {QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::ALT | Qt::Key_Backspace)});
  edit->addSeparator();
  AddCommand(edit, kEditCut, QStringLiteral("Cu&t"), QStringLiteral("Cut the selection and put it on the Clipboard"),
             {QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::SHIFT | Qt::Key_Delete)});
  AddCommand(edit, kEditCopy, QStringLiteral("&Copy"), QStringLiteral("Copy the selection and put it on the Clipboard"),
             {QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)});
  AddCommand(edit, kEditPaste, QStringLiteral("&Paste"), QStringLiteral("Insert Clipboard contents"),
             {QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)});

  QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
  QAction* toolbar_toggle =
      AddCommand(view, kViewToolbar, QStringLiteral("&Toolbar"), QStringLiteral("Show or hide the toolbar"));
  QAction* status_toggle =
      AddCommand(view, kViewStatusBar, QStringLiteral("&Status Bar"), QStringLiteral("Show or hide the status bar"));

  QMenu* micr = menuBar()->addMenu(QStringLiteral("&MICR"));
  AddCommand(micr, kConfigure, QStringLiteral("C&onfigure"), QString());
  AddCommand(micr, kCommunicationSetup, QStringLiteral("&Communication Setup"), QStringLiteral("Communication Setup"));
  AddCommand(micr, kCommunicateWithMicr, QStringLiteral("Communicate With &MICR"),
             QStringLiteral("Communicate With MICR"));
  AddCommand(micr, kAsciiTable, QStringLiteral("ASCII &Table"), QStringLiteral("ASCII Table"));

  QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
  AddCommand(help, kAppAbout, QStringLiteral("&About Ovitra..."),
             QStringLiteral("Display program information, version number and copyright"));

  // Pane switching has nothing to switch between in this single view.
  AddCommand(nullptr, kNextPane, QStringLiteral("Next Pane"), QString(), {QKeySequence(Qt::Key_F6)});
  // Like Next Pane above, this goes on the window instead of a menu, so its shortcut works while
  // the window is active once a handler enables it.
  AddCommand(nullptr, kPrevPane, QStringLiteral("Previous Pane"), QString(), {QKeySequence(Qt::SHIFT | Qt::Key_F6)});

  // The toolbar's id 59392 is the value of kViewToolbar, and the status bar's 59393 below is that
  // of kViewStatusBar.
  QToolBar* tools = WithId(addToolBar(QStringLiteral("Toolbar")), 59392);
  tools->setMovable(true);
  // Each button reuses the menu's QAction from Command, so every id passed must already have been
  // added above; the icon comes from the desktop theme, else the fallback.
  const auto tool = [&](int id, const char* theme, const QIcon& fallback, const QString& tip) {
    QAction* action = Command(id);
    action->setIcon(ThemeIcon(theme, fallback));
    action->setToolTip(tip);
    tools->addAction(action);
  };
  tool(kFileNew, "document-new", style()->standardIcon(QStyle::SP_FileIcon), QStringLiteral("New"));
  tool(kFileOpen, "document-open", style()->standardIcon(QStyle::SP_DialogOpenButton), QStringLiteral("Open"));
  tool(kFileSave, "document-save", style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Save"));
  tools->addSeparator();
  tool(kEditCut, "edit-cut", DrawnToolIcon(ToolPicture::Cut), QStringLiteral("Cut"));
  tool(kEditCopy, "edit-copy", DrawnToolIcon(ToolPicture::Copy), QStringLiteral("Copy"));
  tool(kEditPaste, "edit-paste", DrawnToolIcon(ToolPicture::Paste), QStringLiteral("Paste"));
  tools->addSeparator();
  tool(kFilePrint, "document-print", DrawnToolIcon(ToolPicture::Print), QStringLiteral("Print"));
  tool(kAppAbout, "help-about", style()->standardIcon(QStyle::SP_MessageBoxQuestion), QStringLiteral("About"));
  tools->setToolButtonStyle(Qt::ToolButtonFollowStyle);

  QStatusBar* status = WithId(statusBar(), 59393);
  for (const char* indicator : {"CAP", "NUM", "SCRL"}) {
    auto* pane = new QLabel(QString::fromLatin1(indicator));
    pane->setObjectName(QString::fromLatin1(indicator));
    pane->setAlignment(Qt::AlignCenter);
    // The width fits the widest indicator, SCRL, plus 12 pixels, so the three panes match.
    pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(QStringLiteral("SCRL")) + 12);
    pane->setEnabled(false);  // the lock states are not known to a portable program
    status->addPermanentWidget(pane);
  }
  status->showMessage(QStringLiteral("Ready"));
  // Clearing the message, as happens when a status tip ends, puts Ready back.
  connect(status, &QStatusBar::messageChanged, status, [status](const QString& message) {
    if (message.isEmpty()) status->showMessage(QStringLiteral("Ready"));
  });

  // These toggles are enabled here because AddCommand leaves every command disabled; both start
  // checked since the bars start visible.
  toolbar_toggle->setCheckable(true);
  toolbar_toggle->setChecked(true);
  toolbar_toggle->setEnabled(true);
  connect(toolbar_toggle, &QAction::toggled, tools, &QToolBar::setVisible);
  status_toggle->setCheckable(true);
  status_toggle->setChecked(true);
  status_toggle->setEnabled(true);
  connect(status_toggle, &QAction::toggled, status, &QStatusBar::setVisible);
  Command(kAppExit)->setEnabled(true);
  // Exit closes the window, so it passes through closeEvent and the closing signal like any other
  // close.
  connect(Command(kAppExit), &QAction::triggered, this, &QWidget::close);
}

// Creates a disabled action owned by the window, with its status tip and shortcuts; a null menu
// puts it on the window so its shortcuts work without a menu entry. Reusing an id replaces only
// the map entry, and the earlier action stays where it was added.
QAction* CMainFrame::AddCommand(QMenu* menu, int id, const QString& text, const QString& prompt,
                                const QList<QKeySequence>& keys) {
  auto* action = WithId(new QAction(text, this), id);
  action->setStatusTip(prompt);
  action->setShortcuts(keys);
  action->setEnabled(false);
  if (menu != nullptr) {
    menu->addAction(action);
  } else {
    addAction(action);
  }
  commands_[id] = action;
  return action;
}

// Returns nullptr for an id that was never added.
QAction* CMainFrame::Command(int id) const {
  const auto found = commands_.find(id);
  return found == commands_.end() ? nullptr : found->second;
}

void CMainFrame::InsertMakeSwaplet() {
  // A second call finds the command and does nothing.
  if (Command(command::kMakeSwaplet) != nullptr) return;
  QAction* swaplet = AddCommand(nullptr, command::kMakeSwaplet, QStringLiteral("Make Swaplet..."),
                                QStringLiteral("Generate a Quick-Init check"));
  // AddCommand put the action on the window, so it is taken off before it goes into the File menu.
  removeAction(swaplet);
  // Index 8 is the separator after New, Open, Save, Save As, a separator, Print, Print Preview and
  // Print Setup, so Make Swaplet lands right after Print Setup; past the end value gives null and
  // the action is appended.
  file_menu_->insertAction(file_menu_->actions().value(8), swaplet);
}

void CMainFrame::SetRecentFiles(const std::vector<std::string>& paths) {
  // Old entries are removed and deleted, which also drops their connections.
  for (QAction* action : recent_actions_) {
    file_menu_->removeAction(action);
    delete action;
  }
  recent_actions_.clear();
  const int count = paths.empty() ? 1 : static_cast<int>(paths.size());
  for (int i = 0; i < count; ++i) {
    auto* action = WithId(new QAction(this), command::kFileMru1 + i);
    if (paths.empty()) {
      action->setText(QStringLiteral("Recent File"));
      action->setEnabled(false);
    } else {
      const QString path = QString::fromStdString(paths[static_cast<std::size_t>(i)]);
      // Example: paths a.mic and b.mic give entries &1 a.mic and &2 b.mic with ids kFileMru1 and
      // kFileMru1 + 1; the digit is the menu mnemonic.
      action->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(path)));
      action->setStatusTip(QStringLiteral("Open this document"));
      // The path is captured by value, so the entry keeps working after paths goes away.
      connect(action, &QAction::triggered, this, [this, path] { emit recentFileChosen(path); });
    }
    // Each insert goes just before the separator, so entries keep the order of paths.
    file_menu_->insertAction(recent_separator_, action);
    recent_actions_.push_back(action);
  }
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  // The close goes ahead unless a handler sets the flag to false during emit; with no handler
  // connected the window closes.
  bool accepted = true;
  emit closing(&accepted);
  if (accepted) {
    event->accept();
  } else {
    event->ignore();
  }
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  // Only drags carrying URLs are accepted, so other drags show no drop.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
  QStringList paths;
  for (const QUrl& url : event->mimeData()->urls()) {
    // Only local files are passed on; the drop is accepted even when none were.
    if (url.isLocalFile()) paths << url.toLocalFile();
  }
  if (!paths.isEmpty()) emit filesDropped(paths);
  event->acceptProposedAction();
}

}  // namespace ovitra::ui
