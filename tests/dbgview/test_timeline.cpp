/*
 * Runs the timeline view and its window over a list of frames held in memory. A test fills the
 * list, sets marker, breakpoints or marks directly, and paints the view into an image whose pixels
 * it checks, or sends mouse and key events and reads the signals that come out. The view fetches
 * frames from the list while it paints, and the list counts those calls, which shows how much is
 * drawn anew. One test runs the zscript program instead and compares the strip with the picture
 * that program renders.
 */
#include <QAccessible>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "gui_main.h"
#include "ui/dbgview/timeline_view.h"
#include "ui/dbgview/timeline_window.h"

namespace {

namespace fs = std::filesystem;

// Frames in a list; each Frame call is counted, to see what a paint draws.
struct TListFrames : ITimelineFrames {
  // List and Lines run in parallel: a frame pushed to one needs an entry in the other, or Line
  // throws.
  std::vector<TFrame> List;
  std::vector<int> Lines;
  std::set<int> Breakpoints;
  // Frames below First count as no longer held, although the list still has them. Marker is the
  // number of frames before the marker: 0 stands before the first, FrameCount() after the newest.
  uint64_t First = 0, Marker = 0;
  std::vector<uint64_t> Marks;
  mutable int Drawn = 0;

  uint64_t FrameCount() const override { return List.size(); }
  uint64_t FirstFrame() const override { return First; }
  TFrame Frame(uint64_t I) const override {
    Drawn++;
    // at throws for an index past the end, so a view that asks for a frame not yet run fails the
    // test.
    return List.at(size_t(I));
  }
  int Line(uint64_t I) const override { return Lines.at(size_t(I)); }
  bool IsBreakpoint(int L) const override { return Breakpoints.count(L) != 0; }
  uint64_t MarkerFrames() const override { return Marker; }
  const std::vector<uint64_t> &WatchMarks() const override { return Marks; }

  void Add(int N) {
    for (int I = 0; I < N; I++) {
      TFrame F{};
      for (int L = 0; L < cTotalPix; L++)
        F[size_t(L)] = TColor((List.size() * 40 + size_t(L) * 8) & 0xFFFFFF);
      List.push_back(F);
      // The size already includes this frame: index 9 gets 10 / 4 + 1 = 3 and index 13 gets 14 / 4
      // + 1 = 4.
      Lines.push_back(int(List.size() / 4 + 1));
    }
  }
};

QImage Grab(QWidget &W) {
  QImage Image(W.size(), QImage::Format_RGB32);
  W.render(&Image);
  return Image;
}

QColor At(const QImage &I, int X, int Y) {
  return I.pixelColor(X, Y);
}

struct Timeline : ::testing::Test {
  TListFrames Frames;
  TTimelineView View{Frames};

