/*
 * Hands Qt path strings to the byte-based file layer and turns its errors into text to show. Every
 * path that reaches a disk call goes through ScriptPathBytes first, so a name that is not UTF-8
 * still finds its file. Nothing here keeps state or asks the user: the question functions only
 * build the text.
 */
#include "ui/script_editor/script_files.h"

#include "fileio/file_io.h"
#include "ui/widgets/byte_text.h"

static QString Message(const TFileError &Error, const QString &Path) {
  return QString::fromStdString(FileErrorMessage(Error, Path.toStdString()));
}

std::string ScriptPathBytes(const QString &Path) {
  return TextToBytes(Path);
}

bool ScriptFileExists(const QString &Path) {
  return FileExists(ScriptPathBytes(Path));
}

// An empty result means success, so a test of it as a condition is true on failure.
std::optional<QString> ReadScriptFile(const QString &Path, TScriptLines &Lines) {
  if (auto Error = ReadScript(ScriptPathBytes(Path), Lines)) return Message(*Error, Path);
  return std::nullopt;
}

std::optional<TWriteFailure> WriteScriptFile(const QString &Path, const TScriptLines &Lines,
                                             TCopyRule Rule) {
  // NoCopy sets this one failure apart from the rest, so a caller can put NoCopyQuestion instead
  // of just showing the message.
  if (auto Error = WriteFileBytes(ScriptPathBytes(Path), FormatScript(Lines), Rule))
    return TWriteFailure{Message(*Error, Path), Error->Code == NoSaveCopy()};
  return std::nullopt;
}

std::optional<QString> WriteWholeFile(const QString &Path, std::string_view Bytes) {
  if (auto Error = WriteFileBytes(ScriptPathBytes(Path), Bytes)) return Message(*Error, Path);
  return std::nullopt;
}

QString NoCopyQuestion(const QString &Path) {
  return "No copy of the old text of \"" + Path +
         "\" can be kept while it is saved: its folder and the state folder cannot take "
         "one.\r\nA save cut off now leaves the file half written.\r\nSave without protection?";
}

TFileStamp ScriptFileStamp(const QString &Path) {
  return FileStampOf(ScriptPathBytes(Path));
}

std::optional<QString> InterruptedSaveCopy(const QString &Path) {
  // The copy's name passes through BytesToText, so ReadScriptFile can open it by the same bytes.
  if (auto Copy = LeftoverSaveCopy(ScriptPathBytes(Path))) return BytesToText(*Copy);
  return std::nullopt;
}

QString InterruptedSaveQuestion(const QString &Path, const QString &Copy) {
  return "The last save of \"" + Path + "\" was interrupted.\r\nThe text from before it is in \"" +
         Copy + "\".\r\nOpen that text instead? (No opens the file as it is.)";
}
