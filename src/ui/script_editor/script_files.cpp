#include "ui/script_editor/script_files.h"

#include "scriptfile/file_io.h"

#include <QFile>

static QString Message(const TFileError &Error, const QString &Path) {
  return QString::fromStdString(FileErrorMessage(Error, Path.toStdString()));
}

std::optional<QString> ReadScriptFile(const QString &Path, TScriptLines &Lines) {
  std::string Bytes;
  if (auto Error = ReadFileBytes(QFile::encodeName(Path).toStdString(), Bytes))
    return Message(*Error, Path);
  try {
    Lines = ParseScript(Bytes);
  } catch (const std::bad_alloc &) {
    return Message({TFileFault::Open, std::make_error_code(std::errc::not_enough_memory)}, Path);
  }
  return std::nullopt;
}

std::optional<QString> WriteScriptFile(const QString &Path, const TScriptLines &Lines) {
  if (auto Error = WriteFileBytes(QFile::encodeName(Path).toStdString(), FormatScript(Lines)))
    return Message(*Error, Path);
  return std::nullopt;
}
