#include <QCloseEvent>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QTest>
#include <QWindow>

#include "gui_main.h"
#include "ui/dbgview/dbg_form.h"
#include "ui/widgets/led.h"
#include "ui/widgets/string_grid.h"

namespace {

struct TNoHost : IScriptHost {
  void Wait(int32_t) override {}
  void SelectStr(int32_t) override {}
};

struct WatchForm : ::testing::Test {
  TNoHost Host;
  TScriptMachine Machine{Host};
  TDbgForm Form{Machine};

  TLed *Led(int I) { return qobject_cast<TLed *>(Form.LedPanel->children().at(I)); }
  static QImage Render(QWidget &W) {
    QImage Image(W.size(), QImage::Format_RGB32);
    W.render(&Image);
    return Image;
  }
  static QImage Cell(const QImage &Image, const TStringGrid &G, int C, int R) {
    return Image.copy(G.CellRect(C, R));
  }
  static QColor Rgb(TColor C) { return QColor(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF); }
};

TEST_F(WatchForm, WaitDbgScalesEachColourByItsBrightness) {
  struct Case {
    TColor Color;
    int32_t Bright;
    TColor Shown;
  };
  const Case Cases[] = {{0xFFFFFF, 255, 0xFEFEFE},
                        {0x0000FF, 128, 0x00007F},
                        {0x80FF40, 200, 0x64C732},
                        {0x123456, 0, 0x000000}};
  for (int I = 0; I < 4; I++)
    Machine.Pixel[I] = {Cases[I].Bright, 0, Cases[I].Color};
  Form.WaitDbg(LedFrame(Machine));
  for (int I = 0; I < 4; I++)
    EXPECT_EQ(Led(I)->OffColor(), Rgb(Cases[I].Shown)) << I;
}

TEST_F(WatchForm, LedIShowsPixelIWhateverTheReverseFlag) {
  Machine.Rev = true;
  for (int I = 0; I < cTotalPix; I++)
    Machine.Pixel[I] = {256, 0, I};
  Form.WaitDbg(LedFrame(Machine));
  for (int I = 0; I < cTotalPix; I++)
    EXPECT_EQ(Led(I)->OffColor(), QColor(I, 0, 0)) << I;
}

TEST_F(WatchForm, LedRowStartsBlackAndOnlyWaitDbgChangesIt) {
  Machine.Pixel[5] = {255, 0, 0x00FF00};
  Form.UpdateDbg();
  for (int I = 0; I < cTotalPix; I++)
    EXPECT_EQ(Led(I)->OffColor(), QColor(Qt::black)) << I;
}

TEST_F(WatchForm, DarkPixelShowsBlackLedWhileTheGridShowsItsColour) {
  Machine.Pixel[3] = {0, 0, 0x00FF00};
  Form.WaitDbg(LedFrame(Machine));
  EXPECT_EQ(Led(3)->OffColor(), QColor(Qt::black));

  const QImage Image = Render(*Form.Pix);
  const QPoint Centre = Form.Pix->CellRect(4, 3).center();
  EXPECT_EQ(QColor(Image.pixel(Centre)), QColor(0, 0xFF, 0));
}

TEST_F(WatchForm, ColourCircleFollowsEachChangeOfItsPixel) {
  const QPoint Centre = Form.Pix->CellRect(1, 3).center();
  for (TColor C : {0x0000FFu, 0x00FF00u, 0x0000FFu, 0x123456u}) {
    Machine.Pixel[0].Color = C;
    EXPECT_EQ(QColor(Render(*Form.Pix).pixel(Centre)), Rgb(C)) << C;
  }
}

TEST_F(WatchForm, ValueCellsShowTheirBytes) {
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
  bool eventFilter(QObject *, QEvent *E) override {
    Paints += E->type() == QEvent::Paint;
    return false;
  }
};

TEST_F(WatchForm, UpdateDbgPaintsBothGridsAtOnce) {
  Form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  QCoreApplication::processEvents();
  TPaintCounter PixPaints, VarsPaints;
  Form.Pix->installEventFilter(&PixPaints);
  Form.Vars->installEventFilter(&VarsPaints);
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
  EXPECT_EQ(Form.ValColor->text(), "FF0000");
}

TEST_F(WatchForm, HeadersNameEveryRowAndColumn) {
  EXPECT_EQ(Form.Pix->Cells(0, 0), "");
  EXPECT_EQ(Form.Pix->Cells(1, 0), "00");
  EXPECT_EQ(Form.Pix->Cells(16, 0), "0F");
  EXPECT_EQ(Form.Pix->Cells(32, 0), "1F");
  EXPECT_EQ(Form.Pix->Cells(0, 1), "Bright");
  EXPECT_EQ(Form.Pix->Cells(0, 2), "Fade");
  EXPECT_EQ(Form.Pix->Cells(0, 3), "Color");
  EXPECT_EQ(Form.Vars->Cells(0, 0), "V0");
  EXPECT_EQ(Form.Vars->Cells(15, 0), "VF");
}

TEST_F(WatchForm, FirstColumnTakesTheWidthLeftByThePixelColumns) {
  EXPECT_EQ(Form.Pix->ColWidth(0), 63);
  const QRect Last = Form.Pix->CellRect(32, 0);
  EXPECT_EQ(Last.right(), Form.Pix->width() - 1);
}

TEST_F(WatchForm, IsAHiddenToolWindowWithoutButtonsAtMostItsDesignedSize) {
  EXPECT_FALSE(Form.isVisible());
  EXPECT_EQ(Form.windowTitle(), "Watch window");
  const Qt::WindowFlags F = Form.windowFlags();
  EXPECT_EQ(F & Qt::WindowType_Mask, Qt::Tool);
  EXPECT_TRUE(F & Qt::CustomizeWindowHint);
  EXPECT_TRUE(F & Qt::WindowTitleHint);
  EXPECT_FALSE(F & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint |
                    Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  EXPECT_EQ(Form.size(), QSize(831, 261));
  EXPECT_EQ(Form.maximumSize(), QSize(831, 261));
  EXPECT_LT(Form.minimumWidth(), 400);
  EXPECT_EQ(Form.pos(), QPoint(85, 85));
}

// On a small or scaled screen the window is smaller than its contents: scrolling reaches them all.
TEST_F(WatchForm, ASmallerWindowScrollsToTheLastLedAndTheColourRow) {
  Form.resize(400, 150);
  Form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  auto *Scroller = Form.findChild<QScrollArea *>();
  ASSERT_NE(Scroller, nullptr);
  for (QWidget *Far : {static_cast<QWidget *>(Led(31)), static_cast<QWidget *>(Form.ValColor)}) {
    Scroller->ensureWidgetVisible(Far, 0, 0);
    const QRect Shown(Far->mapTo(Scroller->viewport(), QPoint()), Far->size());
    EXPECT_TRUE(Scroller->viewport()->rect().contains(Shown)) << Far->metaObject()->className();
  }
}

TEST_F(WatchForm, AWindowManagerCloseLeavesItShown) {
  Form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  QCloseEvent FromWindowManager;
  QSpontaneKeyEvent::setSpontaneous(&FromWindowManager);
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

  Form.setWindowState(Qt::WindowMinimized);
  Form.hide();
  Form.show();
  EXPECT_FALSE(Form.isMinimized());
}

TEST_F(WatchForm, AMaximiseRequestIsTurnedDown) {
  Form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  Form.setWindowState(Qt::WindowMaximized);
  QCoreApplication::processEvents();
  EXPECT_FALSE(Form.isMaximized());
  EXPECT_EQ(Form.size(), QSize(831, 261));
}

TEST_F(WatchForm, LedsStandInChildOrderWithTheirIndexAsTag) {
  ASSERT_EQ(Form.LedPanel->children().size(), cTotalPix);
  EXPECT_EQ(Led(0), Form.Led0);
  for (int I = 0; I < cTotalPix; I++) {
    ASSERT_NE(Led(I), nullptr);
    EXPECT_EQ(Led(I)->Tag(), I);
    EXPECT_EQ(Led(I)->geometry(), QRect(26 * I, 8, 25, 25)) << I;
    EXPECT_EQ(Led(I)->statusTip(), "LED-strip simulator");
  }
  EXPECT_EQ(Led(31)->geometry().right() + 1, Form.LedPanel->width());
}

TEST_F(WatchForm, AForeignChildDoesNotShiftTheLeds) {
  delete Led(2);
  Machine.Pixel[3] = {256, 0, 0x0000FF};
  Form.WaitDbg(LedFrame(Machine));
  EXPECT_EQ(Led(2)->Tag(), 3);
  EXPECT_EQ(Led(2)->OffColor(), QColor(Qt::black));
}

} // namespace

ZS_GUI_TEST_MAIN
