// The program's settings file, read once when it is made and written once by Save; the parts
// of the program read and write their own sections of it in memory in between.
#pragma once

#include "ui/widgets/ini_file.h"

#include <QString>

class TSettingsFile {
public:
  explicit TSettingsFile(QString Path);
  QString FileName() const { return Path; }
  // False when the file could not be read; Error() says why.
  bool Readable() const { return Loaded; }
  QString Error() const { return LoadError; }
  TIniFile &Ini() { return File; }
  const TIniFile &Ini() const { return File; }
  // Writes what the parts put in; a file that could not be read is left alone, and a failing
  // write is dropped without a message.
  void Save() const;

private:
  QString Path;
  TIniFile File;
  bool Loaded = false;
  QString LoadError;
};
