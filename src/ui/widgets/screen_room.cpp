#include "ui/widgets/screen_room.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <climits>

namespace {

// How far a point lies outside a rectangle, as the larger of the two axes' distances.
int DistanceTo(const QRect &R, QPoint P) {
  const int Dx = std::max({R.left() - P.x(), 0, P.x() - R.right()});
  const int Dy = std::max({R.top() - P.y(), 0, P.y() - R.bottom()});
  return std::max(Dx, Dy);
}

// The frame's extra size around the client area, as far as the window system has told it.
QSize FrameExtra(const QWidget *W) {
  return W->frameGeometry().size() - W->size();
}

} // namespace

QRect RoomFor(const QWidget *Window) {
  const QPoint Middle = Window->frameGeometry().center();
  const QScreen *Best = nullptr;
  int BestDistance = INT_MAX;
  for (const QScreen *S : QGuiApplication::screens()) {
    const int D = DistanceTo(S->geometry(), Middle);
    if (D < BestDistance) {
      Best = S;
      BestDistance = D;
    }
  }
  if (!Best) Best = QGuiApplication::primaryScreen();
  return Best ? Best->availableGeometry() : QRect();
}

void KeepOnScreen(QWidget *Window) {
  const QRect Room = RoomFor(Window);
  if (Room.isEmpty()) return;
  const QSize Extra = FrameExtra(Window);
  const QSize Size =
      Window->size().boundedTo(Room.size() - Extra).expandedTo(Window->minimumSize());
  if (Size != Window->size()) Window->resize(Size);
  const QSize Whole = Size + Extra;
  const QPoint At(
      std::clamp(Window->x(), Room.left(), std::max(Room.left(), Room.right() + 1 - Whole.width())),
      std::clamp(Window->y(), Room.top(),
                 std::max(Room.top(), Room.bottom() + 1 - Whole.height())));
  if (At != Window->pos()) Window->move(At);
}

void PlaceBeside(QWidget *Window, const QWidget *Anchor, TSide First) {
  const QRect A = Anchor->frameGeometry();
  const QRect Room = RoomFor(Anchor);
  const QSize Whole = Window->size() + FrameExtra(Window);
  const QPoint Right(A.right() + 1, A.top()), Below(A.left(), A.bottom() + 1);
  const bool R = First == TSide::Right;
  const QPoint Places[] = {R ? Right : Below,
                           R ? Below : Right,
                           {A.left() - Whole.width(), A.top()},
                           {A.left(), A.top() - Whole.height()}};
  for (QPoint P : Places)
    if (Room.contains(QRect(P, Whole))) {
      Window->move(P);
      return;
    }
  Window->move(Places[0]);
  KeepOnScreen(Window);
}

void BringToFront(QWidget *Window) {
  Window->setWindowState(Window->windowState() & ~Qt::WindowMinimized);
  Window->show();
  Window->raise();
  Window->activateWindow();
}
