#include "ui/script_editor/script_files.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

static QString OpenError(const QString &Path) {
  return QString("Unable to open file \"%1\"").arg(Path);
}

static QString CreateError(const QString &Path) {
  return QString("Unable to create file \"%1\"").arg(Path);
}

// Judged by the permission bits, so that a read-only file stays protected from root as well.
static bool IsReadOnly(const QString &Path) {
  QFileInfo Info(Path);
  constexpr auto cAnyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
  return Info.exists() && (!Info.isWritable() || !(Info.permissions() & cAnyWrite));
}

std::optional<QString> ReadScriptFile(const QString &Path, TScriptLines &Lines) {
  std::string Bytes;
  std::error_code Error;
  if (!ReadFileBytes(QFile::encodeName(Path).toStdString(), Bytes, Error))
    return Error == std::errc::io_error ? QString("Stream read error") : OpenError(Path);
  Lines = ParseScript(Bytes);
  return std::nullopt;
}

std::optional<QString> WriteScriptFile(const QString &Path, const TScriptLines &Lines) {
  if (IsReadOnly(Path) || QFileInfo(Path).isDir()) return CreateError(Path);
  QSaveFile File(Path);
  if (!File.open(QIODevice::WriteOnly)) return CreateError(Path);
  std::string Bytes = FormatScript(Lines);
  if (File.write(Bytes.data(), qint64(Bytes.size())) != qint64(Bytes.size()) || !File.commit())
    return QString("Stream write error");
  return std::nullopt;
}
