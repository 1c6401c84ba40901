/*
 * Checks a widget that draws several lamps on a black ground: their pixels, which of them are
 * repainted, and which lamp lies under a point. The pixel tests render the row and look inside
 * LedRect of one lamp. The repaint test records the region of each paint event, so it can tell a
 * repaint of single lamps from one of the whole row.
 */
#include <QImage>
#include <QPaintEvent>
#include <QTest>

#include "gui_main.h"
#include "ui/widgets/led_row.h"

namespace {

struct TCountingRow : TLedRow {
  void SetColor(int I, QColor C) {
    std::vector<QColor> All;
    for (int N = 0; N < Count(); N++)
      All.push_back(N == I ? C : Color(N));
    SetColors(All);
  }
  TCountingRow() : TLedRow(4, {2, 3, 25, 25}, 26) { resize(110, 31); }
  std::vector<QRegion> Paints;
  void paintEvent(QPaintEvent *E) override {
    Paints.push_back(E->region());
    TLedRow::paintEvent(E);
  }
};

QImage Render(QWidget &W) {
  QImage Image(W.size(), QImage::Format_RGB32);
  W.render(&Image);
  return Image;
}

TEST(LedRow, PaintsOutlinedDiscsOnBlack) {
  TCountingRow Row;
  Row.SetColor(1, QColor(0x20, 0x90, 0xF0));
  const QImage Image = Render(Row);
  // Offsets are taken from the lamp's own corner, so 12 is its middle and 24 its last pixel.
  const QPoint At = Row.LedRect(1).topLeft();
  EXPECT_EQ(QColor(Image.pixel(At + QPoint(12, 12))), QColor(0x20, 0x90, 0xF0));
  EXPECT_EQ(QColor(Image.pixel(At)), QColor(Qt::black));
  EXPECT_EQ(QColor(Image.pixel(At + QPoint(24, 24))), QColor(Qt::black));
  EXPECT_EQ(QColor(Image.pixel(At + QPoint(0, 12))), QColor(0x00, 0x40, 0x00));
  EXPECT_EQ(QColor(Image.pixel(At + QPoint(12, 24))), QColor(0x00, 0x40, 0x00));
  EXPECT_EQ(QColor(Image.pixel(Row.LedRect(0).center())), QColor(Qt::black));
  EXPECT_EQ(QColor(Image.pixel(0, 0)), QColor(Qt::black));
  // Every lamp is the same picture in its own colour.
  Row.SetColor(3, QColor(0x20, 0x90, 0xF0));
  const QImage Again = Render(Row);
  EXPECT_EQ(Again.copy(Row.LedRect(1)), Again.copy(Row.LedRect(3)));
}

// The pictures of a run draw their LEDs by the same rule, pixel for pixel.
TEST(LedRow, DrawsTheDiscOfThePicturesOfARun) {
  TCountingRow Row;
  Row.SetColor(2, QColor(0xF0, 0x90, 0x20));
  // Cropping to the lamp lets X and Y start at 0, as the disc's own positions do.
  const QImage Image = Render(Row).copy(Row.LedRect(2));
  const std::vector<TDiscPart> Disc = LedDisc(cLedSize, 1);
  const QColor Expected[] = {QColor(Qt::black), QColor(0x00, 0x40, 0x00), QColor(0xF0, 0x90, 0x20)};
  for (int Y = 0; Y < cLedSize; Y++)
    for (int X = 0; X < cLedSize; X++)
      ASSERT_EQ(QColor(Image.pixel(X, Y)), Expected[int(Disc[size_t(Y * cLedSize + X)])])
          << X << "," << Y;
}

TEST(LedRow, RedrawsOnlyTheLampThatChangedAndOnlyLater) {
  TCountingRow Row;
  Row.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Row));
  QCoreApplication::processEvents();
  Row.Paints.clear();

  // The lamp is black already, so setting black must cause no paint at all.
  Row.SetColor(2, Qt::black);
  QCoreApplication::processEvents();
  EXPECT_TRUE(Row.Paints.empty());

  Row.SetColor(2, Qt::red);
  EXPECT_TRUE(Row.Paints.empty());
  QCoreApplication::processEvents();
  ASSERT_EQ(Row.Paints.size(), 1u);
  // The region must be the lamp's rectangle exactly; a repaint of the full row would also show the
  // right colours but fail here.
  EXPECT_EQ(Row.Paints[0].boundingRect(), Row.LedRect(2));

  Row.SetColor(2, Qt::red);
  QCoreApplication::processEvents();
  EXPECT_EQ(Row.Paints.size(), 1u);
  EXPECT_EQ(Row.Color(2), QColor(Qt::red));
  EXPECT_EQ(Row.LedAt(Row.LedRect(2).center()), 2);

  const QColor Four[] = {Qt::black, Qt::blue, Qt::red, Qt::green};
  // The row was black, black, red, black, so only lamps 1 and 3 change. Both come in one paint
  // event, whose region is their two rectangles without lamp 2 between them.
  Row.SetColors(Four);
  QCoreApplication::processEvents();
  ASSERT_EQ(Row.Paints.size(), 2u);
  EXPECT_EQ(Row.Paints[1], QRegion(Row.LedRect(1)) + Row.LedRect(3));
  EXPECT_EQ(Row.Color(3), QColor(Qt::green));
  // This point lies in the margin outside the lamps, which is reported as -1.
  EXPECT_EQ(Row.LedAt({0, 0}), -1);
}

} // namespace

ZS_GUI_TEST_MAIN
