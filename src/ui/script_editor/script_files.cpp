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

std::optional<QString> InterruptedSaveCopy(const QString &Path) {
  if (auto Copy = LeftoverSaveCopy(QFile::encodeName(Path).toStdString()))
    return QFile::decodeName(QByteArray::fromStdString(*Copy));
  return std::nullopt;
}

QString InterruptedSaveQuestion(const QString &Path, const QString &Copy) {
  return "The last save of \"" + Path + "\" was interrupted.\r\nThe text from before it is in \"" +
         Copy + "\".\r\nOpen that text instead? (No opens the file as it is.)";
}
