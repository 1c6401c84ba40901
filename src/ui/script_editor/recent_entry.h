// How a recent file reads in the menu: short enough for a narrow window, the file name whole.
#pragma once

#include <QString>

constexpr int cRecentEntryChars = 50;

// Path itself when it has at most Max characters; else its middle gives way to "…", the
// start of the path and the file name staying (a name longer than Max stays whole).
QString RecentEntryText(const QString &Path, int Max = cRecentEntryChars);
