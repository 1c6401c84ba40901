// The main window's toolbar and menu images, drawn in code.
#pragma once

#include <QIcon>
#include <QList>

constexpr int cImageSize = 24;
constexpr int cImageCount = 15;

// Index order: new, open, save, save as, debug off, debug, step, run to line,
// run, stop, fast run, LED strip, pause, colour, exit.
QList<QIcon> ScriptImages();
