/*
 * Shows a script machine's pixels, variables, paint registers and LED row, reading the machine
 * through a reference whenever a cell is painted or its text is asked for. The constructor lays
 * the window out at its designed size, FormCreate writes the headers, and FitFont then measures
 * them and stretches the layout to the font. UpdateDbg and InvalidateDbg bring grids and registers
 * up to date, while WaitDbg feeds the LED row from a frame. ValueAt turns a place into a value's
 * name; the context menu and SetMarked both go through it, so names are put together in one
 * function.
 */
#include "ui/dbgview/dbg_form.h"

#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <mutex>

#include "ui/widgets/led_row.h"
#include "ui/widgets/string_grid.h"
#include "ui/widgets/window_role.h"

static const char *const cLedHint = "LED-strip simulator";
// The designed cell size, width of the window and height of a caption panel.
constexpr int cCell = 24, cWidth = 831, cCaption = 16;

void DecRect(QRect &ARect) {
  ARect.adjust(1, 1, -1, -1);
}

// Width is a minimum: 10 at width 2 gives "0A", but 256 keeps its three digits, "100".
static QString Hex(int32_t V, int Width) {
  return QString::number(V, 16).toUpper().rightJustified(Width, u'0');
}

// Red is in the low byte and blue in the third, so 0x0000FF becomes pure red.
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
  // Null for another class lets Qt go on to its other factories. The match needs Q_OBJECT on the
  // class, without which its meta-object would carry the name QFrame.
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
  G->SetOpaqueCells(true);
  G->setStatusTip(Hint);
  return G;
}

// FormCreate has to run before FitFont, which measures the header texts it writes. Script is kept
// by reference and must outlive the form.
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
  // Starting at the maximum size makes FitFont see the window as fully open and resize it along
  // with the body.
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
  // LED I at left 26 x I: LED 31 ends at the panel's right edge.
  LedPanel = new TLedRow(cTotalPix, {0, 8, 25, 25}, 26, Body);
  LedPanel->setGeometry(0, 221, 831, 40);
  LedPanel->setStatusTip(cLedHint);
  LedPanel->setAccessibleName(cLedHint);

  // The grids store header text only. Values are drawn and spelled out from Script at each
  // request, so nothing is copied into cells when the machine moves on.
  Pix->SetOnDrawCell([this](int C, int R, QRect Rect, QPainter &P) { PixDrawCell(C, R, Rect, P); });
  Vars->SetOnDrawCell(
      [this](int C, int R, QRect Rect, QPainter &P) { VarsDrawCell(C, R, Rect, P); });
  Pix->SetOnCellText([this](int C, int R) { return PixText(C, R); });
  Vars->SetOnCellText([this](int C, int R) { return VarsText(C, R); });
  FormCreate();
  FitFont();
}

