// Reading and writing script files; failures come back as the message the
// error display shows.
#pragma once

#include "scriptfile/scriptfile.h"

#include <QString>
#include <optional>
#include <string>
#include <string_view>

// The bytes of the file name Path stands for: a name that is not valid UTF-8 comes from
// BytesToText and goes back to the bytes it was made from.
std::string ScriptPathBytes(const QString &Path);
bool ScriptFileExists(const QString &Path);

// On failure the lines are left as they were.
std::optional<QString> ReadScriptFile(const QString &Path, TScriptLines &Lines);
struct TWriteFailure {
  QString Message;
  bool NoCopy = false; // in place, and no copy of the old text could be kept: nothing written
};
// A failed write leaves the old file whole, unless it had to be written in place.
std::optional<TWriteFailure> WriteScriptFile(const QString &Path, const TScriptLines &Lines,
                                             TCopyRule Rule = TCopyRule::Required);
// The question asked when a save could keep no copy of the old text.
QString NoCopyQuestion(const QString &Path);

// How the file at Path is now, to tell another program's changes.
TFileStamp ScriptFileStamp(const QString &Path);

// Any other file the editor makes (an exported picture), written as safely as a script.
std::optional<QString> WriteWholeFile(const QString &Path, std::string_view Bytes);

// The copy of the text from before a save of Path that was cut off, when one remains.
std::optional<QString> InterruptedSaveCopy(const QString &Path);
// The question the editor asks before it opens Path beside such a copy.
QString InterruptedSaveQuestion(const QString &Path, const QString &Copy);
