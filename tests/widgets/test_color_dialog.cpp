/*
 * Drives a colour dialog and its pickers with synthesized mouse and key events, then checks the
 * colour that each part reports. Modal tests go through RunModal, which blocks in the dialog's own
 * event loop while a callback works in it; the callback has to close the dialog. Colours read by a
 * callback are kept in locals of the test and compared after the loop has ended. The remaining
 * tests work on child widgets of a dialog that is not opened, or on a honeycomb picker by itself.
 */
#include "gui_main.h"
#include "ui/widgets/color_dialog.h"
#include "ui/widgets/color_hexagon.h"
#include "ui/widgets/color_hsl.h"
#include "ui/widgets/color_swatch.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <functional>

using TAct = std::function<void(TColorDialog &)>;

// The lookup goes by object name, so renaming a spin box in the dialog means changing the strings
// here too.
static QColor Rgb(const TColorDialog &D) {
  auto Value = [&](const char *Name) { return D.findChild<QSpinBox *>(Name)->value(); };
  return QColor(Value("Red"), Value("Green"), Value("Blue"));
}

static QColor CurrentSwatch(const TColorDialog &D) {
  return D.findChild<TColorSwatch *>("Current")->Color();
}

static void Press(TColorDialog &D, QDialogButtonBox::StandardButton B) {
  QTest::mouseClick(D.findChild<QDialogButtonBox *>()->button(B), Qt::LeftButton);
}

// Finds the cell by exact colour and clicks its centre, rounded to a whole pixel. The return
// inside the loop ends the search at the first match, so the failure below is reached only when no
// cell has the colour.
static void ClickCell(TColorDialog &D, QColor C) {
  auto *Hexagon = D.findChild<THexColorPicker *>();
  for (const THexCell &Cell : Hexagon->Cells())
    if (Cell.Color == C)
      return QTest::mouseClick(Hexagon, Qt::LeftButton, {}, Cell.Center.toPoint());
  ADD_FAILURE() << "no cell of colour " << C.name().toStdString();
}

// Runs the modal dialog while Act works in it from the event loop, as a user would.
static bool RunModal(TColorDialog &D, TAct Act) {
  // Queued before Execute because that call blocks; the timer fires once the dialog's event loop
  // is running.
  QTimer::singleShot(0, [&] {
    auto *Open = qobject_cast<TColorDialog *>(QApplication::activeModalWidget());
    // A failed ASSERT leaves only this lambda, not the test, so Act never runs on the wrong
    // window.
    ASSERT_EQ(Open, &D);
    Act(D);
    // Execute would go on waiting if Act left the dialog open, so a forgotten close is reported
    // and ended here.
    if (D.isVisible()) {
      ADD_FAILURE() << "the dialog stayed open";
      D.reject();
    }
  });
  return D.Execute();
}

TEST(ColorDialog, FirstUseShowsWhite) {
  TColorDialog D;
  EXPECT_EQ(D.SelectedColor(), QColor(Qt::white));
  // Both start out invalid, so the white expected below must have been read inside the callback.
  QColor Current, New;
  EXPECT_FALSE(RunModal(D, [&](TColorDialog &D) {
    Current = CurrentSwatch(D);
    New = D.NewColor();
    Press(D, QDialogButtonBox::Cancel);
  }));
  EXPECT_EQ(Current, QColor(Qt::white));
  EXPECT_EQ(New, QColor(Qt::white));
}

TEST(ColorDialog, OkReturnsTheClickedCellAndShowsItAsCurrentNextTime) {
  TColorDialog D;
  EXPECT_TRUE(RunModal(D, [](TColorDialog &D) {
    ClickCell(D, Qt::red);
    Press(D, QDialogButtonBox::Ok);
  }));
  EXPECT_EQ(D.SelectedColor(), QColor(Qt::red));
  QColor Current;
  EXPECT_TRUE(RunModal(D, [&](TColorDialog &D) {
    Current = CurrentSwatch(D);
    D.SetNewColor(QColor(0x12, 0x34, 0x56));
    Press(D, QDialogButtonBox::Ok);
  }));
  EXPECT_EQ(Current, QColor(Qt::red));
  EXPECT_EQ(D.SelectedColor(), QColor(0x12, 0x34, 0x56));
}

TEST(ColorDialog, CancelLeavesNoColourAndTheNextOpeningShowsNone) {
  TColorDialog D;
  EXPECT_FALSE(RunModal(D, [](TColorDialog &D) {
    D.SetNewColor(Qt::blue);
    Press(D, QDialogButtonBox::Cancel);
  }));
  EXPECT_FALSE(D.SelectedColor().isValid());
  // Starts valid on purpose: a default QColor is invalid and would pass the check below even if
  // the callback never ran.
  QColor Current = Qt::white;
  EXPECT_TRUE(RunModal(D, [&](TColorDialog &D) {
    Current = CurrentSwatch(D);
    D.SetNewColor(Qt::green);
    Press(D, QDialogButtonBox::Ok);
  }));
  EXPECT_FALSE(Current.isValid());
  EXPECT_EQ(D.SelectedColor(), QColor(Qt::green));
}