  // Leaves 4 pixels of height for each of 32 LEDs and 20 more for what is drawn below the strip.
  void SetUp() override { View.resize(400, 32 * 4 + 20); }
  // The centre of frame I's column at LED L, with the strip starting at frame 0.
  QPoint Cell(int I, int L) const {
    // Centres keep clear of column edges, where the marker is drawn.
    return {I * View.Zoom() + View.Zoom() / 2, L * View.LedHeight() + View.LedHeight() / 2};
  }
};

std::string Slurp(const fs::path &P) {
  std::ifstream In(P, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

// The frames of an auto-run as zscript trace reports them, and as zscript render draws them.
TEST_F(Timeline, StripShowsTheFramesZscriptRenders) {
  // The process number keeps test runs at the same time out of each other's files.
  const fs::path Dir = fs::temp_directory_path() / ("timeline_" + std::to_string(getpid()));
  fs::create_directories(Dir);
  // The temporary stream is closed at the end of the statement, so the script is complete on disk
  // before zscript reads it.
  std::ofstream(Dir / "s.sc")
      << "CLR PF=20\nV0=RD PC=RDRDRD PM=V0 PB=RP PM=RP WT=02\nPNT RST\nend\n";
  // Single quotes keep paths with spaces in one piece for the shell.
  const std::string Zs = std::string("'") + ZSCRIPT_PATH + "' ";
  const std::string Script = " '" + (Dir / "s.sc").string() + "'";
  // Both commands get the same seed, since the script draws random colours and positions;
  // otherwise the two outputs could not be compared.
  ASSERT_EQ(std::system((Zs + "trace --seed 9 --auto --max-steps 200" + Script + " > '" +
                         (Dir / "t.json").string() + "'")
                            .c_str()),
            0);
  ASSERT_EQ(std::system((Zs + "render --seed 9 --frames 60 --scale 1 -o '" +
                         (Dir / "r.png").string() + "'" + Script)
                            .c_str()),
            0);
  std::istringstream In(Slurp(Dir / "t.json"));
  // Each line of the trace is a JSON record of its own. The limit is checked between records, and
  // the exact count of 60 is asserted further down.
  for (std::string Line; std::getline(In, Line) && Frames.List.size() < 60;) {
    const nlohmann::json Record = nlohmann::json::parse(Line);
    for (const auto &E : Record["events"]) {
      if (E[0] != "Frame") continue;
      TFrame F;
      for (int L = 0; L < cTotalPix; L++) {
        const int RGB = std::stoi(E[1][size_t(L)].get<std::string>(), nullptr, 16);
        // Turns RRGGBB into TColor with red in the low byte: FF6000 becomes 0x0060FF. Green stays
        // in place, red and blue change sides.
        F[size_t(L)] = TColor((RGB >> 16) | (RGB & 0xFF00) | (RGB & 0xFF) << 16);
      }
      Frames.List.push_back(F);
      // The line plays no part in this comparison, but the view may ask for it.
      Frames.Lines.push_back(1);
    }
  }
  const QImage Rendered(QString::fromStdString((Dir / "r.png").string()));
  fs::remove_all(Dir);
  ASSERT_EQ(Rendered.height(), 60);
  ASSERT_EQ(Frames.List.size(), 60u);
  // 60 columns of 6 pixels take 360 of the 400, so all frames fit without the strip moving on.
  View.SetZoom(6);
  // Puts the marker after the last frame, outside the pixels compared.
  Frames.Marker = 60;
  const QImage Strip = Grab(View);
  for (int I = 0; I < 60; I++)
    for (int L = 0; L < cTotalPix; L++)
      ASSERT_EQ(At(Strip, Cell(I, L).x(), Cell(I, L).y()), Rendered.pixelColor(L, I))
          << "frame " << I << " LED " << L;
}

TEST_F(Timeline, APaintDrawsOnlyTheNewColumns) {
  Frames.Add(50);
  Grab(View);
  // The second paint below adds just 3 to this count: columns drawn earlier are kept, not fetched
  // again.
  EXPECT_EQ(Frames.Drawn, 50);
  Frames.Add(3);
  const QImage After = Grab(View);
  EXPECT_EQ(Frames.Drawn, 53);
  const TColor C = Frames.List[52][3];
  EXPECT_EQ(At(After, Cell(52, 3).x(), Cell(52, 3).y()),
            QColor(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF));
  // Once the strip is full it moves on by half its width, the newest frame in view.
  Frames.Add(500);
  Grab(View);
  // Half a strip is 50 columns here, so 503 is the leftmost frame and the paint fetches 503 to
  // 552, 50 calls.
  EXPECT_EQ(View.FirstShown(), 553u - 50u);
  EXPECT_EQ(Frames.Drawn, 53 + 50);
}

TEST_F(Timeline, FramesNoLongerHeldAreGreyAndCannotBeChosen) {
  Frames.Add(40);
  // Frames 0 to 9 are gone, 10 is the oldest that can be chosen.
  Frames.First = 10;
  QSignalSpy Chosen(&View, &TTimelineView::FrameChosen);
  const QImage I = Grab(View);
  EXPECT_EQ(At(I, Cell(3, 5).x(), Cell(3, 5).y()), QColor(0x80, 0x80, 0x80));
  EXPECT_NE(At(I, Cell(12, 5).x(), Cell(12, 5).y()), QColor(0x80, 0x80, 0x80));
  QTest::mouseClick(&View, Qt::LeftButton, {}, Cell(3, 5));
  EXPECT_EQ(Chosen.count(), 0);
  QTest::mouseClick(&View, Qt::LeftButton, {}, Cell(12, 5));
  ASSERT_EQ(Chosen.count(), 1);
  EXPECT_EQ(Chosen[0][0].toULongLong(), 12u);
  // A drag chooses each frame it passes once; past the newest it is the newest.
  QTest::mousePress(&View, Qt::LeftButton, {}, Cell(20, 5));
  // The event carries the held left button, which makes it a drag. It lands 100 pixels right of
  // frame 39, the newest, and must be held to it.
  QMouseEvent Move(QEvent::MouseMove, QPointF(Cell(39, 5) + QPoint(100, 0)), QPointF(),
                   Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(&View, &Move);
  // One click before, then the press and the move: a single move reports the frame it reaches, not
  // those it jumped over.
  ASSERT_EQ(Chosen.count(), 3);
  EXPECT_EQ(Chosen[1][0].toULongLong(), 20u);
  EXPECT_EQ(Chosen[2][0].toULongLong(), 39u);
}

TEST_F(Timeline, TheBandMarksBreakpointLinesAndTheMarkerStandsAfterItsFrame) {
  Frames.Add(40);
  Frames.Breakpoints = {3};
  Frames.Marker = 21;
  const QImage I = Grab(View);
  const int BandY = View.StripRect().bottom() + 8;
  // Frames 8..11 were pushed with the debugger on line 3.
  EXPECT_EQ(At(I, Cell(9, 0).x(), BandY), QColor(0xD0, 0x20, 0x20));
  EXPECT_NE(At(I, Cell(13, 0).x(), BandY), QColor(0xD0, 0x20, 0x20));
  // Marker 21 means 21 frames are before it, so its line is at the left edge of column 21, right
  // after frame 20. It runs on through the band.
  EXPECT_EQ(At(I, 21 * View.Zoom(), Cell(0, 7).y()), QColor(Qt::white));
  EXPECT_EQ(At(I, 21 * View.Zoom(), BandY), QColor(Qt::white));
}

// Zooming in on a long recording keeps the marker in view.
TEST_F(Timeline, ZoomKeepsTheMarkerInView) {
  Frames.Add(2000);
  Frames.Marker = 1200;
  View.SetZoom(1);
  // Lays the strip out at the small zoom first, so the next zoom starts from a view that shows
  // many more frames.
  Grab(View);
  View.SetZoom(TTimelineView::cMaxZoom);
  const QImage I = Grab(View);
  const uint64_t From = View.FirstShown();
  ASSERT_LE(From, 1200u);
  // The marker may stand anywhere from the first column shown to the strip's right edge.
  ASSERT_GE(From + uint64_t(View.width() / View.Zoom()), 1200u);
  EXPECT_EQ(At(I, int(1200 - From) * View.Zoom(), 3), QColor(Qt::white));
}

TEST_F(Timeline, KeysAskToTravelAndToZoom) {
  Frames.Add(10);
  QSignalSpy Step(&View, &TTimelineView::StepChosen), End(&View, &TTimelineView::EndChosen);
  QTest::keyClick(&View, Qt::Key_Left);
  QTest::keyClick(&View, Qt::Key_Right);
  QTest::keyClick(&View, Qt::Key_Home);
  QTest::keyClick(&View, Qt::Key_End);
  ASSERT_EQ(Step.count(), 2);
  EXPECT_EQ(Step[0][0].toInt(), -1);
  EXPECT_EQ(Step[1][0].toInt(), 1);
  ASSERT_EQ(End.count(), 2);
  // The signal's argument is false for the start and true for the end.
  EXPECT_FALSE(End[0][0].toBool());
  EXPECT_TRUE(End[1][0].toBool());
  View.SetZoom(1);
  QTest::keyClick(&View, Qt::Key_Minus);
  // 1 is the smallest zoom; a further minus changes nothing.
  EXPECT_EQ(View.Zoom(), 1);
  for (int I = 0; I < 20; I++)
    QTest::keyClick(&View, Qt::Key_Plus);
  EXPECT_EQ(View.Zoom(), TTimelineView::cMaxZoom);
  // -120 is one wheel notch towards the user, which zooms out when Ctrl is held.
  QWheelEvent Wheel(QPointF(10, 10), QPointF(10, 10), {}, QPoint(0, -120), Qt::NoButton,
                    Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&View, &Wheel);
  EXPECT_LT(View.Zoom(), TTimelineView::cMaxZoom);
}

TEST_F(Timeline, WatchMarksAreWedgesThatCtrlArrowsGoTo) {
  Frames.Add(40);
  Frames.Marks = {10};
  View.Refresh();
  const QImage I = Grab(View);
  // A mark stands at the left edge of its frame's column. The second check, 8 pixels on, shows
  // that the wedge is narrow.
  const int X = int(10 - View.FirstShown()) * View.Zoom();
  EXPECT_EQ(At(I, X, 1), QColor(255, 140, 0));
  EXPECT_NE(At(I, X + 8, 1), QColor(255, 140, 0));
  QSignalSpy Mark(&View, &TTimelineView::MarkChosen), Step(&View, &TTimelineView::StepChosen);
  QTest::keyClick(&View, Qt::Key_Right, Qt::ControlModifier);
  QTest::keyClick(&View, Qt::Key_Left, Qt::ControlModifier);
  ASSERT_EQ(Mark.count(), 2);
  EXPECT_TRUE(Mark[0][0].toBool());
  EXPECT_FALSE(Mark[1][0].toBool());
  // With Ctrl the arrows go to a mark instead of stepping, not in addition to it.
  EXPECT_EQ(Step.count(), 0);
}

TEST(TimelineWindow, SaysWhichFramesCannotBeReached) {
  TListFrames Frames;
  TTimelineWindow W(Frames);
  EXPECT_TRUE(W.Status->text().startsWith("No frames yet"));
  Frames.Add(30);
  Frames.First = 12;
  W.Reset();
  // First is 12, so 11 is the last frame that cannot be reached.
  EXPECT_TRUE(W.Status->text().contains("frames 0 to 11 (grey)")) << W.Status->text().toStdString();
  EXPECT_TRUE(W.Hint->text().contains("new recording"));
}

// Where no frame has been run yet the strip is hatched, unlike a black frame.
TEST_F(Timeline, FramesNotRunYetAreNotDrawnLikeBlackFrames) {
  Frames.List.push_back(TFrame{});
  Frames.Lines.push_back(1);
  Frames.Marker = 1;
  const QImage Image = Grab(View);
  EXPECT_EQ(At(Image, Cell(0, 5).x(), Cell(0, 5).y()), QColor(Qt::black));
  std::set<QRgb> Later;
  // Takes one row of pixels well to the right of the single frame and its marker. A plain fill
  // would leave one colour in the set, a hatching several.
  for (int X = Cell(3, 0).x(); X < Cell(12, 0).x(); X++)
    Later.insert(Image.pixel(X, Cell(0, 5).y()));
  EXPECT_EQ(Later.count(qRgb(0, 0, 0)), 0u);
  EXPECT_GT(Later.size(), 1u) << "hatched";
}

TEST_F(Timeline, ItsValueSaysTheFrameItsLineAndTheCount) {
  EXPECT_EQ(View.Where(), "No frames");
  Frames.Add(12);
  Frames.Marker = 6;
  QAccessibleInterface *A = QAccessible::queryAccessibleInterface(&View);
  ASSERT_NE(A, nullptr);
  EXPECT_EQ(A->text(QAccessible::Name), "Timeline");
  // The line is that of the last frame before the marker: the sixth frame was pushed with 6 / 4 +
  // 1 = 2.
  EXPECT_EQ(A->text(QAccessible::Value), "Frame 6 of 12, line 2");
  Frames.Marker = 12;
  // With the marker at the end there is no frame after it, so the line comes from the twelfth: 12
  // / 4 + 1 = 4. The text follows the marker without a Refresh.
  EXPECT_EQ(A->text(QAccessible::Value), "Frame 12 of 12, line 4");
}

TEST_F(Timeline, TheScrollBarFollowsTheStripAndMovesIt) {
  TTimelineWindow Window(Frames);
  Window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
  Frames.Add(2000);
  Frames.Marker = 2000;
  Window.Refresh();
  // Paints before returning, so the strip has caught up with the new frames when the scroll bar is
  // compared.
  Window.View->repaint();
  EXPECT_EQ(Window.Scroll->value(), int(Window.View->FirstShown()));
  EXPECT_GT(Window.Scroll->maximum(), 0);
  Window.Scroll->setValue(0);
  EXPECT_EQ(Window.View->FirstShown(), 0u);
  QTest::keyClick(Window.Scroll, Qt::Key_End);
  EXPECT_EQ(Window.View->FirstShown(), uint64_t(Window.Scroll->maximum()));
}

// Lines that change in neighbouring columns get labels that stay apart.
TEST_F(Timeline, LineLabelsNeverRunTogether) {
  // With 48-pixel cells: the first change of the second cell at its end, of the third at its start.
  for (int I = 0; I < 200; I++) {
    Frames.List.push_back(TFrame{});
    // The line changes at x = 94 and x = 100, only 6 pixels apart at zoom 1. Cells of 48 pixels
    // put these in the second (48 to 95) and third (96 to 143), so one label per cell is not
    // enough to keep them apart.
    Frames.Lines.push_back(I < 94 ? 1 : I < 100 ? 22222 : 33333);
  }
  View.SetZoom(1);
  const QImage Image = Grab(View);
  const int Top = View.StripRect().bottom() + 4, Bottom = View.height() - 1;
  // Columns with ink, and the gaps between runs of them: no run is wider than a label.
  const QColor Back = View.palette().color(QPalette::Window);
  int Widest = 0, Run = 0;
  for (int X = 0; X < View.width(); X++) {
    bool Ink = false;
    for (int Y = Top; Y < Bottom && !Ink; Y++)
      Ink = Image.pixelColor(X, Y) != Back;
    // A column without ink ends the run. Labels drawn into each other would give a run wider than
    // one five-digit number, for which 2 pixels are allowed on top.
    Run = Ink ? Run + 1 : 0;
    Widest = std::max(Widest, Run);
  }
  EXPECT_LE(Widest, View.fontMetrics().horizontalAdvance("22222") + 2);
}

} // namespace
