/*
 * Draws recorded frames as a strip, one column of ZoomPx pixels per frame and one row per LED,
 * above a band with script line numbers. Changed starts a timer whose Refresh works out which
 * columns need painting; paintEvent settles the view with Place, records in Shown what it is about
 * to draw, and paints strip, band, watch marks and marker in that order. RightEnd, the frame just
 * past the right edge, fixes the scroll position, and Following tells whether new frames may move
 * it. Columns are kept in Ring, where CacheFrom and CacheTo bound the valid ones.
 */
#include "ui/dbgview/timeline_view.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QWheelEvent>
#include <algorithm>
#include <mutex>

namespace {

// Must stay in rising order: NextZoom looks up an unlisted zoom by binary search.
const int cZooms[] = {1, 2, 3, 4, 6, 8, 12, 16, 20, TTimelineView::cMaxZoom};
const QColor cGone(0x80, 0x80, 0x80);
const QColor cBreakpoint(0xD0, 0x20, 0x20);
// Frames not run yet are hatched, so a black frame stays told apart from no frame at all.
const QColor cNotRun(0x30, 0x30, 0x30), cNotRunHatch(0x60, 0x60, 0x60);
// Repaints while frames stream in come at most this often, whatever the tick rate.
constexpr int cRepaintMs = 30;

QRgb ToRgb(TColor C) {
  return qRgb(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF);
}

int BandHeight(const QWidget &W) {
  return W.fontMetrics().height() + 2;
}

// The strip as a screen reader sees it: a named picture whose value is where the debugger stands.
class TTimelineAccess : public QAccessibleWidget {
public:
  explicit TTimelineAccess(TTimelineView *View)
      : QAccessibleWidget(View, QAccessible::Graphic, "Timeline") {}
  // The position is worked out at each request; other texts, the name among them, come from the
  // base class.
  QString text(QAccessible::Text T) const override {
    if (T == QAccessible::Value || T == QAccessible::Description)
      return static_cast<const TTimelineView *>(widget())->Where();
    return QAccessibleWidget::text(T);
  }
};

QAccessibleInterface *TimelineFactory(const QString &Class, QObject *Object) {
  if (Class != QLatin1String("TTimelineView")) return nullptr;
  return new TTimelineAccess(static_cast<TTimelineView *>(Object));
}

} // namespace

TTimelineView::TTimelineView(const ITimelineFrames &Frames, QWidget *Parent)
    : QWidget(Parent), Frames(Frames) {
  static std::once_flag Factory;
  std::call_once(Factory, [] { QAccessible::installFactory(TimelineFactory); });
  setFocusPolicy(Qt::StrongFocus);
  setMinimumSize(160, 32 + BandHeight(*this));
  // Qt no longer clears the background, so strip and band together have to cover the whole widget.
  setAttribute(Qt::WA_OpaquePaintEvent);
  Repaint.setSingleShot(true);
  Repaint.setInterval(cRepaintMs);
  connect(&Repaint, &QTimer::timeout, this, &TTimelineView::Refresh);
}

// Appended frames and a moved marker repaint only their own columns.
void TTimelineView::Refresh() {
  emit Refreshing();
  // Taken before Place, which may scroll. If the start differs afterwards, all columns have
  // shifted and a partial repaint would leave old ones behind.
  const uint64_t From = FirstShown();
  Place();
  const uint64_t Count = Frames.FrameCount(), Marker = Frames.MarkerFrames();
  if (Ring.isNull() || FirstShown() != From || Count < Shown.Count ||
      Frames.FirstFrame() != Shown.First)
    return update();
  auto X = [&](uint64_t I) { return int(I - From) * ZoomPx; };
  QRegion Dirty;
  // The extra two pixels on each side cover a marker astride the edge. At zoom 4 from frame 0,
  // going from 10 to 12 frames repaints 12 pixels from x 38.
  if (Count > Shown.Count)
    Dirty += QRect(X(Shown.Count) - 2, 0, X(Count) - X(Shown.Count) + 4, height());
  if (Marker != Shown.Marker) {
    Dirty += QRect(X(Shown.Marker) - 3, 0, 6, height());
    Dirty += QRect(X(Marker) - 3, 0, 6, height());
  }
  if (!Dirty.isEmpty()) update(Dirty);
}

