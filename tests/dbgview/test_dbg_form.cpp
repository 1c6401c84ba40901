/*
 * Writes registers and pixels of a script machine by hand and checks what the watch window makes
 * of them. The grids show the machine as it is when they paint, so rendering one after a write is
 * enough. The labels are refreshed by UpdateDbg, and the LED row takes a frame built from the
 * machine through WaitDbg. Results are read back as LED colours, rendered pixels, label texts,
 * geometry and accessibility interfaces. Tests of closing, minimising, scrolling and immediate
 * painting show the form first and wait until it is exposed.
 */
#include <QAccessible>
#include <QCloseEvent>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStyle>
#include <QTest>
#include <QWindow>

#include "gui_main.h"
#include "ui/dbgview/dbg_form.h"
#include "ui/widgets/led_row.h"
#include "ui/widgets/string_grid.h"

namespace {

// With both calls empty the machine has nothing to wait for; the tests write its fields themselves
// and run no script.
struct TNoHost : IScriptHost {
  void Wait(int32_t) override {}
  void SelectStr(int32_t) override {}
};

// The members are declared in the order they depend on each other: the machine is built on the
// host and the form on the machine. Destruction runs in reverse, so the form goes before the
// machine it shows.
struct WatchForm : ::testing::Test {
  TNoHost Host;
  TScriptMachine Machine{Host};
  TDbgForm Form{Machine};

