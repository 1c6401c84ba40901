#include "ui/script_editor/script_files.h"

#include "fileio/file_io.h"

#include <QFile>

static QString Message(const TFileError &Error, const QString &Path) {
  return QString::fromStdString(FileErrorMessage(Error, Path.toStdString()));
}

std::optional<QString> ReadScriptFile(const QString &Path, TScriptLines &Lines) {
  if (auto Error = ReadScript(QFile::encodeName(Path).toStdString(), Lines))
    return Message(*Error, Path);
  return std::nullopt;
}

std::optional<QString> WriteScriptFile(const QString &Path, const TScriptLines &Lines) {
  if (auto Error = WriteFileBytes(QFile::encodeName(Path).toStdString(), FormatScript(Lines)))
    return Message(*Error, Path);
  return std::nullopt;
}