// The designed sizes hold the designed font. A larger font widens the cells to their headers
// and the first column to its row names, and moves the parts below to make room.
void TDbgForm::FitFont() {
  const QFontMetrics Head(Bold(Pix->font()));
  const int Margin = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, Pix);
  // One square cell size serves both grids: the widest header or the text height, plus margins,
  // but at least the designed 24.
  int Cell = cCell;
  for (const TStringGrid *G : {Pix, Vars})
    for (int C = G->FixedCols(); C < G->ColCount(); C++)
      Cell = std::max(Cell, Head.horizontalAdvance(G->Cells(C, 0)) + Margin);
  Cell = std::max(Cell, Head.height() + Margin);
  int Names = 0;
  for (int R = 1; R < Pix->RowCount(); R++)
    Names = std::max(Names, Head.horizontalAdvance(Pix->Cells(0, R)) + Margin);
  const int Caption = std::max(cCaption, QFontMetrics(Panel1->font()).height());
  // Cells of 28 and row names of 70 need 70 + 32 * 28 = 966 pixels; at the designed 24 the 831
  // wins.
  const int Width = std::max(cWidth, Names + cTotalPix * Cell);

  int Top = 0;
  // Stacks the full-width parts: each call puts W at Top and moves Top below it by Height and Gap.
  auto Place = [&](QWidget *W, int Height, int Gap = 0) {
    W->setGeometry(0, Top, Width, Height);
    Top += Height + Gap;
  };
  Place(Panel1, Caption);
  // Four rows and a closing line: 4 * 24 + 1 gives the designed 97.
  Place(Pix, 4 * Cell + 1);
  Place(Panel2, Caption, 7);
  const int VarsTop = Top;
  Vars->setGeometry(0, VarsTop, cTotalVar * Cell, 2 * Cell + 1);
  const int Left = cTotalVar * Cell + cCell;
  // With cells of 24 this is the constructor's rectangle again: left 16 * 24 + 24 = 408, top 135,
  // width 423, height 50.
  Panel4->setGeometry(Left, VarsTop - 1, Width - Left, 2 * Cell + 2);
  const int ValueHeight = std::max(15, QFontMetrics(ValBright->font()).height());
  for (QLabel *L : {Label1, Label2, Label3})
    L->adjustSize();
  // Values hang from the bottom of the panel, so they move down as it grows: 50 - 4 - 15 gives the
  // designed top of 31.
  for (QLabel *V : {ValBright, ValFade, ValColor})
    V->setGeometry(V->x(), Panel4->height() - 4 - ValueHeight, V->width(), ValueHeight);
  // The grid's height and a gap of 20: from 136 this reaches 205, where the caption of the LED row
  // was designed to be.
  Top += 2 * Cell + 1 + 20;
  Place(Panel5, Caption);
  Place(LedPanel, LedPanel->height());
  for (TStringGrid *G : {Pix, Vars}) {
    G->SetDefaultColWidth(Cell);
    G->SetDefaultRowHeight(Cell);
  }
  // Has to follow the change of default width, from which it works out what is left for the row
  // names.
  Pix->SetColWidth(0, Pix->width() - (Pix->ColCount() - 1) * Pix->DefaultColWidth());
  QWidget *Body = Pix->parentWidget();
  // Read before the maximum changes below. A window at full size follows the new size; one made
  // smaller is not enlarged.
  const bool Whole = size() == maximumSize();
  Body->setFixedSize(Width, Top);
  setMaximumSize(Body->size());
  if (Whole) resize(Body->size());
}

void TDbgForm::FormCreate() {
  // The row names get what the 32 value columns leave: 831 - 32 * 24 = 63 pixels.
  Pix->SetColWidth(0, Pix->width() - (Pix->ColCount() - 1) * Pix->DefaultColWidth());
  for (int I = 1; I <= cTotalPix; I++)
    Pix->SetCells(I, 0, Hex(I - 1, 2));
  Pix->SetCells(0, 1, "Bright");
  Pix->SetCells(0, 2, "Fade");
  Pix->SetCells(0, 3, "Color");
  for (int I = 0; I < cTotalVar; I++)
    Vars->SetCells(I, 0, "V" + Hex(I, 1));
}

// The text is drawn into a clear picture and that onto the cell's background, the way the
// text of any other cell meets its background.
void TDbgForm::DrawByte(QPainter &P, const QRect &R, int32_t V, const QWidget &Grid) {
  // The pictures hold for one size, font, background and ink, and a change in one of them drops
  // all 256. Both grids share them. The background is taken from the painter's brush, so that must
  // carry the cell's colour on entry.
  if (!ByteLook.Fits(R.size(), &Grid.font(), P.brush().color(),
                     Grid.palette().color(QPalette::Text))) {
    ByteLook = {R.size(), Grid.font(), P.brush().color(), Grid.palette().color(QPalette::Text)};
    const QFontMetrics M(ByteLook.Font);
    TextSize = {M.horizontalAdvance("00"), M.height()};
    Bytes.fill(QPixmap());
  }
  const TCellLook &Look = ByteLook;
  // Centres "00" rather than the text itself, so digits start at the same x in each cell whatever
  // their width.
  const QPoint At((R.width() - TextSize.width()) / 2, (R.height() - TextSize.height()) / 2);
  // Such a value has no slot in Bytes and is drawn directly. Unclipped, a longer text such as
  // "100" for 256 runs on to the right of the usual place.
  if (V < 0 || V > 255) {
    P.fillRect(R, Look.Back);
    P.setPen(Look.Ink);
    P.drawText(QRect(R.topLeft() + At, TextSize), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
               Hex(V, 2));
    return;
  }
  QPixmap &Cell = Bytes[size_t(V)];
  if (Cell.isNull()) {
    const QString Text = Hex(V, 2);
    // In a proportional font some digits are wider than "00"; taking the larger size keeps them
    // from being cut off.
    const QSize Size = QFontMetrics(Look.Font).boundingRect(Text).size().expandedTo(TextSize);
    const qreal Dpr = P.device()->devicePixelRatioF();
    // Pixmaps are sized in device pixels: at a scale of 2, a 22 by 22 rectangle needs 44 by 44,
    // and the ratio set next lets drawing go on in units of 22.
    QPixmap Ink(Size * Dpr);
    Ink.setDevicePixelRatio(Dpr);
    Ink.fill(Qt::transparent);
    QPainter Q(&Ink);
    Q.setFont(Look.Font);
    Q.setPen(Look.Ink);
    Q.drawText(QRect(QPoint(), Size), Qt::AlignLeft | Qt::AlignTop, Text);
    // Painting on Ink must end before Ink is itself drawn into the cell.
    Q.end();
    Cell = QPixmap(R.size() * Dpr);
    Cell.setDevicePixelRatio(Dpr);
    Cell.fill(Look.Back);
    // This painter ends with the block, before Cell is copied to the screen.
    QPainter C(&Cell);
    C.drawPixmap(At, Ink);
  }
  P.drawPixmap(R.topLeft(), Cell);
}

