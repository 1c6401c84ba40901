// The main window's caption for a script's file name.
#pragma once

#include <QString>

// Names over 25 bytes are shortened to the head and tail of their folder part.
QString ScriptCaption(const QString &FileName);