void TTimelineView::Changed() {
  // A running timer is not restarted, so a steady stream of calls cannot put the repaint off.
  if (!Repaint.isActive()) Repaint.start();
}

void TTimelineView::Reset() {
  CacheFrom = CacheTo = 0;
  // Zero is only a start: Place raises it to at least one full window before painting.
  RightEnd = 0;
  Following = true;
  LastChosen = -1;
  update();
}

void TTimelineView::SetZoom(int Px) {
  Px = std::clamp(Px, 1, cMaxZoom);
  if (Px == ZoomPx) return;
  ZoomPx = Px;
  // The size test in paintEvent would not catch each zoom change: at width 165, zooms 2 and 3 both
  // need a ring 168 pixels wide.
  Ring = QImage();
  // The marker stays in view, in the middle.
  const uint64_t Cols = uint64_t(Columns());
  // With 100 columns and the marker at 500 this is 550, so frames 450 to 549 are shown.
  RightEnd = std::max(Cols, Frames.MarkerFrames() + Cols / 2);
  Following = RightEnd >= Frames.FrameCount();
  update();
}

QRect TTimelineView::StripRect() const {
  return {0, 0, width(), 32 * LedHeight()};
}

int TTimelineView::LedHeight() const {
  // Rounded down, the rest going to the band: a height of 120 with a band of 18 gives 3 pixels per
  // LED and leaves 24 for the band.
  return std::max(1, (height() - BandHeight(*this)) / cTotalPix);
}

int TTimelineView::Columns() const {
  // Rounded up to count a column cut by the right edge: 165 pixels at zoom 2 make 83.
  return (width() + ZoomPx - 1) / ZoomPx;
}

uint64_t TTimelineView::FirstShown() const {
  const uint64_t Cols = uint64_t(Columns());
  return RightEnd > Cols ? RightEnd - Cols : 0;
}

void TTimelineView::ScrollTo(uint64_t First) {
  const uint64_t Count = Frames.FrameCount(), Cols = uint64_t(Columns());
  // Lets the view run at most half a window past the newest frame.
  RightEnd = std::clamp(First + Cols, Cols, std::max(Cols, Count + Cols / 2));
  Following = RightEnd >= Count;
  update();
}

QString TTimelineView::Where() const {
  const uint64_t Count = Frames.FrameCount(), M = Frames.MarkerFrames();
  if (Count == 0) return "No frames";
  if (M == 0) return QString("Before frame 1 of %1").arg(Count);
  // The marker counts frames already passed, so the frame it stands after has index M - 1.
  return QString("Frame %1 of %2, line %3").arg(M).arg(Count).arg(Frames.Line(M - 1));
}

void TTimelineView::DrawColumn(uint64_t I) {
  const TFrame F = Frames.Frame(I);
  // A frame's slot is its index modulo the slots: with 84 slots at zoom 2, frame 100 goes to slot
  // 16, x 32.
  const int X = int(I % uint64_t(Ring.width() / ZoomPx)) * ZoomPx;
  const int H = LedHeight();
  for (int L = 0; L < cTotalPix; L++) {
    const QRgb C = ToRgb(F[size_t(L)]);
    for (int Y = L * H; Y < (L + 1) * H; Y++)
      std::fill_n(reinterpret_cast<QRgb *>(Ring.scanLine(Y)) + X, ZoomPx, C);
  }
}

