#include "ui/dbgview/dbg_form.h"

#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <mutex>

#include "ui/widgets/led.h"
#include "ui/widgets/string_grid.h"
#include "ui/widgets/window_role.h"

static const char *const cLedHint = "LED-strip simulator";

void DecRect(QRect &ARect) {
  ARect.adjust(1, 1, -1, -1);
}

static QString Hex(int32_t V, int Width) {
  return QString::number(V, 16).toUpper().rightJustified(Width, u'0');
}

static QColor ToQColor(TColor C) {
  return QColor(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF);
}

static QFont Bold(QFont F) {
  F.setBold(true);
  return F;
}

static QLabel *CaptionPanel(QWidget *Parent, const QString &Caption, QRect Geometry) {
  auto *Panel = new QLabel(Caption, Parent);
  Panel->setGeometry(Geometry);
  Panel->setAlignment(Qt::AlignCenter);
  Panel->setFont(Bold(Panel->font()));
  return Panel;
}

static QLabel *Label(QWidget *Parent, const QString &Caption, QPoint At) {
  auto *L = new QLabel(Caption, Parent);
  L->setFont(Bold(L->font()));
  L->adjustSize();
  L->move(At);
  return L;
}

static QLabel *ValueLabel(QWidget *Parent, const QString &Caption, QPoint At, const char *Hint) {
  auto *L = new QLabel(Caption, Parent);
  L->setGeometry(QRect(At, QSize(82, 15)));
  L->setAlignment(Qt::AlignCenter);
  L->setStatusTip(Hint);
  L->setAccessibleDescription(Hint);
  return L;
}

namespace {

// The paint registers' frame. A screen reader takes a plain frame for a border; this one is a
// group, whose name is read with the values in it.
class TRegisterGroup : public QFrame {
  Q_OBJECT
public:
  using QFrame::QFrame;
};

QAccessibleInterface *GroupFactory(const QString &Class, QObject *Object) {
  if (Class != QLatin1String("TRegisterGroup")) return nullptr;
  return new QAccessibleWidget(static_cast<QWidget *>(Object), QAccessible::Grouping);
}

} // namespace

static TStringGrid *Grid(QWidget *Parent, QRect Geometry, int Cols, int Rows, int FixedCols,
                         const char *Hint) {
  auto *G = new TStringGrid(Parent);
  G->setGeometry(Geometry);
  G->SetColCount(Cols);
  G->SetRowCount(Rows);
  G->SetFixedCols(FixedCols);
  G->SetFixedRows(1);
  G->SetDefaultColWidth(24);
  G->SetDefaultRowHeight(24);
  G->setStatusTip(Hint);
  return G;
}

static TLed *MakeLed(QWidget *Parent, int Tag, QPoint At) {
  auto *Led = new TLed(Parent);
  Led->move(At);
  Led->SetTag(Tag);
  Led->setStatusTip(cLedHint);
  return Led;
}

TDbgForm::TDbgForm(const TScriptMachine &Script, QWidget *Parent)
    : QWidget(Parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), Script(Script) {
  static std::once_flag Role;
  std::call_once(Role, [] { ReadAsWindow("TDbgForm"); });
  setWindowTitle("Watch window");
  move(85, 85);
  // The designed size is the most it takes. A smaller screen, or a larger scale, gets a smaller
  // window whose scroll bars reach the rest.
  auto *Body = new QWidget;
  Body->setFixedSize(831, 261);
  auto *Scroller = new QScrollArea(this);
  Scroller->setFrameShape(QFrame::NoFrame);
  Scroller->setWidget(Body);
  auto *Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->addWidget(Scroller);
  setMaximumSize(Body->size());
  setMinimumSize(160, 80);
  resize(Body->size());
  // Entering debug mode shows it; the keyboard stays with the editor.
  setAttribute(Qt::WA_ShowWithoutActivating);

  Panel1 = CaptionPanel(Body, "Pixels", {0, 0, 831, 16});
  Pix = Grid(Body, {0, 16, 831, 97}, 33, 4, 1, "Internal state of pixels");
  Panel2 = CaptionPanel(Body, "Variables", {0, 113, 831, 16});
  Vars = Grid(Body, {0, 136, 384, 49}, 16, 2, 0, "Internal value of script variables");

  // Before the frame is made: a screen reader's first question about it settles its role.
  static std::once_flag Factory;
  std::call_once(Factory, [] { QAccessible::installFactory(GroupFactory); });
  Panel4 = new TRegisterGroup(Body);
  Panel4->setGeometry(408, 135, 423, 50);
  Panel4->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel4->setBackgroundRole(QPalette::Base);
  Panel4->setAutoFillBackground(true);
  Panel4->setAccessibleName("Paint registers");
  Label1 = Label(Panel4, "Bright", {32, 8});
  Label2 = Label(Panel4, "Fade", {192, 8});
  Label3 = Label(Panel4, "Color", {352, 8});
  ValBright = ValueLabel(Panel4, "00", {8, 31}, "Current paint bright value");
  ValFade = ValueLabel(Panel4, "00", {168, 31}, "Current paint fade value");
  ValColor = ValueLabel(Panel4, "000000", {328, 31}, "Current paint color value");

  Panel5 = CaptionPanel(Body, "\"Real\" pixels", {0, 205, 831, 16});
  LedPanel = new QFrame(Body);
  LedPanel->setGeometry(0, 221, 831, 40);
  QPalette Black = LedPanel->palette();
  Black.setColor(QPalette::Window, Qt::black);
  LedPanel->setPalette(Black);
  LedPanel->setAutoFillBackground(true);
  LedPanel->setStatusTip(cLedHint);
  Led0 = MakeLed(LedPanel, 0, {0, 8});

  Pix->SetOnDrawCell([this](int C, int R, QRect Rect, QPainter &P) { PixDrawCell(C, R, Rect, P); });
  Vars->SetOnDrawCell(
      [this](int C, int R, QRect Rect, QPainter &P) { VarsDrawCell(C, R, Rect, P); });
  FormCreate();
}

