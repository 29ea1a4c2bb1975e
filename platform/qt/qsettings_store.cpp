/*
 * Implements the settings store over one QSettings object in native format and user scope,
 * addressing each value as "group/key" built from UTF-8 views. Integers are read through their
 * text form, so a number stored as a string still parses. ReadGroup returns the direct keys of one
 * group as text. Flush forces a sync and reports whether it succeeded.
 */
#include "platform/qt/qsettings_store.h"

#include <QSettings>
#include <QString>

namespace platform {
namespace {

// For example, group "port" and key "baud" give "port/baud".
QString KeyPath(std::string_view group, std::string_view key) {
  return QString::fromUtf8(group.data(), static_cast<qsizetype>(group.size())) + QLatin1Char('/') +
         QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

}  // namespace

QSettingsStore::QSettingsStore()
    : settings_(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                            QStringLiteral("Local AppWizard-Generated Applications"),
                                            QStringLiteral("Ovitra"))) {}

QSettingsStore::~QSettingsStore() = default;

std::optional<int> QSettingsStore::ReadInt(std::string_view group, std::string_view key) const {
  const QVariant value = settings_->value(KeyPath(group, key));
  if (!value.isValid()) return std::nullopt;
  bool ok = false;
  // Trimming lets " 9600 " parse as 9600; text that is not a number gives nullopt.
  const int number = value.toString().trimmed().toInt(&ok);
  if (!ok) return std::nullopt;
  return number;
}

void QSettingsStore::WriteInt(std::string_view group, std::string_view key, int value) {
  settings_->setValue(KeyPath(group, key), value);
}

std::optional<std::string> QSettingsStore::ReadString(std::string_view group, std::string_view key) const {
  const QVariant value = settings_->value(KeyPath(group, key));
  if (!value.isValid()) return std::nullopt;
  return value.toString().toStdString();
}

void QSettingsStore::WriteString(std::string_view group, std::string_view key, std::string_view value) {
  settings_->setValue(KeyPath(group, key), QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
}

std::map<std::string, std::string> QSettingsStore::ReadGroup(std::string_view group) const {
  std::map<std::string, std::string> values;
  // beginGroup and endGroup must pair. Between them, childKeys lists only keys directly in the
  // group, and value(key) is resolved relative to it.
  settings_->beginGroup(QString::fromUtf8(group.data(), static_cast<qsizetype>(group.size())));
  for (const QString& key : settings_->childKeys()) {
    values[key.toStdString()] = settings_->value(key).toString().toStdString();
  }
  settings_->endGroup();
  return values;
}

bool QSettingsStore::Flush() {
  settings_->sync();
  // A sync that hits an access or format error shows up as a status other than NoError, so this
  // returns false.
  return settings_->status() == QSettings::NoError;
}

}  // namespace platform
