// Keeping windows wholly on a screen, whatever its size and scale.
#pragma once

#include <QRect>

class QWidget;

// The available area of the screen under the window's middle; when it stands on no screen, of
// the screen nearest to it.
QRect RoomFor(const QWidget *Window);
// Cuts the window's size to the room, then moves it, frame and all, wholly into the room.
void KeepOnScreen(QWidget *Window);
enum class TSide { Right, Below };
// Puts Window on the First side of Anchor, then tries below, left and above (from the right) or
// above, right and left (from below): the first side where it fits whole. Where none has the
// room, on the side where it keeps the most of its size, made smaller but not below its
// minimum; where no side has even that, as near the first as the screen allows.
void PlaceBeside(QWidget *Window, const QWidget *Anchor, TSide First = TSide::Right);
// Shows the window, unminimised, above the others and active.
void BringToFront(QWidget *Window);
