#include "ui/widgets/screen_room.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <climits>
#include <functional>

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

// Until the window system has shown a window, Qt knows nothing of its frame: a size cut to the
// room is too tall by the title bar, and a move of a window already made puts its client area
// where the frame was meant to stand, the title bar above the top of the screen. Once the window
// is shown, with its frame, the placing is done again.
class TAgainWhenShown : public QObject {
public:
  TAgainWhenShown(QWidget *Window, std::function<void()> Again)
      : QObject(Window), Window(Window), Again(std::move(Again)) {
    setObjectName(cName);
    if (QWindow *Handle = Window->windowHandle())
      Handle->installEventFilter(this);
    else
      Window->installEventFilter(this);
  }
  void SetAgain(std::function<void()> Then) { Again = std::move(Then); }
  // Found by its name: a class of this file alone has no meta-object to be found by.
  static constexpr const char *cName = "AgainWhenShown";

protected:
  bool eventFilter(QObject *Watched, QEvent *E) override {
    if (Watched == Window) {
      if (E->type() == QEvent::Show && Window->windowHandle()) {
        Window->removeEventFilter(this);
        Window->windowHandle()->installEventFilter(this);
      }
    } else if (E->type() == QEvent::Expose && static_cast<QWindow *>(Watched)->isExposed()) {
      Watched->removeEventFilter(this);
      deleteLater();
      Again();
    }
    return false;
  }

private:
  QWidget *Window;
  std::function<void()> Again;
};

// A placing beside another window, which keeps to the screen too, takes the place of a keeping
// asked for before it.
void AgainWhenShown(QWidget *Window, std::function<void()> Again, bool Beside) {
  const QWindow *Handle = Window->windowHandle();
  if (Handle && Handle->isExposed()) return;
  auto *Pending = static_cast<TAgainWhenShown *>(
      Window->findChild<QObject *>(TAgainWhenShown::cName, Qt::FindDirectChildrenOnly));
  if (!Pending)
    new TAgainWhenShown(Window, std::move(Again));
  else if (Beside)
    Pending->SetAgain(std::move(Again));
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
  AgainWhenShown(
      Window, [Window] { KeepOnScreen(Window); }, false);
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
  AgainWhenShown(
      Window,
      [Window, Anchor = QPointer<const QWidget>(Anchor), First] {
        if (Anchor) PlaceBeside(Window, Anchor, First);
      },
      true);
  const QRect A = Anchor->frameGeometry();
  const QRect Room = RoomFor(Anchor);
  const QSize Extra = FrameExtra(Window);
  // Each side's free part of the room, and the place the window takes there at its full size.
  struct TPlace {
    QRect Free;
    QPoint At;
  };
  const QSize Whole = Window->size() + Extra;
  const TPlace Right{QRect(QPoint(A.right() + 1, Room.top()), Room.bottomRight()),
                     {A.right() + 1, A.top()}};
  const TPlace Below{QRect(QPoint(Room.left(), A.bottom() + 1), Room.bottomRight()),
                     {A.left(), A.bottom() + 1}};
  const TPlace Left{QRect(Room.topLeft(), QPoint(A.left() - 1, Room.bottom())),
                    {A.left() - Whole.width(), A.top()}};
  const TPlace Above{QRect(Room.topLeft(), QPoint(Room.right(), A.top() - 1)),
                     {A.left(), A.top() - Whole.height()}};
  // A window that prefers to stand below tries above next: such a window is a wide one.
  const bool R = First == TSide::Right;
  const TPlace Places[] = {R ? Right : Below, R ? Below : Above, R ? Left : Right,
                           R ? Above : Left};
  // Whole on the first side with the room, else made smaller, down to its minimum, on the side
  // where it keeps the most of its size.
  const TPlace *Best = nullptr;
  QSize BestSize;
  for (const TPlace &P : Places) {
    const QSize Size = Whole.boundedTo(P.Free.size());
    if (Size == Whole) {
      Best = &P;
      BestSize = Size;
      break;
    }
    const QSize Least = Window->minimumSize() + Extra;
    if (Size.width() < Least.width() || Size.height() < Least.height()) continue;
    if (!Best || Size.width() * Size.height() > BestSize.width() * BestSize.height()) {
      Best = &P;
      BestSize = Size;
    }
  }
  if (Best) {
    const QRect &F = Best->Free;
    Window->resize(BestSize - Extra);
    Window->move(std::clamp(Best->At.x(), F.left(), F.right() + 1 - BestSize.width()),
                 std::clamp(Best->At.y(), F.top(), F.bottom() + 1 - BestSize.height()));
    return;
  }
  Window->move(Places[0].At);
  KeepOnScreen(Window);
}

void BringToFront(QWidget *Window) {
  Window->setWindowState(Window->windowState() & ~Qt::WindowMinimized);
  Window->show();
  Window->raise();
  Window->activateWindow();
}
