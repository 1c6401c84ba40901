// The main window's toolbar and menu images, drawn in code.
#pragma once

#include <QIcon>
#include <QList>

constexpr int cImageSize = 24;
constexpr int cImageCount = 18;

// Index order: new, open, save, save as, debug off, debug, step, run to line,
// run, stop, fast run, LED strip, pause, colour, exit; then step back, run
// back, breakpoint.
QList<QIcon> ScriptImages();