  QColor Led(int I) const { return Form.LedPanel->Color(I); }
  // Draws the widget whether or not it is on screen. RGB32 has no alpha, so the pixels read back
  // compare equal to opaque colours.
  static QImage Render(QWidget &W) {
    QImage Image(W.size(), QImage::Format_RGB32);
    W.render(&Image);
    return Image;
  }
  static QImage Cell(const QImage &Image, const TStringGrid &G, int C, int R) {
    return Image.copy(G.CellRect(C, R));
  }
  // TColor keeps red in its low byte: 0x0060FF is red FF, green 60, blue 00.
  static QColor Rgb(TColor C) { return QColor(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF); }
};

TEST_F(WatchForm, WaitDbgScalesEachColourByItsBrightness) {
  struct Case {
    TColor Color;
    int32_t Bright;
    TColor Shown;
  };
  // Each channel becomes channel * Bright / 256, rounded down: 0x80 * 200 / 256 = 100 = 0x64, and
  // 255 * 128 / 256 = 127 = 0x7F. Brightness 255 therefore still loses one step of white, 0xFF to
  // 0xFE.
  const Case Cases[] = {{0xFFFFFF, 255, 0xFEFEFE},
                        {0x0000FF, 128, 0x00007F},
                        {0x80FF40, 200, 0x64C732},
                        {0x123456, 0, 0x000000}};
  for (int I = 0; I < 4; I++)
    Machine.Pixel[I] = {Cases[I].Bright, 0, Cases[I].Color};
  Form.WaitDbg(LedFrame(Machine));
  for (int I = 0; I < 4; I++)
    EXPECT_EQ(Led(I), Rgb(Cases[I].Shown)) << I;
}

TEST_F(WatchForm, LedIShowsPixelIWhateverTheReverseFlag) {
  Machine.Rev = true;
  for (int I = 0; I < cTotalPix; I++)
    Machine.Pixel[I] = {256, 0, I};
  Form.WaitDbg(LedFrame(Machine));
  for (int I = 0; I < cTotalPix; I++)
    EXPECT_EQ(Led(I), QColor(I, 0, 0)) << I;
}

TEST_F(WatchForm, LedRowStartsBlackAndOnlyWaitDbgChangesIt) {
  // The pixel is lit, so an LED row refreshed by UpdateDbg would show green at LED 5.
  Machine.Pixel[5] = {255, 0, 0x00FF00};
  Form.UpdateDbg();
  for (int I = 0; I < cTotalPix; I++)
    EXPECT_EQ(Led(I), QColor(Qt::black)) << I;
}

TEST_F(WatchForm, DarkPixelShowsBlackLedWhileTheGridShowsItsColour) {
  Machine.Pixel[3] = {0, 0, 0x00FF00};
  Form.WaitDbg(LedFrame(Machine));
  EXPECT_EQ(Led(3), QColor(Qt::black));

  const QImage Image = Render(*Form.Pix);
  // Column 0 holds the row names, so pixel 3 stands in column 4; row 3 is the colour row.
  const QPoint Centre = Form.Pix->CellRect(4, 3).center();
  EXPECT_EQ(QColor(Image.pixel(Centre)), QColor(0, 0xFF, 0));
}

TEST_F(WatchForm, ColourCircleFollowsEachChangeOfItsPixel) {
  const QPoint Centre = Form.Pix->CellRect(1, 3).center();
  // Red comes back after green, so a cell that kept an earlier picture instead of following the
  // pixel would show here.
  for (TColor C : {0x0000FFu, 0x00FF00u, 0x0000FFu, 0x123456u}) {
    Machine.Pixel[0].Color = C;
    EXPECT_EQ(QColor(Render(*Form.Pix).pixel(Centre)), Rgb(C)) << C;
  }
}

TEST_F(WatchForm, ValueCellsShowTheirBytes) {
  // The cells are compared as pictures: equal bytes must look the same across rows and across both
  // grids. Pixel 0's fade, pixel 2's brightness and V1 are all A5, while pixels 0 and 1 share
  // brightness 3C.
  Machine.Pixel[0] = {0x3C, 0xA5, 0};
  Machine.Pixel[1] = {0x3C, 0, 0};
  Machine.Pixel[2] = {0xA5, 0, 0};
  Machine.CurV[1] = 0xA5;
  const QImage P = Render(*Form.Pix), V = Render(*Form.Vars);
  const TStringGrid &G = *Form.Pix;
  EXPECT_EQ(Cell(P, G, 1, 1), Cell(P, G, 2, 1));
  EXPECT_NE(Cell(P, G, 1, 1), Cell(P, G, 3, 1));
  EXPECT_EQ(Cell(P, G, 1, 2), Cell(P, G, 3, 1));
  EXPECT_EQ(Cell(V, *Form.Vars, 1, 1), Cell(P, G, 3, 1));
  EXPECT_NE(Cell(V, *Form.Vars, 0, 1), Cell(P, G, 3, 1));
}

struct TPaintCounter : QObject {
  int Paints = 0;
  // Returning false lets the event go on to the grid, so counting doesn't keep it from painting.
  bool eventFilter(QObject *, QEvent *E) override {
    Paints += E->type() == QEvent::Paint;
    return false;
  }
};

TEST_F(WatchForm, UpdateDbgPaintsBothGridsAtOnce) {
  Form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  // Handles the paints still queued from showing the form, so that they are not counted below.
  QCoreApplication::processEvents();
  TPaintCounter PixPaints, VarsPaints;
  Form.Pix->installEventFilter(&PixPaints);
  Form.Vars->installEventFilter(&VarsPaints);
  // No event loop runs between this call and the checks, so the paint has to happen inside
  // UpdateDbg. A paint merely scheduled with update() would leave both counts at 0.
  Form.UpdateDbg();
  EXPECT_EQ(PixPaints.Paints, 1);
  EXPECT_EQ(VarsPaints.Paints, 1);
}

TEST_F(WatchForm, LabelsShowRegistersInHex) {
  Machine.CurBright = 0x0A;
  Machine.CurFade = 0xF0;
  Machine.CurColor = 0x0000FF;
  Form.UpdateDbg();
  EXPECT_EQ(Form.ValBright->text(), "0A");
  EXPECT_EQ(Form.ValFade->text(), "F0");
  // The text puts red first, the reverse of the byte order in TColor.
  EXPECT_EQ(Form.ValColor->text(), "FF0000");
}

TEST_F(WatchForm, HeadersNameEveryRowAndColumn) {
  EXPECT_EQ(Form.Pix->Cells(0, 0), "");
  EXPECT_EQ(Form.Pix->Cells(1, 0), "00");
  // Column C is headed by C - 1 in hex, as column 0 is taken by the row names. The variables grid
  // has no such column, so there column 0 is already V0.
  EXPECT_EQ(Form.Pix->Cells(16, 0), "0F");
  EXPECT_EQ(Form.Pix->Cells(32, 0), "1F");
  EXPECT_EQ(Form.Pix->Cells(0, 1), "Bright");
  EXPECT_EQ(Form.Pix->Cells(0, 2), "Fade");
  EXPECT_EQ(Form.Pix->Cells(0, 3), "Color");
  EXPECT_EQ(Form.Vars->Cells(0, 0), "V0");
  EXPECT_EQ(Form.Vars->Cells(15, 0), "VF");
}

TEST_F(WatchForm, FirstColumnTakesTheWidthLeftByThePixelColumns) {
  // 63 + 32 * 24 = 831, the designed width of the form.
  EXPECT_EQ(Form.Pix->ColWidth(0), 63);
  const QRect Last = Form.Pix->CellRect(32, 0);
  EXPECT_EQ(Last.right(), Form.Pix->width() - 1);
}

// Bold header texts with the style's margins on both sides.
static int HeaderWidth(const TStringGrid &G, const QString &Text) {
  // The headers are bold, so measuring with the grid's plain font could come out too narrow.
  QFont Bold = G.font();
  Bold.setBold(true);
  return QFontMetrics(Bold).horizontalAdvance(Text) +
         2 * G.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &G);
}

