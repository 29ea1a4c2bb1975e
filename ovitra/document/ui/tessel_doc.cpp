/*
 * Connects the document's file commands to the load and save helpers, the recent file list and Qt
 * dialogs. Every command that would discard changes first passes through SaveModified, whose false
 * answer aborts the command. Successful loads and saves clear the modified flag, record the path,
 * update the recent list and emit the title and recent-files signals. Configuration prompts are
 * deferred through PostConfigure.
 */
#include "ovitra/document/ui/tessel_doc.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>

namespace ovitra::ui {
namespace {

const QString kFilter = QStringLiteral("Ovitra Files (*.mic) ");

}  // namespace

CTesselDoc::CTesselDoc(CTesselApp& app, RecentFileList& recent, QObject* parent)
    : QObject(parent), app_(app), recent_(recent) {}

QString CTesselDoc::Title() const {
  // An unsaved document has no path, so the fixed name is shown instead.
  return path_.empty() ? QStringLiteral("Ovitr") : QString::fromStdString(path_.filename().string());
}

void CTesselDoc::PostConfigure() {
  // A zero timeout emits the signal once control returns to the event loop, after the current
  // command has finished.
  QTimer::singleShot(0, this, &CTesselDoc::configureRequested);
}

bool CTesselDoc::OnFileNew() {
  if (!SaveModified()) return false;
  path_.clear();
  // The configure request is posted only when ResetAsNewDocument returns true.
  if (ResetAsNewDocument(document_)) PostConfigure();
  emit titleChanged();
  return true;
}

bool CTesselDoc::OnFileOpen() {
  const QString path = QFileDialog::getOpenFileName(window_, QStringLiteral("Open"), QString(), kFilter);
  return !path.isEmpty() && OpenDocumentFile(path);
}

bool CTesselDoc::OpenDocumentFile(const QString& path) {
  if (!SaveModified()) return false;
  const std::filesystem::path file = QFileInfo(path).absoluteFilePath().toStdString();
  const LoadResult result = LoadDocument(file, document_, app_.presence, {app_.micr_type, app_.settings.interface_type},
                                         app_.services.prompter);
  // A path that fails to load is dropped from the recent list.
  if (result.outcome == LoadOutcome::Failed) {
    recent_.Remove(file.string());
    emit recentFilesChanged();
    return false;
  }
  path_ = file;
  document_.modified = false;
  recent_.Add(file.string());
  emit recentFilesChanged();
  emit titleChanged();
  if (result.open_configure) PostConfigure();
  return true;
}

bool CTesselDoc::OnFileSave() {
  return path_.empty() ? OnFileSaveAs() : SaveTo(path_);
}

bool CTesselDoc::OnFileSaveAs() {
  QString suggested = path_.empty() ? Title() + QStringLiteral(".mic") : QString::fromStdString(path_.string());
  QString path = QFileDialog::getSaveFileName(window_, QStringLiteral("Save As"), suggested, kFilter);
  if (path.isEmpty()) return false;
  // Adds .mic only when the chosen name has no suffix at all.
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".mic");
  return SaveTo(QFileInfo(path).absoluteFilePath().toStdString());
}

bool CTesselDoc::SaveTo(const std::filesystem::path& path) {
  if (!SaveDocument(path, document_, app_.services.prompter)) return false;
  document_.modified = false;
  path_ = path;
  recent_.Add(path.string());
  emit recentFilesChanged();
  emit titleChanged();
  return true;
}

// Yes saves, and a cancelled or failed save returns false, so the caller keeps the document. No
// discards the changes.
bool CTesselDoc::SaveModified() {
  if (!document_.modified) return true;
  const auto answer =
      QMessageBox::question(window_, QStringLiteral("Ovitra"), QStringLiteral("Save changes to %1?").arg(Title()),
                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  if (answer == QMessageBox::Cancel) return false;
  if (answer == QMessageBox::No) return true;
  return OnFileSave();
}

}  // namespace ovitra::ui