void TDbgForm::FormCreate() {
  Pix->SetColWidth(0, Pix->width() - (Pix->ColCount() - 1) * Pix->DefaultColWidth());
  for (int I = 1; I <= cTotalPix; I++)
    Pix->SetCells(I, 0, Hex(I - 1, 2));
  Pix->SetCells(0, 1, "Bright");
  Pix->SetCells(0, 2, "Fade");
  Pix->SetCells(0, 3, "Color");
  for (int I = 0; I < cTotalVar; I++)
    Vars->SetCells(I, 0, "V" + Hex(I, 1));
  for (int I = 1; I < cTotalPix; I++)
    MakeLed(LedPanel, I, {(Led0->width() + 1) * I, Led0->y()});
}

// The 256 byte texts are rendered once per font: a pixmap is far cheaper than text.
void TDbgForm::DrawByte(QPainter &P, const QRect &R, int32_t V, const QWidget &Grid) {
  const QFont &Font = Grid.font();
  if (TextSize.isEmpty() || (!Font.isCopyOf(TextFont) && Font != TextFont)) {
    TextFont = Font;
    const QFontMetrics M(TextFont);
    TextSize = {M.horizontalAdvance("00"), M.height()};
    Digits.fill(QPixmap());
  }
  const QPoint At(R.left() + (R.width() - TextSize.width()) / 2,
                  R.top() + (R.height() - TextSize.height()) / 2);
  if (V < 0 || V > 255) {
    P.setPen(Grid.palette().color(QPalette::Text));
    P.drawText(QRect(At, TextSize), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, Hex(V, 2));
    return;
  }
  QPixmap &Pm = Digits[V];
  if (Pm.isNull()) {
    const QString Text = Hex(V, 2);
    const QSize Size = QFontMetrics(TextFont).boundingRect(Text).size().expandedTo(TextSize);
    const qreal Dpr = Grid.devicePixelRatioF();
    Pm = QPixmap(Size * Dpr);
    Pm.setDevicePixelRatio(Dpr);
    Pm.fill(Qt::transparent);
    QPainter Q(&Pm);
    Q.setFont(TextFont);
    Q.setPen(Grid.palette().color(QPalette::Text));
    Q.drawText(QRect(QPoint(), Size), Qt::AlignLeft | Qt::AlignTop, Text);
  }
  P.drawPixmap(At, Pm);
}

// A disc of the pen colour under a disc one pixel smaller: an outline without stroking.
// Ellipses are slow to fill, so each disc is drawn once into a pixmap kept for its colours.
void TDbgForm::DrawDisc(QPainter &P, const QRect &R, QColor Fill) {
  constexpr qsizetype cMaxDiscs = 512; // random colours would grow the cache without end
  const QColor Outline = P.pen().color();
  const qreal Dpr = P.device()->devicePixelRatioF();
  if (DiscSize != R.size() || DiscOutline != Outline || Discs.size() >= cMaxDiscs) {
    Discs.clear();
    DiscSize = R.size();
    DiscOutline = Outline;
  }
  QPixmap &Pm = Discs[Fill.rgb()];
  if (Pm.isNull()) {
    Pm = QPixmap(R.size() * Dpr);
    Pm.setDevicePixelRatio(Dpr);
    Pm.fill(Qt::transparent);
    QPainter Q(&Pm);
    const QRect Box(QPoint(), R.size());
    Q.setPen(Qt::NoPen);
    Q.setBrush(Outline);
    Q.drawEllipse(Box);
    Q.setBrush(Fill);
    Q.drawEllipse(Box.adjusted(1, 1, -1, -1));
  }
  P.drawPixmap(R.topLeft(), Pm);
}

void TDbgForm::PixDrawCell(int ACol, int ARow, QRect ARect, QPainter &P) {
  if (ACol == 0 || ARow == 0) return;
  DecRect(ARect);
  const TPixel &Px = Script.Pixel[ACol - 1];
  switch (ARow) {
  case 3: DrawDisc(P, ARect, ToQColor(Px.Color)); break;
  case 2: DrawByte(P, ARect, Px.Fade, *Pix); break;
  case 1: DrawByte(P, ARect, Px.Bright, *Pix); break;
  }
}

