#include "platform/qt/save_file.h"

#include <QBuffer>
#include <QSaveFile>
#include <QString>

namespace platform {

std::string SaveFileWith(const std::filesystem::path& path, const std::function<std::string(QIODevice&)>& write) {
  // The contents are made in memory first, so that every write to the file is one this
  // function makes and checks: a short write is followed by another, which then fails
  // with the system's reason (a full disk, a file size limit), never silently.
  QBuffer contents;
  contents.open(QIODevice::WriteOnly);
  if (std::string error = write(contents); !error.empty()) return error;

  QSaveFile file(QString::fromStdString(path.string()));
  // Never fall back to writing the file in place, where a failure would leave it half done.
  file.setDirectWriteFallback(false);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return file.errorString().toStdString();
  const QByteArray& bytes = contents.data();
  for (qint64 written = 0; written < bytes.size();) {
    const qint64 n = file.write(bytes.constData() + written, bytes.size() - written);
    if (n <= 0) {
      const std::string error = file.errorString().toStdString();
      file.cancelWriting();
      return error;
    }
    written += n;
  }
  if (!file.commit()) return file.errorString().toStdString();
  return {};
}

}  // namespace platform
