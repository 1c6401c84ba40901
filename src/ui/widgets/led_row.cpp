/*
 * Draws a strip of lamps by copying cached pictures, one for each colour in use, and presents each
 * lamp to screen readers as a child element. SetColors requests an update for the lamps that
 * changed, and paintEvent redraws those the region touches. The accessible classes hold no colours
 * or positions of their own but ask the row at each call, so they need no notice of a change.
 */
#include "ui/widgets/led_row.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>

namespace {

// Six hex digits without the alpha: pure red reads FF0000.
QString ColorText(QColor C) {
  return QString::asprintf("%02X%02X%02X", C.red(), C.green(), C.blue());
}

// One lamp as a screen reader sees it; it lives as long as the row's own interface.
class TLedAccessible : public QAccessibleInterface {
public:
  TLedAccessible(QAccessibleInterface *Row, int Index) : Row(Row), Index(Index) {}
  bool isValid() const override { return Row->isValid(); }
  QObject *object() const override { return nullptr; }
  QWindow *window() const override { return Row->window(); }
  QAccessibleInterface *parent() const override { return Row; }
  QAccessibleInterface *child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface *) const override { return -1; }
  QAccessibleInterface *childAt(int, int) const override { return nullptr; }
  QString text(QAccessible::Text T) const override {
    if (T != QAccessible::Name) return {};
    return QString("LED %1: %2").arg(Index).arg(ColorText(Leds().Color(Index)));
  }
  void setText(QAccessible::Text, const QString &) override {}
  QRect rect() const override {
    const QRect R = Leds().LedRect(Index);
    // LedRect counts from the row's corner, while accessibility clients expect screen coordinates.
    return {Leds().mapToGlobal(R.topLeft()), R.size()};
  }
  QAccessible::Role role() const override { return QAccessible::Graphic; }
  QAccessible::State state() const override {
    QAccessible::State S;
    S.readOnly = true;
    return S;
  }

private:
  // Usable only while the row widget exists, since object() is cast and followed without a test;
  // isValid passes on the row's own answer.
  const TLedRow &Leds() const { return *static_cast<const TLedRow *>(Row->object()); }
  QAccessibleInterface *Row;
  int Index;
};

class TLedRowAccessible : public QAccessibleWidget {
public:
  explicit TLedRowAccessible(TLedRow *Row) : QAccessibleWidget(Row, QAccessible::Grouping) {}
  // Registering handed the lamps to Qt's accessibility cache, so they are deleted through their
  // ids and not directly. They point back to this object and must not outlive it.
  ~TLedRowAccessible() override {
    for (QAccessible::Id Id : Ids)
      QAccessible::deleteAccessibleInterface(Id);
  }
  int childCount() const override { return Leds().Count(); }
  QAccessibleInterface *child(int I) const override {
    if (I < 0 || I >= childCount()) return nullptr;
    // The first request makes all the lamps at once, so that a lamp's number is also its place in
    // Ids. They have no QObject of their own, hence the registration by hand.
    if (Ids.empty()) {
      auto *Self = const_cast<TLedRowAccessible *>(this);
      for (int N = 0; N < childCount(); N++)
        Ids.push_back(QAccessible::registerAccessibleInterface(new TLedAccessible(Self, N)));
    }
    return QAccessible::accessibleInterface(Ids[size_t(I)]);
  }
  // Gives -1 for every child until child() has filled Ids.
  int indexOfChild(const QAccessibleInterface *Child) const override {
    for (int I = 0; I < int(Ids.size()); I++)
      if (QAccessible::accessibleInterface(Ids[size_t(I)]) == Child) return I;
    return -1;
  }
  QAccessibleInterface *childAt(int X, int Y) const override {
    // Between the lamps LedAt gives -1, which child() turns into null.
    return child(Leds().LedAt(Leds().mapFromGlobal(QPoint(X, Y))));
  }

private:
  const TLedRow &Leds() const { return *static_cast<const TLedRow *>(object()); }
  mutable std::vector<QAccessible::Id> Ids;
};

