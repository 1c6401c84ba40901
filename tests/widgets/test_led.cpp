/*
 * Checks the default colours of a lamp widget, the pixels it draws and the moment it repaints. The
 * pixel tests draw it into a black image that plays the parent and compare points, or the whole
 * disc given by LedDisc. The repaint test counts paint events around passes of the event loop.
 */
#include <QImage>
#include <QTest>

#include "gui_main.h"
#include "picture/led_disc.h"
#include "ui/widgets/led.h"

namespace {

struct TCountingLed : TLed {
  int Paints = 0;
  void paintEvent(QPaintEvent *E) override {
    Paints++;
    TLed::paintEvent(E);
  }
};

QImage Render(TLed &Led) {
  QImage Image(Led.size(), QImage::Format_RGB32);
  Image.fill(Qt::black);
  // Leaving out DrawWindowBackground keeps the black fill wherever the lamp itself paints nothing,
  // so the corners show what lies behind it.
  Led.render(&Image, {}, {}, QWidget::DrawChildren);
  return Image;
}

TEST(Led, KeepsItsColoursInRedGreenBlueOrder) {
  TLed Led;
  EXPECT_EQ(Led.size(), QSize(25, 25));
  EXPECT_EQ(Led.OffColor(), QColor(0, 0, 0));
  EXPECT_EQ(Led.OnColor(), QColor(0x00, 0xFF, 0x00));
  EXPECT_EQ(Led.DisabledColor(), QColor(0xB3, 0x59, 0x00));
  EXPECT_EQ(Led.OutlineOffColor(), QColor(0x00, 0x40, 0x00));
  EXPECT_EQ(Led.OutlineOnColor(), QColor(0x00, 0x80, 0x00));
  EXPECT_EQ(Led.OutlineDisabledColor(), QColor(0x68, 0x34, 0x00));
}

TEST(Led, PaintsAnOutlinedDiscOverTheParentBackground) {
  TLed Led;
  Led.SetOffColor(QColor(0x20, 0x90, 0xF0));
  const QImage Image = Render(Led);
  // In a 25 by 25 lamp, (12, 12) is the centre, (0, 0) and (24, 24) are corners outside the disc,
  // and (0, 12) and (12, 24) lie on the outline.
  EXPECT_EQ(QColor(Image.pixel(12, 12)), QColor(0x20, 0x90, 0xF0));
  EXPECT_EQ(QColor(Image.pixel(0, 0)), QColor(Qt::black));
  EXPECT_EQ(QColor(Image.pixel(24, 24)), QColor(Qt::black));
  EXPECT_EQ(QColor(Image.pixel(0, 12)), QColor(0x00, 0x40, 0x00));
  EXPECT_EQ(QColor(Image.pixel(12, 24)), QColor(0x00, 0x40, 0x00));
}

// The pictures of a run draw their LEDs by the same rule, pixel for pixel.
TEST(Led, DrawsTheDiscOfThePicturesOfARun) {
  TLed Led;
  Led.SetOffColor(QColor(0xF0, 0x90, 0x20));
  const QImage Image = Render(Led);
  const std::vector<TDiscPart> Disc = LedDisc(cLedSize, 1);
  // Indexed by the number of the TDiscPart, so the order must follow the enumerators: background,
  // outline, inside.
  const QColor Expected[] = {QColor(Qt::black), QColor(0x00, 0x40, 0x00), QColor(0xF0, 0x90, 0x20)};
  for (int Y = 0; Y < cLedSize; Y++)
    for (int X = 0; X < cLedSize; X++)
      ASSERT_EQ(QColor(Image.pixel(X, Y)), Expected[int(Disc[size_t(Y * cLedSize + X)])])
          << X << "," << Y;
}

TEST(Led, RedrawsLaterAndOnlyOnARealChange) {
  TCountingLed Led;
  Led.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Led));
  QCoreApplication::processEvents();
  // Showing the window has already painted it, so the count starts again here.
  Led.Paints = 0;

  Led.SetOffColor(Qt::black);
  QCoreApplication::processEvents();
  EXPECT_EQ(Led.Paints, 0);

  Led.SetOffColor(Qt::red);
  // The setter only asks for a repaint; the paint event comes with the next pass of the event
  // loop.
  EXPECT_EQ(Led.Paints, 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(Led.Paints, 1);

  Led.SetOffColor(Qt::red);
  QCoreApplication::processEvents();
  EXPECT_EQ(Led.Paints, 1);
}

} // namespace

ZS_GUI_TEST_MAIN