// A disc of the pen colour under a disc one pixel smaller: an outline without stroking.
// Ellipses are slow to fill, so each disc is drawn once for its colours.
void TDbgForm::DrawDisc(QPainter &P, const QRect &R, QColor Fill) {
  constexpr qsizetype cMaxDiscs = 512; // random colours would grow the cache without end
  const qreal Dpr = P.device()->devicePixelRatioF();
  // A full cache is emptied as a whole, even when the wanted colour is in it; discs are then drawn
  // again as cells ask for them. The font plays no part in a disc, hence the null.
  if (!DiscLook.Fits(R.size(), nullptr, P.brush().color(), P.pen().color()) ||
      Discs.size() >= cMaxDiscs) {
    Discs.clear();
    DiscLook = {R.size(), {}, P.brush().color(), P.pen().color()};
  }
  const TCellLook &Look = DiscLook;
  // Indexing inserts a null pixmap for a colour not seen yet, which the test below takes as still
  // to be drawn.
  QPixmap &Cell = Discs[Fill.rgb()];
  if (Cell.isNull()) {
    Cell = QPixmap(R.size() * Dpr);
    Cell.setDevicePixelRatio(Dpr);
    Cell.fill(Look.Back);
    QPainter Q(&Cell);
    const QRect Box(QPoint(), R.size());
    Q.setPen(Qt::NoPen);
    Q.setBrush(Look.Ink);
    Q.drawEllipse(Box);
    Q.setBrush(Fill);
    Q.drawEllipse(Box.adjusted(1, 1, -1, -1));
  }
  P.drawPixmap(R.topLeft(), Cell);
}