TEST(ColorDialog, EscapeCancels) {
  TColorDialog D;
  EXPECT_FALSE(RunModal(D, [](TColorDialog &D) { QTest::keyClick(&D, Qt::Key_Escape); }));
  EXPECT_FALSE(D.SelectedColor().isValid());
}

TEST(ColorDialog, RgbFieldsFollowTheHoneycombAndTheOtherWay) {
  TColorDialog D;
  auto *Hexagon = D.findChild<THexColorPicker *>();
  auto *Hsl = D.findChild<THslColorPicker *>();
  const THexCell &Cell = Hexagon->Cells()[20];
  QTest::mouseClick(Hexagon, Qt::LeftButton, {}, Cell.Center.toPoint());
  EXPECT_EQ(Rgb(D), Cell.Color);
  EXPECT_EQ(D.NewColor(), Cell.Color);
  EXPECT_EQ(Hsl->Color(), Cell.Color);

  auto *Blue = D.findChild<QSpinBox *>("Blue");
  // Each setValue changes one component, so the colour passes through mixtures of old and new
  // values; the checks wait until all three give (0, 0, 255).
  D.findChild<QSpinBox *>("Red")->setValue(0);
  D.findChild<QSpinBox *>("Green")->setValue(0);
  Blue->setValue(255);
  EXPECT_EQ(D.NewColor(), QColor(Qt::blue));
  EXPECT_EQ(Hexagon->Color(), QColor(Qt::blue));
  EXPECT_EQ(Hsl->Color(), QColor(Qt::blue));

  // One step away from pure blue no cell matches exactly, so the honeycomb reports an invalid
  // colour while the dialog keeps (0, 0, 254).
  Blue->setValue(254);
  EXPECT_FALSE(Hexagon->Color().isValid());
  EXPECT_EQ(D.NewColor(), QColor(0, 0, 254));
}

TEST(HexColorPicker, CentreIsWhiteAndEveryCellIsDistinct) {
  std::vector<THexCell> Cells = HexCells(10);
  // 127 is a centre cell with six rings around it: 1 + 6 * (1 + 2 + 3 + 4 + 5 + 6). Another 13
  // cells come on top.
  EXPECT_EQ(Cells.size(), 127u + 13u);
  auto Centre = std::find_if(Cells.begin(), Cells.end(),
                             [](const THexCell &C) { return C.Center == QPointF(0, 0); });
  ASSERT_NE(Centre, Cells.end());
  EXPECT_EQ(Centre->Color, QColor(Qt::white));
  // Counting to exactly one catches a missing colour as well as a doubled one.
  for (QColor Pure : {Qt::red, Qt::yellow, Qt::green, Qt::cyan, Qt::blue, Qt::magenta, Qt::black})
    EXPECT_EQ(std::count_if(Cells.begin(), Cells.end(),
                            [&](const THexCell &C) { return C.Color == Pure; }),
              1)
        << QColor(Pure).name().toStdString();
}

TEST(HexColorPicker, ClickPicksTheCellUnderThePointerOnly) {
  THexColorPicker Picker;
  QSignalSpy Picked(&Picker, &THexColorPicker::ColorPicked);
  const THexCell &Cell = Picker.Cells()[40];
  // The offset (3, -4) is 5 pixels from the centre, so the hit test has to accept points off the
  // middle of a cell.
  QTest::mouseClick(&Picker, Qt::LeftButton, {}, (Cell.Center + QPointF(3, -4)).toPoint());
  ASSERT_EQ(Picked.count(), 1);
  EXPECT_EQ(Picked[0][0].value<QColor>(), Cell.Color);
  // This corner belongs to no cell: no signal is sent and the earlier choice stays.
  QTest::mouseClick(&Picker, Qt::LeftButton, {}, QPoint(1, 1));
  EXPECT_EQ(Picked.count(), 1);
  EXPECT_EQ(Picker.Color(), Cell.Color);
}

// Black has no hue of its own, so the picker must remember green while the RGB fields show 0, 0,
// 0. The bottom row of the bar gives black and the middle row brings the green back.
TEST(HslColorPicker, LightnessBarKeepsTheHueThroughBlack) {
  TColorDialog D;
  auto *Picker = D.findChild<THslColorPicker *>();
  D.SetNewColor(Qt::green);
  int BarX = Picker->width() - 5;
  QTest::mouseClick(Picker, Qt::LeftButton, {}, QPoint(BarX, Picker->height() - 1));
  EXPECT_EQ(Rgb(D), QColor(Qt::black));
  QTest::mouseClick(Picker, Qt::LeftButton, {}, QPoint(BarX, Picker->height() / 2));
  QColor Back = Rgb(D);
  // A pixel row need not hit half lightness exactly. At 49 % pure green has a green part of about
  // 250, and at 51 % its red and blue are about 5, hence the margins.
  EXPECT_LT(Back.red(), 10);
  EXPECT_GT(Back.green(), 240);
  EXPECT_LT(Back.blue(), 10);
}

ZS_GUI_TEST_MAIN
