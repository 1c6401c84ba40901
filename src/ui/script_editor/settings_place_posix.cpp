#include "ui/script_editor/settings_place.h"

#include <QDir>
#include <QFileInfo>

// Read-only permission bits count even for root, who could write anyway.
bool CanKeepSettingsIn(const QString &Dir) {
  QFileInfo Info(Dir);
  return Info.isDir() && Info.isWritable() &&
         (Info.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
}

QString UserSettingsDir() {
  QString Config = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (Config.isEmpty()) Config = QDir::homePath() + "/.config";
  return Config + "/zscript";
}
