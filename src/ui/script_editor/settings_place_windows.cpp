#include "ui/script_editor/settings_place.h"

#include <QDir>
#include <QTemporaryFile>

// A folder under Program Files reports itself writable to everyone and refuses the file, so
// only a file really created there counts.
bool CanKeepSettingsIn(const QString &Dir) {
  QTemporaryFile Probe(Dir + "/.zscript-studio-XXXXXX");
  return Probe.open();
}

QString UserSettingsDir() {
  QString AppData = QDir::fromNativeSeparators(qEnvironmentVariable("APPDATA"));
  if (AppData.isEmpty()) AppData = QDir::homePath() + "/AppData/Roaming";
  return AppData + "/zscript";
}
