#pragma once

#include <QObject>
#include <QString>
#include <filesystem>

#include "ovitra/link/tessel_app.h"
#include "ovitra/document/configuration_document.h"
#include "ovitra/document/recent_file_list.h"

class QWidget;

namespace ovitra::ui {

// The single document: the configuration of ConfigurationDocument, its file, and the
// framework's New, Open, Save, Save As and save-on-close questions.
class CTesselDoc final : public QObject {
  Q_OBJECT

 public:
  CTesselDoc(CTesselApp& app, RecentFileList& recent, QObject* parent = nullptr);

  // The window the file dialogs and questions belong to.
  void SetWindow(QWidget* window) { window_ = window; }

  // File New (also the first document at start-up).
  bool OnFileNew();
  // File Open: asks for a file.
  bool OnFileOpen();
  // Opens a named file (the command line, a dropped file, the recent-file list).
  bool OpenDocumentFile(const QString& path);
  bool OnFileSave();
  bool OnFileSaveAs();
  // Asks whether to save a modified document; false when the user cancelled.
  bool SaveModified();

  // The name in the title bar: the file name, or "Ovitr" for a new document.
  QString Title() const;
  const std::filesystem::path& Path() const { return path_; }
  ConfigurationDocument& Document() { return document_; }

 signals:
  // The Configure command is to run once the current command has finished.
  void configureRequested();
  void titleChanged();
  void recentFilesChanged();

 private:
  bool SaveTo(const std::filesystem::path& path);
  void PostConfigure();

  CTesselApp& app_;
  RecentFileList& recent_;
  QWidget* window_ = nullptr;
  ConfigurationDocument document_;
  std::filesystem::path path_;
};

}  // namespace ovitra::ui