void TDbgForm::VarsDrawCell(int ACol, int ARow, QRect ARect, QPainter &P) {
  if (ARow != 1) return;
  DecRect(ARect);
  DrawByte(P, ARect, Script.CurV[ACol], *Vars);
}

// Only the window system's close is refused; the application's own close at quit must pass.
void TDbgForm::closeEvent(QCloseEvent *Event) {
  if (Event->spontaneous()) Event->ignore();
}

void TDbgForm::setVisible(bool Visible) {
  if (Visible && isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
  QWidget::setVisible(Visible);
}

void TDbgForm::changeEvent(QEvent *Event) {
  QWidget::changeEvent(Event);
  if (Event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized))
    setWindowState(windowState() & ~Qt::WindowMaximized);
}

void TDbgForm::UpdateDbg() {
  InvalidateDbg();
  // A synchronous repaint flushes every pending update of the window, so the grids, the
  // labels and any changed LEDs reach the screen in one pass.
  Pix->Repaint();
}

void TDbgForm::InvalidateDbg() {
  ValBright->setText(Hex(Script.CurBright, 2));
  ValFade->setText(Hex(Script.CurFade, 2));
  ValColor->setText(QString::fromStdString(TScriptMachine::ColorToText(Script.CurColor)));
  Vars->update();
  Pix->update();
}

void TDbgForm::WaitDbg(const TFrame &Frame) {
  const QObjectList &Children = LedPanel->children();
  for (int I = 0; I < Children.size() && I < cTotalPix; I++) {
    auto *Led = qobject_cast<TLed *>(Children[I]);
    if (Led && Led->Tag() == I) Led->SetOffColor(ToQColor(Frame[I]));
  }
}

QString TDbgForm::ValueAt(QPoint Pos) const {
  const QWidget *W = childAt(Pos);
  if (!W) return {};
  if (const auto *Led = qobject_cast<const TLed *>(W)) return "LED" + QString::number(Led->Tag());
  if (W == ValBright || W == Label1) return "PB";
  if (W == ValFade || W == Label2) return "PF";
  if (W == ValColor || W == Label3) return "PC";
  for (const TStringGrid *G : {Pix, Vars}) {
    if (W != G && !G->isAncestorOf(W)) continue;
    const QPoint At = G->mapFrom(this, Pos);
    for (int C = G->FixedCols(); C < G->ColCount(); C++)
      for (int R = G->FixedRows(); R < G->RowCount(); R++) {
        if (!G->CellRect(C, R).contains(At)) continue;
        if (G == Vars) return "V" + Hex(C, 1);
        static const char *const cRows[] = {"Bright", "Fade", "Color"};
        return "P" + Hex(C - 1, 2) + "." + cRows[R - 1];
      }
  }
  return {};
}

// The mark is a frame over the place, so the grids and the LEDs paint as they always do.
void TDbgForm::SetMarked(const QString &Value) {
  if (Value == MarkedValue) return;
  MarkedValue = Value;
  if (!Mark) {
    Mark = new QFrame(this);
    Mark->setFrameStyle(QFrame::Box | QFrame::Plain);
    Mark->setLineWidth(2);
    QPalette Red = Mark->palette();
    Red.setColor(QPalette::WindowText, Qt::red);
    Mark->setPalette(Red);
    Mark->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  QList<QRect> Places;
  for (const TStringGrid *G : {Pix, Vars})
    for (int C = G->FixedCols(); C < G->ColCount(); C++)
      for (int R = G->FixedRows(); R < G->RowCount(); R++)
        Places.append(G->CellRect(C, R).translated(G->mapTo(this, QPoint())));
  for (const QLabel *L : {ValBright, ValFade, ValColor})
    Places.append(QRect(L->mapTo(this, QPoint()), L->size()));
  for (const QObject *O : LedPanel->children())
    if (const auto *Led = qobject_cast<const TLed *>(O))
      Places.append(QRect(Led->mapTo(this, QPoint()), Led->size()));
  for (const QRect &R : Places)
    if (!Value.isEmpty() && ValueAt(R.center()) == Value) {
      Mark->setGeometry(R.adjusted(-1, -1, 1, 1));
      Mark->raise();
      Mark->show();
      return;
    }
  Mark->hide();
}

void TDbgForm::contextMenuEvent(QContextMenuEvent *Event) {
  const QString Value = ValueAt(Event->pos());
  if (Value.isEmpty()) return QWidget::contextMenuEvent(Event);
  auto *Menu = new QMenu(this);
  Menu->setAttribute(Qt::WA_DeleteOnClose);
  Menu->addSection(Value);
  Menu->addAction("Stop when this &changes", this,
                  [this, Value] { emit WatchAsked(Value, false); });
  Menu->addAction("Stop when this &equals\u2026", this,
                  [this, Value] { emit WatchAsked(Value, true); });
  Menu->popup(Event->globalPos());
}

#include "dbg_form.moc"