TEST_F(WatchForm, ALargerFontWidensTheCellsToTheirHeaders) {
  QFont Large = Form.font();
  Large.setPointSize(Large.pointSize() * 2);
  Form.setFont(Large);
  const TStringGrid &P = *Form.Pix, &V = *Form.Vars;
  EXPECT_GT(P.DefaultColWidth(), 24);
  for (int C = 1; C < P.ColCount(); C++)
    EXPECT_LE(HeaderWidth(P, P.Cells(C, 0)), P.ColWidth(C)) << C;
  for (int R = 1; R < P.RowCount(); R++)
    EXPECT_LE(HeaderWidth(P, P.Cells(0, R)), P.ColWidth(0)) << R;
  for (int C = 0; C < V.ColCount(); C++)
    EXPECT_LE(HeaderWidth(V, V.Cells(C, 0)), V.ColWidth(C)) << C;
  // QRect's right and bottom are the last pixels inside: the last cell ends at the grid's right
  // edge and leaves one pixel row free below it.
  EXPECT_EQ(P.CellRect(32, 3).bottomRight(), QPoint(P.width() - 1, P.height() - 2));
  EXPECT_EQ(V.CellRect(15, 1).right(), V.width() - 1);
  // From here on the neighbours are checked: grown panels must still not overlap, and the outer
  // ones must end at the edges of the body.
  EXPECT_LE(Form.Panel2->geometry().bottom(), V.y());
  EXPECT_LT(V.geometry().right(), Form.Panel4->x());
  EXPECT_LE(Form.Panel4->geometry().bottom(), Form.Panel5->y());
  EXPECT_LE(Form.ValBright->geometry().bottom(), Form.Panel4->height());
  const QWidget &Body = *P.parentWidget();
  EXPECT_EQ(Form.Panel4->geometry().right(), Body.width() - 1);
  EXPECT_EQ(Form.LedPanel->geometry().bottom(), Body.height() - 1);
  // The largest size grows with the contents, so the bigger form can still show all of its body
  // without scrolling.
  EXPECT_EQ(Form.maximumSize(), Body.size());
  EXPECT_EQ(Form.size(), Body.size());

  // Going back to the default font must give exactly the designed sizes, so nothing may add up
  // over font changes.
  Form.setFont(QFont());
  EXPECT_EQ(Form.size(), QSize(831, 261));
  EXPECT_EQ(Form.maximumSize(), QSize(831, 261));
  EXPECT_EQ(P.DefaultColWidth(), 24);
  EXPECT_EQ(P.ColWidth(0), 63);
}

// Many dark palettes give a mid tone that vanishes on the cells' background.
TEST_F(WatchForm, GridLinesStayVisibleInADarkPalette) {
  const QColor Designed = Form.Pix->GridLineColor();
  // With the default palette the line is the plain Mid colour; another one is expected below,
  // where Mid is too close to Base.
  EXPECT_EQ(Designed, Form.Pix->palette().color(QPalette::Mid));
  QPalette Dark;
  Dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
  Dark.setColor(QPalette::Base, QColor(0x2A, 0x2A, 0x2A));
  // Mid is only 3 steps lighter than Base here, 0x2D against 0x2A, too little to be seen.
  Dark.setColor(QPalette::Mid, QColor(0x2D, 0x2D, 0x2D));
  Dark.setColor(QPalette::Text, Qt::white);
  Form.setPalette(Dark);
  const QColor Line = Form.Pix->GridLineColor();
  // The line has to keep more than 40 steps from the background and from the white text, so its
  // lightness lies between 82 and 215.
  EXPECT_GT(Line.lightness(), 0x2A + 40);
  EXPECT_LT(Line.lightness(), 0xFF - 40);
  const QImage Image = Render(*Form.Pix);
  const QRect Cell = Form.Pix->CellRect(5, 1);
  // A cell's own rectangle includes its grid lines: they are its last pixel column and its last
  // pixel row.
  EXPECT_EQ(QColor(Image.pixel(Cell.right(), Cell.center().y())), Line);
  EXPECT_EQ(QColor(Image.pixel(Cell.center().x(), Cell.bottom())), Line);
  EXPECT_EQ(QColor(Render(*Form.Vars).pixel(Form.Vars->CellRect(3, 1).topRight())), Line);
}