void TDbgForm::PixDrawCell(int ACol, int ARow, QRect ARect, QPainter &P) {
  if (ACol == 0 || ARow == 0) return;
  // The inset leaves a one pixel border of the cell untouched. The cached pictures are made for
  // this smaller rectangle.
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

// The row order here must agree with PixDrawCell and with the names in ValueAt: 1 Bright, 2 Fade,
// 3 Color. Headers give an empty text.
QString TDbgForm::PixText(int ACol, int ARow) const {
  if (ACol == 0 || ARow == 0) return {};
  const TPixel &Px = Script.Pixel[ACol - 1];
  switch (ARow) {
  case 3: return QString::fromStdString(TScriptMachine::ColorToText(Px.Color));
  case 2: return Hex(Px.Fade, 2);
  case 1: return Hex(Px.Bright, 2);
  }
  return {};
}

QString TDbgForm::VarsText(int ACol, int ARow) const {
  return ARow == 1 ? Hex(Script.CurV[ACol], 2) : QString();
}

// Only the window system's close is refused; the application's own close at quit must pass.
void TDbgForm::closeEvent(QCloseEvent *Event) {
  if (Event->spontaneous()) Event->ignore();
}

void TDbgForm::setVisible(bool Visible) {
  // Cleared before the base call, so the window is already a normal one when it is shown.
  if (Visible && isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
  QWidget::setVisible(Visible);
}

void TDbgForm::changeEvent(QEvent *Event) {
  QWidget::changeEvent(Event);
  if (Event->type() == QEvent::FontChange || Event->type() == QEvent::StyleChange) FitFont();
  // Clearing the flag brings another state change, which finds it unset, so this does not go round
  // in circles.
  if (Event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized))
    setWindowState(windowState() & ~Qt::WindowMaximized);
}

void TDbgForm::UpdateDbg() {
  InvalidateDbg();
  // A synchronous repaint flushes every pending update of the window, so the grids, the
  // labels and any changed LEDs reach the screen in one pass.
  Pix->repaint();
}

void TDbgForm::InvalidateDbg() {
  // Repaint is the grid's own method, not the synchronous QWidget::repaint that UpdateDbg calls
  // afterwards.
  Pix->Repaint();
  Vars->Repaint();
  ValBright->setText(Hex(Script.CurBright, 2));
  ValFade->setText(Hex(Script.CurFade, 2));
  ValColor->setText(QString::fromStdString(TScriptMachine::ColorToText(Script.CurColor)));
}

// Takes the colours from Frame and not from Script, so the row can show another moment than the
// grids do.
void TDbgForm::WaitDbg(const TFrame &Frame) {
  std::array<QColor, cTotalPix> Colors;
  for (int I = 0; I < cTotalPix; I++)
    Colors[size_t(I)] = ToQColor(Frame[I]);
  LedPanel->SetColors(Colors);
}

QString TDbgForm::ValueAt(QPoint Pos) const {
  // Pos is in the form's coordinates. childAt gives the deepest widget there, so each part below
  // maps Pos into its own coordinates first.
  const QWidget *W = childAt(Pos);
  if (!W) return {};
  if (W == LedPanel) {
    const int Led = LedPanel->LedAt(LedPanel->mapFrom(this, Pos));
    return Led < 0 ? QString() : "LED" + QString::number(Led);
  }
  if (W == ValBright || W == Label1) return "PB";
  if (W == ValFade || W == Label2) return "PF";
  if (W == ValColor || W == Label3) return "PC";
  for (const TStringGrid *G : {Pix, Vars}) {
    // The widget found may be a child of the grid rather than the grid itself.
    if (W != G && !G->isAncestorOf(W)) continue;
    const QPoint At = G->mapFrom(this, Pos);
    for (int C = G->FixedCols(); C < G->ColCount(); C++)
      for (int R = G->FixedRows(); R < G->RowCount(); R++) {
        if (!G->CellRect(C, R).contains(At)) continue;
        if (G == Vars) return "V" + Hex(C, 1);
        static const char *const cRows[] = {"Bright", "Fade", "Color"};
        // Column 6 of row 2 gives "P05.Fade".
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
    // childAt passes over widgets with this attribute, so the mark does not hide the value beneath
    // it from ValueAt.
    Mark->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  // Finds a place by its name the long way round: it gathers the rectangle of each value in form
  // coordinates and asks ValueAt what is at the centre. The spelling of names thus stays in
  // ValueAt, and a place scrolled out of sight gets no mark.
  QList<QRect> Places;
  for (const TStringGrid *G : {Pix, Vars})
    for (int C = G->FixedCols(); C < G->ColCount(); C++)
      for (int R = G->FixedRows(); R < G->RowCount(); R++)
        Places.append(G->CellRect(C, R).translated(G->mapTo(this, QPoint())));
  for (const QLabel *L : {ValBright, ValFade, ValColor})
    Places.append(QRect(L->mapTo(this, QPoint()), L->size()));
  for (int I = 0; I < LedPanel->Count(); I++)
    Places.append(LedPanel->LedRect(I).translated(LedPanel->mapTo(this, QPoint())));
  for (const QRect &R : Places)
    if (!Value.isEmpty() && ValueAt(R.center()) == Value) {
      // One pixel larger on each side, so half of the two pixel line falls outside the value.
      Mark->setGeometry(R.adjusted(-1, -1, 1, 1));
      Mark->raise();
      Mark->show();
      return;
    }
  // Reached for an empty name and for one with no place in view.
  Mark->hide();
}

void TDbgForm::contextMenuEvent(QContextMenuEvent *Event) {
  const QString Value = ValueAt(Event->pos());
  if (Value.isEmpty()) return QWidget::contextMenuEvent(Event);
  // popup returns at once, so the menu lives on the heap and deletes itself on closing, and the
  // actions capture their own copy of Value.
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