// Makes From up to To valid in Ring, drawing only what is missing. The cached range stays unbroken
// and no longer than the slots; To - From must not exceed them either.
void TTimelineView::Cache(uint64_t From, uint64_t To) {
  const uint64_t Slots = uint64_t(Ring.width() / ZoomPx);
  // A range apart from the cached one starts afresh, as growing towards it would draw all frames
  // between.
  if (To <= CacheFrom || From >= CacheTo) CacheFrom = CacheTo = From;
  while (CacheTo < To) {
    DrawColumn(CacheTo++);
    // The column just drawn took the slot of the oldest one, which is therefore given up. Going
    // backwards below, it is the newest.
    if (CacheTo - CacheFrom > Slots) CacheFrom++;
  }
  while (CacheFrom > From) {
    DrawColumn(--CacheFrom);
    if (CacheTo - CacheFrom > Slots) CacheTo--;
  }
}

void TTimelineView::PaintStrip(QPainter &P, uint64_t From) {
  const QRect Strip = StripRect();
  const uint64_t End = std::min(From + uint64_t(Columns()), Frames.FrameCount());
  const int Run = int(End > From ? End - From : 0) * ZoomPx;
  P.fillRect(Strip.adjusted(Run, 0, 0, 0), QBrush(cNotRun));
  P.fillRect(Strip.adjusted(Run, 0, 0, 0), QBrush(cNotRunHatch, Qt::BDiagPattern));
  // The first frame still held, brought into the shown range. Columns before it are greyed and
  // never asked for.
  const uint64_t Held = std::clamp(Frames.FirstFrame(), From, std::max(From, End));
  auto X = [&](uint64_t I) { return int(I - From) * ZoomPx; };
  if (Held > From) P.fillRect(QRect(0, 0, X(Held), Strip.height()), cGone);
  if (Held >= End) return;
  Cache(Held, End);
  const uint64_t Slots = uint64_t(Ring.width() / ZoomPx);
  for (uint64_t I = Held; I < End;) {
    // The ring wraps, so the copy may take two pieces: with 84 slots, frames 80 to 162 are 4
    // columns from slot 80 and then 79 from slot 0.
    const uint64_t Slot = I % Slots, Run = std::min(End - I, Slots - Slot);
    P.drawImage(QPoint(X(I), 0), Ring,
                QRect(int(Slot) * ZoomPx, 0, int(Run) * ZoomPx, Strip.height()));
    I += Run;
  }
}

// A tick at each change of line, and the line number of the first change in each
// cell of LabelCell pixels: the same labels whatever part of the band is repainted. A label
// stays inside its cell, so labels of neighbouring cells never run together.
void TTimelineView::PaintBand(QPainter &P, uint64_t From, const QRect &Dirty) {
  const int cLabelCell = std::max(48, fontMetrics().horizontalAdvance("99999") + 8);
  const QRect Band(0, StripRect().bottom() + 1, width(), height() - StripRect().height());
  P.fillRect(Band.intersected(Dirty), palette().color(QPalette::Window));
  const uint64_t End = std::min(From + uint64_t(Dirty.right() / ZoomPx + 1), Frames.FrameCount());
  const uint64_t Held = std::clamp(Frames.FirstFrame(), From, std::max(From, End));
  if (Held > From) P.fillRect(QRect(0, Band.top(), int(Held - From) * ZoomPx, 3), cGone);
  const int FirstCell = Dirty.left() / cLabelCell * cLabelCell;
  // Starts at the label cell the dirty area begins in, so a label to the left of that area still
  // claims its cell.
  uint64_t I = std::max(Held, From + uint64_t(FirstCell / ZoomPx));
  // Knowing the line before the first frame keeps a partial repaint from drawing a tick where no
  // line changed.
  int Line = I > Held ? Frames.Line(I - 1) : -1, Labelled = -1;
  P.setPen(palette().color(QPalette::WindowText));
  for (; I < End; I++) {
    const int X = int(I - From) * ZoomPx, L = Frames.Line(I);
    if (Frames.IsBreakpoint(L))
      P.fillRect(QRect(X, Band.top(), ZoomPx, Band.height()), cBreakpoint);
    if (L == Line) continue;
    Line = L;
    P.drawLine(X, Band.top(), X, Band.top() + 2);
    if (X / cLabelCell == Labelled) continue;
    Labelled = X / cLabelCell;
    const QString Text = QString::number(L);
    const int Room = (Labelled + 1) * cLabelCell - 4 - fontMetrics().horizontalAdvance(Text);
    // In a cell from 0 to 48, a text 20 wide for a change at x 40 would start at 42; Room is 24,
    // so it starts there and ends 4 pixels short of the cell's end.
    const int TextX = std::max(Labelled * cLabelCell, std::min(X + 2, Room));
    P.drawText(QPoint(TextX, Band.bottom() - fontMetrics().descent()), Text);
  }
}