TEST_F(WatchForm, IsAHiddenToolWindowWithoutButtonsAtMostItsDesignedSize) {
  EXPECT_FALSE(Form.isVisible());
  EXPECT_EQ(Form.windowTitle(), "Watch window");
  const Qt::WindowFlags F = Form.windowFlags();
  // Qt's window types share bits, so the masked value is compared as a whole; testing for the Tool
  // bits alone would not exclude other types.
  EXPECT_EQ(F & Qt::WindowType_Mask, Qt::Tool);
  EXPECT_TRUE(F & Qt::CustomizeWindowHint);
  EXPECT_TRUE(F & Qt::WindowTitleHint);
  EXPECT_FALSE(F & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint |
                    Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  EXPECT_EQ(Form.size(), QSize(831, 261));
  EXPECT_EQ(Form.maximumSize(), QSize(831, 261));
  // The minimum has to stay well below the designed 831, or the window could not shrink to fit a
  // small screen.
  EXPECT_LT(Form.minimumWidth(), 400);
  EXPECT_EQ(Form.pos(), QPoint(85, 85));
}

// On a small or scaled screen the window is smaller than its contents: scrolling reaches them
// all.
TEST_F(WatchForm, ASmallerWindowScrollsToTheLastLedAndTheColourRow) {
  Form.resize(400, 150);
  Form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  auto *Scroller = Form.findChild<QScrollArea *>();
  ASSERT_NE(Scroller, nullptr);
  const QRect Led31 = Form.LedPanel->LedRect(31);
  const QPoint Centre = Form.LedPanel->mapTo(Scroller->widget(), Led31.center());
  // The last two arguments are margins around the centre. A full LED width and height on each side
  // bring the whole LED into view, not just its middle.
  Scroller->ensureVisible(Centre.x(), Centre.y(), Led31.width(), Led31.height());
  const QRect LedShown(Form.LedPanel->mapTo(Scroller->viewport(), Led31.topLeft()), Led31.size());
  EXPECT_TRUE(Scroller->viewport()->rect().contains(LedShown));
  Scroller->ensureWidgetVisible(Form.ValColor, 0, 0);
  const QRect Shown(Form.ValColor->mapTo(Scroller->viewport(), QPoint()), Form.ValColor->size());
  EXPECT_TRUE(Scroller->viewport()->rect().contains(Shown));
}

TEST_F(WatchForm, AWindowManagerCloseLeavesItShown) {
  Form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  QCloseEvent FromWindowManager;
  // Marks the event as coming from the window system, which is how a close by the user differs
  // from one made in code. The flag is not public, hence the Qt Test helper.
  QSpontaneKeyEvent::setSpontaneous(&FromWindowManager);
  // Uses notify because sendEvent would clear the spontaneous flag again. It goes to the QWindow,
  // where closes from the platform arrive.
  QApplication::instance()->notify(Form.windowHandle(), &FromWindowManager);
  EXPECT_TRUE(Form.isVisible());
}

// The application closes every window when it quits; a refusal would keep the program running.
TEST_F(WatchForm, ClosesWhenTheApplicationClosesItsWindows) {
  Form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  QApplication::closeAllWindows();
  EXPECT_FALSE(Form.isVisible());
}

// Some window managers minimise it although it has no button for that.
TEST_F(WatchForm, ShowingAMinimisedWindowBringsItBackNormal) {
  Form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  Form.setWindowState(Qt::WindowMinimized);
  ASSERT_TRUE(Form.isMinimized());
  Form.show();
  EXPECT_FALSE(Form.isMinimized());
  EXPECT_TRUE(Form.isVisible());

  // The other way round: hidden while minimised, the form must not come back minimised at the next
  // show.
  Form.setWindowState(Qt::WindowMinimized);
  Form.hide();
  Form.show();
  EXPECT_FALSE(Form.isMinimized());
}

TEST_F(WatchForm, AMaximiseRequestIsTurnedDown) {
  Form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  Form.setWindowState(Qt::WindowMaximized);
  // Gives the window system's answer to the request time to arrive before the state is read.
  QCoreApplication::processEvents();
  EXPECT_FALSE(Form.isMaximized());
  EXPECT_EQ(Form.size(), QSize(831, 261));
}

TEST_F(WatchForm, LedsStandSideBySideAndEndAtThePanelsRightEdge) {
  ASSERT_EQ(Form.LedPanel->Count(), cTotalPix);
  // LEDs are 25 pixels wide with a gap of 1, so LED 31 starts at 26 * 31 = 806 and ends with the
  // panel at 831.
  for (int I = 0; I < cTotalPix; I++)
    EXPECT_EQ(Form.LedPanel->LedRect(I), QRect(26 * I, 8, 25, 25)) << I;
  EXPECT_EQ(Form.LedPanel->LedRect(31).right() + 1, Form.LedPanel->width());
  EXPECT_EQ(Form.LedPanel->statusTip(), "LED-strip simulator");
}

// Cell texts as a screen reader reads them, the headers included.
TEST_F(WatchForm, GridsReadAsTablesWithTheirHeaders) {
  Machine.Pixel[5] = {0x3C, 0xA5, 0x0060FF};
  Machine.CurV[12] = 0x7E;
  QAccessibleInterface *Pix = QAccessible::queryAccessibleInterface(Form.Pix);
  ASSERT_NE(Pix, nullptr);
  EXPECT_EQ(Pix->role(), QAccessible::Table);
  QAccessibleTableInterface *T = Pix->tableInterface();
  ASSERT_NE(T, nullptr);
  // The counts leave out the header row and column, so 33 by 4 grid cells read as 32 by 3. cellAt
  // takes the row first, unlike CellRect.
  EXPECT_EQ(T->columnCount(), 32);
  EXPECT_EQ(T->rowCount(), 3);
  EXPECT_EQ(T->columnDescription(5), "05");
  EXPECT_EQ(T->rowDescription(2), "Color");
  const auto Text = [](QAccessibleInterface *I) { return I->text(QAccessible::Name); };
  EXPECT_EQ(Text(T->cellAt(0, 5)), "3C");
  EXPECT_EQ(Text(T->cellAt(1, 5)), "A5");
  EXPECT_EQ(Text(T->cellAt(2, 5)), "FF6000");
  QAccessibleTableCellInterface *Cell = T->cellAt(2, 5)->tableCellInterface();
  ASSERT_NE(Cell, nullptr);
  EXPECT_EQ(Cell->rowIndex(), 2);
  EXPECT_EQ(Cell->columnIndex(), 5);
  ASSERT_EQ(Cell->columnHeaderCells().size(), 1);
  EXPECT_EQ(Text(Cell->columnHeaderCells()[0]), "05");
  EXPECT_EQ(Cell->columnHeaderCells()[0]->role(), QAccessible::ColumnHeader);
  ASSERT_EQ(Cell->rowHeaderCells().size(), 1);
  EXPECT_EQ(Text(Cell->rowHeaderCells()[0]), "Color");
  // Children are numbered row by row with the headers included: data cell (2, 5) is grid row 3,
  // column 6, in rows of 33, which gives 105.
  EXPECT_EQ(Pix->indexOfChild(T->cellAt(2, 5)), 3 * 33 + 6);
  // Pointers are compared, so both ways to a cell must give the same interface object, not two
  // equal ones.
  EXPECT_EQ(Pix->child(3 * 33 + 6), T->cellAt(2, 5));

  QAccessibleTableInterface *V = QAccessible::queryAccessibleInterface(Form.Vars)->tableInterface();
  ASSERT_NE(V, nullptr);
  EXPECT_EQ(V->columnCount(), 16);
  EXPECT_EQ(V->rowCount(), 1);
  EXPECT_EQ(V->columnDescription(12), "VC");
  EXPECT_EQ(Text(V->cellAt(0, 12)), "7E");
  EXPECT_TRUE(V->cellAt(0, 12)->tableCellInterface()->rowHeaderCells().isEmpty());
}

TEST_F(WatchForm, EachLedReadsAsAChildWithItsShownColour) {
  QAccessibleInterface *Row = QAccessible::queryAccessibleInterface(Form.LedPanel);
  ASSERT_NE(Row, nullptr);
  ASSERT_EQ(Row->childCount(), cTotalPix);
  EXPECT_EQ(Row->child(5)->text(QAccessible::Name), "LED 5: 000000");
  // At 256 the shown colour equals the stored one, so the name can be checked without scaling.
  Machine.Pixel[5] = {256, 0, 0x0060FF};
  Form.WaitDbg(LedFrame(Machine));
  EXPECT_EQ(Row->child(5)->text(QAccessible::Name), "LED 5: FF6000");
  EXPECT_EQ(Row->indexOfChild(Row->child(5)), 5);
  EXPECT_EQ(Row->child(5)->parent(), Row);
}

} // namespace

ZS_GUI_TEST_MAIN
