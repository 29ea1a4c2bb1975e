#pragma once

#include <QMainWindow>
#include <map>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QToolBar;

namespace ovitra::ui {

// Command ids of the menu, the toolbar and the accelerators.
namespace command {
inline constexpr int kFileNew = 57600;
inline constexpr int kFileOpen = 57601;
inline constexpr int kFileSave = 57603;
inline constexpr int kFileSaveAs = 57604;
inline constexpr int kFilePrintSetup = 57606;
inline constexpr int kFilePrint = 57607;
inline constexpr int kFilePrintPreview = 57609;
inline constexpr int kFileMru1 = 57616;  // to 57619
inline constexpr int kEditCopy = 57634;
inline constexpr int kEditCut = 57635;
inline constexpr int kEditPaste = 57637;
inline constexpr int kEditUndo = 57643;
inline constexpr int kAppAbout = 57664;
inline constexpr int kAppExit = 57665;
inline constexpr int kNextPane = 57680;
inline constexpr int kPrevPane = 57681;
inline constexpr int kViewToolbar = 59392;
inline constexpr int kViewStatusBar = 59393;
inline constexpr int kCommunicationSetup = 32773;
inline constexpr int kCommunicateWithMicr = 32779;
inline constexpr int kAsciiTable = 32780;
inline constexpr int kConfigure = 32781;
inline constexpr int kMakeSwaplet = 32782;
}  // namespace command

// The main window: menu, toolbar, status bar (message, CAP, NUM, SCRL) around the view.
// Every command is a QAction named "id<command>"; commands nobody handles stay disabled,
// as the framework greys commands without a handler.
class CMainFrame final : public QMainWindow {
  Q_OBJECT

 public:
  explicit CMainFrame(QWidget* parent = nullptr);

  QAction* Command(int id) const;
  // Enables a command and calls `handler` when it is chosen.
  template <typename Handler>
  void Handle(int id, Handler handler) {
    QAction* action = Command(id);
    action->setEnabled(true);
    connect(action, &QAction::triggered, this, handler);
  }
  // The KONRAV addition: "Make Swaplet..." in the File menu after "P&rint Setup...".
  void InsertMakeSwaplet();
  void SetRecentFiles(const std::vector<std::string>& paths);
  QMenu* FileMenu() const { return file_menu_; }

 signals:
  void recentFileChosen(const QString& path);
  void filesDropped(const QStringList& paths);
  // The window is closing; set *accepted to false to keep it open.
  void closing(bool* accepted);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  QAction* AddCommand(QMenu* menu, int id, const QString& text, const QString& prompt,
                      const QList<QKeySequence>& keys = {});

  std::map<int, QAction*> commands_;
  QMenu* file_menu_ = nullptr;
  QAction* recent_separator_ = nullptr;
  std::vector<QAction*> recent_actions_;
};

}  // namespace ovitra::ui