// A bright line after the frame the LED row shows, over strip and band.
void TTimelineView::PaintMarker(QPainter &P, uint64_t From) {
  const uint64_t M = Frames.MarkerFrames();
  if (M < From || M > From + uint64_t(Columns())) return;
  const int X = int(M - From) * ZoomPx;
  P.fillRect(QRect(X - 2, 0, 4, height()), Qt::black);
  P.fillRect(QRect(X - 1, 0, 2, height()), Qt::white);
}

// An orange wedge at the top of the strip where a watch fired.
void TTimelineView::PaintWatchMarks(QPainter &P, uint64_t From) {
  const std::vector<uint64_t> &Marks = Frames.WatchMarks();
  const uint64_t To = From + uint64_t(Columns());
  P.setPen(Qt::NoPen);
  P.setBrush(QColor(255, 140, 0));
  // The binary search needs the marks in ascending order.
  for (auto It = std::lower_bound(Marks.begin(), Marks.end(), From); It != Marks.end() && *It <= To;
       ++It) {
    const int X = int(*It - From) * ZoomPx;
    const QPoint Wedge[] = {{X - 5, 0}, {X + 5, 0}, {X, 8}};
    P.drawPolygon(Wedge, 3);
  }
}

// Following the newest frame, the strip moves on by half its width when the
// frames reach its right edge: in between, new frames repaint only their columns.
void TTimelineView::Place() {
  const uint64_t M = Frames.MarkerFrames(), Count = Frames.FrameCount();
  const uint64_t Cols = uint64_t(Columns());
  RightEnd = std::clamp(RightEnd, Cols, std::max(Cols, Count + Cols / 2));
  // With 100 columns, frame 101 moves RightEnd from 100 to 151 and the view to frame 51.
  if (Following && Count > RightEnd) RightEnd = Count + Cols / 2;
  // The view is pulled to the marker only when that has moved, so scrolling away from a resting
  // marker is not undone.
  if (M == LastMarker) return;
  LastMarker = M;
  const uint64_t From = FirstShown();
  if (M >= From && M <= From + Cols) return;
  RightEnd = std::max(Cols, M + Cols / 2);
  Following = RightEnd >= Count;
}

void TTimelineView::paintEvent(QPaintEvent *E) {
  // One slot more than the columns shown, so a full window always fits.
  const QSize RingSize((Columns() + 1) * ZoomPx, StripRect().height());
  if (Ring.size() != RingSize) {
    Ring = QImage(RingSize, QImage::Format_RGB32);
    CacheFrom = CacheTo = 0;
  }
  // Fewer frames than cached means the history was cut back, and its columns may now stand for
  // other frames.
  if (CacheTo > Frames.FrameCount()) CacheFrom = CacheTo = 0;
  Place();
  const uint64_t WasCount = Shown.Count, WasMarker = Shown.Marker;
  Shown = {Frames.FrameCount(), Frames.FirstFrame(), Frames.MarkerFrames()};
  if ((Shown.Count != WasCount || Shown.Marker != WasMarker) && QAccessible::isActive()) {
    QAccessibleValueChangeEvent Moved(this, Where());
    QAccessible::updateAccessibility(&Moved);
  }
  emit Scrolled(FirstShown(), Shown.Count);
  QPainter P(this);
  const uint64_t From = FirstShown();
  PaintStrip(P, From);
  PaintBand(P, From, E->rect());
  PaintWatchMarks(P, From);
  PaintMarker(P, From);
}

