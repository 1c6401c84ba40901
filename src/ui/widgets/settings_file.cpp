/*
 * Loads the settings on construction, turning the path and the message between QString and
 * std::string for TIniFile.
 */
#include "ui/widgets/settings_file.h"

TSettingsFile::TSettingsFile(QString Path) : Path(std::move(Path)) {
  std::string Message;
  // Through this->, for the parameter Path has been moved from.
  Loaded = File.Load(this->Path.toStdString(), Message);
  LoadError = QString::fromStdString(Message);
}

void TSettingsFile::Save() const {
  if (!Loaded) return;
  std::string Message;
  File.Save(Path.toStdString(), Message);
}
