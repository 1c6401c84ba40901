/*
 * Checks a grid of text cells with fixed header cells: where cells lie, that texts survive a
 * change of size, and the order in which a cell is painted. The fixture sets up a small grid with
 * one wide column, and most tests render it into an image and look at single cells. The last one
 * counts the calls of the drawing callback to see when painting happens.
 */
#include <QImage>
#include <QPainter>
#include <QTest>

#include "gui_main.h"
#include "ui/widgets/string_grid.h"

namespace {

struct StringGrid : ::testing::Test {
  TStringGrid Grid;
  StringGrid() {
    Grid.SetColCount(4);
    Grid.SetRowCount(3);
    Grid.SetFixedCols(1);
    Grid.SetFixedRows(1);
    Grid.SetDefaultColWidth(24);
    Grid.SetDefaultRowHeight(20);
    Grid.SetColWidth(0, 50);
    // The widget just fits its cells: 50 + 3 * 24 = 122 pixels wide and 3 * 20 + 1 = 61 high, so a
    // full paint reaches the whole grid.
    Grid.resize(50 + 3 * 24, 3 * 20 + 1);
  }
  QImage Render() {
    QImage Image(Grid.size(), QImage::Format_RGB32);
    Grid.render(&Image);
    return Image;
  }
};

TEST_F(StringGrid, CellsLieSideBySideWithTheirOwnWidths) {
  EXPECT_EQ(Grid.CellRect(0, 0), QRect(0, 0, 50, 20));
  EXPECT_EQ(Grid.CellRect(1, 0), QRect(50, 0, 24, 20));
  // Column 3 starts behind the wide column and two default ones, 50 + 2 * 24 = 98, and row 2 at 2
  // * 20 = 40.
  EXPECT_EQ(Grid.CellRect(3, 2), QRect(98, 40, 24, 20));
  // Columns count from 0, so 4 is one past the last and gives a null rectangle.
  EXPECT_EQ(Grid.CellRect(4, 0), QRect());
}

TEST_F(StringGrid, MoreColumnsKeepTheTexts) {
  Grid.SetCells(2, 1, "ab");
  Grid.SetCells(3, 2, "cd");
  // Texts must stay at their column and row. Storage laid out by the column count would shift them
  // when the count grows from 4 to 6.
  Grid.SetColCount(6);
  EXPECT_EQ(Grid.Cells(2, 1), "ab");
  EXPECT_EQ(Grid.Cells(3, 2), "cd");
  EXPECT_EQ(Grid.Cells(5, 2), "");
}

TEST_F(StringGrid, OwnerDrawComesAfterTheCellAndBeforeItsGridLines) {
  int Calls = 0;
  Grid.SetOnDrawCell([&](int, int, QRect R, QPainter &P) {
    Calls++;
    P.fillRect(R, Qt::red);
  });
  const QImage Image = Render();
  // The callback runs for header cells too: 4 columns by 3 rows.
  EXPECT_EQ(Calls, 12);
  for (QRect R : {Grid.CellRect(0, 0), Grid.CellRect(2, 1)}) {
    EXPECT_EQ(QColor(Image.pixel(R.center())), QColor(Qt::red));
    // The callback filled the full cell rectangle with red, so line colour on its last column and
    // last row shows that the lines are drawn afterwards.
    EXPECT_EQ(Image.pixel(R.right(), R.center().y()), Grid.GridLineColor().rgb());
    EXPECT_EQ(Image.pixel(R.center().x(), R.bottom()), Grid.GridLineColor().rgb());
  }
}

TEST_F(StringGrid, ChangedHeaderTextIsPaintedAgain) {
  Grid.SetCells(1, 0, "00");
  const QImage Before = Render();
  Grid.SetCells(1, 0, "1F");
  const QImage After = Render();
  const QRect Header = Grid.CellRect(1, 0);
  EXPECT_NE(Before.copy(Header), After.copy(Header));
  const QRect Other = Grid.CellRect(2, 0);
  EXPECT_EQ(Before.copy(Other), After.copy(Other));
}

// A header painted before a value cell must not change how that cell is filled.
TEST_F(StringGrid, ValueCellsAreFilledInTheBaseColourBesideHeaders) {
  const QImage Image = Render();
  const QColor Base = Grid.palette().color(QPalette::Base);
  // With equal colours the test could not tell a cell filled as a header from one filled as a
  // value.
  ASSERT_NE(Base, Grid.palette().color(QPalette::Window));
  for (QRect R : {Grid.CellRect(1, 1), Grid.CellRect(1, 2), Grid.CellRect(3, 2)})
    EXPECT_EQ(QColor(Image.pixel(R.center())), Base) << R.x() << "," << R.y();
}

TEST_F(StringGrid, RepaintPaintsEveryCellAtOnce) {
  Grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Grid));
  QCoreApplication::processEvents();
  int Calls = 0;
  Grid.SetOnDrawCell([&](int, int, QRect, QPainter &) { Calls++; });
  // No event loop pass follows, so the 12 calls can only come from a paint made inside Repaint.
  Grid.Repaint();
  EXPECT_EQ(Calls, 12);
}

} // namespace

ZS_GUI_TEST_MAIN