// Qt asks installed factories by class name; null leaves other classes to the rest. The exact name
// is what makes the cast below valid.
QAccessibleInterface *LedRowAccessible(const QString &Class, QObject *Object) {
  if (Class != QLatin1String("TLedRow")) return nullptr;
  return new TLedRowAccessible(static_cast<TLedRow *>(Object));
}

} // namespace

TLedRow::TLedRow(int Count, QRect First, int Pitch, QWidget *Parent)
    : QWidget(Parent), Colors(size_t(Count), QColor(Qt::black)), First(First), Pitch(Pitch) {
  // A function static, so the factory is installed once, with the first row, however many rows
  // follow.
  static const bool Installed = (QAccessible::installFactory(LedRowAccessible), true);
  Q_UNUSED(Installed);
  // The strip and its lamps cover every pixel.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

// One request for all lamps that changed: each request to the window system has its cost.
void TLedRow::SetColors(std::span<const QColor> New) {
  QRegion Changed;
  // The shorter list sets the end: surplus colours are ignored, and lamps without a new colour
  // keep theirs.
  for (size_t I = 0; I < New.size() && I < Colors.size(); I++)
    if (New[I] != Colors[I]) {
      Colors[I] = New[I];
      Changed += LedRect(int(I));
    }
  if (!Changed.isEmpty()) update(Changed);
}

int TLedRow::LedAt(QPoint At) const {
  for (int I = 0; I < Count(); I++)
    if (LedRect(I).contains(At)) return I;
  return -1;
}

// Each lamp is drawn once for its colour, pixel by pixel by the rule the pictures of a run
// use, in device pixels (on a screen of twice the density, twice the pixels and an outline
// of two), and then copied.
const QPixmap &TLedRow::Lamp(QColor C) {
  constexpr qsizetype cMaxLamps = 512; // random colours would grow the cache without end
  const qreal Dpr = devicePixelRatioF();
  // A change of pixel density makes the stored pictures and the disc's shape wrong in size, so
  // both are renewed together.
  if (Lamps.size() >= cMaxLamps || LampDpr != Dpr) {
    Lamps.clear();
    LampDpr = Dpr;
    const int Side = qRound(std::min(First.width(), First.height()) * Dpr);
    Disc = LedDisc(Side, std::max(1, qRound(Dpr)));
  }
  // A colour not seen before gets a null pixmap here, which is the sign to draw it. The key leaves
  // out the alpha.
  QPixmap &Pm = Lamps[C.rgb()];
  if (Pm.isNull()) {
    const int Side = qRound(std::min(First.width(), First.height()) * Dpr);
    QImage Image(Side, Side, QImage::Format_RGB32);
    // Indexed by the number of the disc part, so the order has to follow TDiscPart.
    const QRgb Colors[] = {QColor(Qt::black).rgb(), Outline.rgb(), C.rgb()};
    for (int Y = 0; Y < Side; Y++) {
      auto *Row = reinterpret_cast<QRgb *>(Image.scanLine(Y));
      for (int X = 0; X < Side; X++)
        Row[X] = Colors[int(Disc[size_t(Y) * size_t(Side) + size_t(X)])];
    }
    Pm = QPixmap::fromImage(Image);
    // At density 2 a lamp 20 units wide is an image of 40 pixels, and this makes it draw 20 units
    // wide again.
    Pm.setDevicePixelRatio(Dpr);
  }
  return Pm;
}

void TLedRow::paintEvent(QPaintEvent *E) {
  QPainter P(this);
  P.fillRect(E->rect(), Qt::black);
  for (int I = 0; I < Count(); I++) {
    const QRect R = LedRect(I);
    // Two distant lamps give a bounding rectangle that spans those between them; testing the
    // region itself skips these.
    if (E->region().intersects(R)) P.drawPixmap(R.topLeft(), Lamp(Colors[size_t(I)]));
  }
}