void TTimelineView::ChooseAt(int X) {
  const uint64_t Count = Frames.FrameCount();
  if (Count == 0) return;
  // A click beyond the newest frame chooses the newest.
  const uint64_t I = std::min(FirstShown() + uint64_t(std::max(0, X) / ZoomPx), Count - 1);
  // Dragging within one column reports its frame once; frames no longer held are not reported.
  if (I < Frames.FirstFrame() || int64_t(I) == LastChosen) return;
  LastChosen = int64_t(I);
  emit FrameChosen(I);
}

void TTimelineView::mousePressEvent(QMouseEvent *E) {
  if (E->button() != Qt::LeftButton) return;
  // Forgotten at each press, so clicking the same frame again reports it again.
  LastChosen = -1;
  ChooseAt(E->position().toPoint().x());
}

void TTimelineView::mouseMoveEvent(QMouseEvent *E) {
  if (E->buttons() & Qt::LeftButton) ChooseAt(E->position().toPoint().x());
}

static int NextZoom(int Z, int Direction) {
  const int *At = std::find(std::begin(cZooms), std::end(cZooms), Z);
  if (At == std::end(cZooms)) At = std::lower_bound(std::begin(cZooms), std::end(cZooms), Z);
  const std::ptrdiff_t I =
      std::clamp<std::ptrdiff_t>(At - std::begin(cZooms) + Direction, 0, std::size(cZooms) - 1);
  return cZooms[I];
}

void TTimelineView::wheelEvent(QWheelEvent *E) {
  const int Notches = E->angleDelta().y() / 120;
  if (Notches == 0) return;
  if (E->modifiers() & Qt::ControlModifier) return SetZoom(NextZoom(ZoomPx, Notches > 0 ? 1 : -1));
  // Turning the wheel away moves back in time.
  const int64_t By = int64_t(-Notches) * std::max(1, Columns() / 8);
  const uint64_t Count = Frames.FrameCount(), Cols = uint64_t(Columns());
  // Signed, so that scrolling back past the start goes below zero and is clamped instead of
  // wrapping round.
  RightEnd = uint64_t(std::clamp<int64_t>(int64_t(RightEnd) + By, int64_t(Cols),
                                          int64_t(std::max(Cols, Count + Cols / 2))));
  Following = RightEnd >= Count;
  update();
}

// Apart from zooming, the keys only emit signals; the marker drawn moves once Frames reports
// another position.
void TTimelineView::keyPressEvent(QKeyEvent *E) {
  switch (E->key()) {
  case Qt::Key_Left:
    if (E->modifiers() & Qt::ControlModifier)
      emit MarkChosen(false);
    else
      emit StepChosen(-1);
    break;
  case Qt::Key_Right:
    if (E->modifiers() & Qt::ControlModifier)
      emit MarkChosen(true);
    else
      emit StepChosen(1);
    break;
  case Qt::Key_Home: emit EndChosen(false); break;
  case Qt::Key_End: emit EndChosen(true); break;
  case Qt::Key_Plus:
  case Qt::Key_Equal: SetZoom(NextZoom(ZoomPx, 1)); break;
  case Qt::Key_Minus: SetZoom(NextZoom(ZoomPx, -1)); break;
  default: QWidget::keyPressEvent(E);
  }
}

void TTimelineView::resizeEvent(QResizeEvent *E) {
  QWidget::resizeEvent(E);
  // The slot count depends on the width, so the next paint makes a new ring and empties the cache.
  Ring = QImage();
}
