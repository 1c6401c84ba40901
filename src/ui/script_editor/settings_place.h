#pragma once
// What differs between the systems in where the editor keeps its settings.

#include <QString>

// Whether a settings file may be kept in the program's own folder.
bool CanKeepSettingsIn(const QString &Dir);

// The user's own folder for the settings, used when the program's folder is not usable.
QString UserSettingsDir();
