/*
 * Exercises the script editor and its gutter: line bytes kept through the document, bookmarks,
 * breakpoints and change marks that move with edits, keys shared with application actions, and
 * colours on the screen. The tests act through simulated keys, clicks and text cursors, then read
 * the editor's state or count pixels. Rows, breakpoints, bookmark lines and the colour callback
 * count lines from 1, while LineBytes and LineChange count from 0. Painting is judged either by a
 * fresh grab or by what the window system holds, and just the second can show pieces left over
 * from an earlier paint.
 */
#include "gui_main.h"
#include "ui/widgets/code_editor.h"
#include "ui/widgets/editor_gutter.h"

#include <QAction>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSyntaxHighlighter>
#include <QTest>
#include <QTextBlock>
#include <QVBoxLayout>
#include <set>

using TLines = std::vector<std::string>;

// Caret at Pos with the selection reaching back to Anchor, both counted in the whole text.
static void Select(TCodeEditor &E, int Anchor, int Pos) {
  QTextCursor C(E.document());
  // The first call moves both ends of the selection and the second moves the caret alone, so their
  // order decides which end is the anchor. Pos may lie before Anchor.
  C.setPosition(Anchor);
  C.setPosition(Pos, QTextCursor::KeepAnchor);
  E.setTextCursor(C);
}

static void PlaceCaret(TCodeEditor &E, int Line, int Column) {
  Select(E, 0, 0);
  // Column counts UTF-16 units, so an escaped stray byte is one column wide.
  const int Pos = E.document()->findBlockByNumber(Line - 1).position() + Column;
  Select(E, Pos, Pos);
}

// A point inside line Line of the viewport, X pixels from its left edge.
static QPoint InLine(TCodeEditor &E, int Line, int X) {
  const QTextCursor C(E.document()->findBlockByNumber(Line - 1));
  // The height is the middle of the line in viewport coordinates. A caller that reads an image of
  // the whole editor has to add the viewport's position.
  return {X, E.cursorRect(C).center().y()};
}

class CodeEditor : public ::testing::Test {
protected:
  TCodeEditor Editor;
};

TEST_F(CodeEditor, LinesKeepTheirBytesThroughTheDocument) {
  const TLines Lines = {"\xEF\xBB\xBF"
                        "CLR",
                        "\xD0\x9F\xD1\x80\xD0\xB8",
                        "\xCF\xF0\xE8\xE2\xE5\xF2",
                        "\x80\xFF \xC0\xAF \xED\xA0\x80",
                        "a\xE2\x80\xA9"
                        "b",
                        "\tPM=00  \t",
                        ""};
  Editor.SetLines(Lines);
  // The fifth line holds U+2029, at which a text document would start a new block; seven lines
  // show that it did not.
  EXPECT_EQ(Editor.LineCount(), 7);
  EXPECT_EQ(Editor.Lines(), Lines);
  EXPECT_EQ(Editor.LineBytes(3), Lines[3]);
  // Index 7 is one past the last line and -1 is before the first; both give empty bytes instead of
  // failing.
  EXPECT_EQ(Editor.LineBytes(7), "");
  EXPECT_EQ(Editor.LineBytes(-1), "");
}

TEST_F(CodeEditor, EditingBesideStrayBytesKeepsThem) {
  Editor.SetLines({"\xFF\xFE", "x"});
  PlaceCaret(Editor, 1, 2);
  QTest::keyClicks(&Editor, "ab");
  // The caret stands behind two stray bytes, which are two characters. After "ab" is typed, three
  // backspaces take b, a and the FE byte, and FF must stay as it was.
  QTest::keyClick(&Editor, Qt::Key_Backspace);
  QTest::keyClick(&Editor, Qt::Key_Backspace);
  QTest::keyClick(&Editor, Qt::Key_Backspace);
  EXPECT_EQ(Editor.Lines(), (TLines{"\xFF", "x"}));
}

TEST_F(CodeEditor, NoLinesStaysDistinctFromOneEmptyLineUntilEdited) {
  // A text document has at least one block, so its content cannot tell no lines from one empty
  // line. The editor has to keep that difference itself, and drop it at the first edit.
  Editor.SetLines({});
  EXPECT_EQ(Editor.LineCount(), 0);
  EXPECT_TRUE(Editor.Lines().empty());
  EXPECT_EQ(Editor.CaretRow(), 1);

  Editor.SetLines({""});
  EXPECT_EQ(Editor.LineCount(), 1);
  EXPECT_EQ(Editor.Lines(), TLines{""});

  Editor.SetLines({});
  QTest::keyClicks(&Editor, "a");
  EXPECT_EQ(Editor.Lines(), TLines{"a"});
}

TEST_F(CodeEditor, SetLinesStartsAFreshDocument) {
  Editor.SetLines({"a", "b"});
  QTest::keyClicks(&Editor, "x");
  // The 1 is the number of the bookmark, not a line. BookmarkLine answers with the line it marks,
  // or 0 when it is not set.
  Editor.ToggleBookmark(1);
  ASSERT_TRUE(Editor.Modified());

  Editor.SetLines({"c"});
  EXPECT_FALSE(Editor.Modified());
  EXPECT_FALSE(Editor.document()->isUndoAvailable());
  EXPECT_EQ(Editor.LineChange(0), TLineChange::None);
  EXPECT_EQ(Editor.BookmarkLine(1), 0);
}

TEST_F(CodeEditor, CaretRowIsClampedToTheText) {
  Editor.SetLines({"a", "b", "c"});
  // Rows below 1 go to the first line and rows past the end to the last, so 4 and 99 both give 3.
  // A text without lines still has caret row 1.
  for (auto [Row, Expected] : {std::pair{-5, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 3}, {99, 3}}) {
    Editor.SetCaretRow(Row);
    EXPECT_EQ(Editor.CaretRow(), Expected) << "row " << Row;
  }
  Editor.SetLines({});
  Editor.SetCaretRow(5);
  EXPECT_EQ(Editor.CaretRow(), 1);
}

TEST_F(CodeEditor, CaretRowIsScrolledIntoView) {
  Editor.SetLines(TLines(300, "PNT"));
  Editor.resize(300, 150);
  Editor.show();
  // The jumps go down, back up and then to the last line, so scrolling is needed in both
  // directions and at the end of the text.
  for (int Row : {250, 3, 300}) {
    Editor.SetCaretRow(Row);
    EXPECT_TRUE(Editor.viewport()->rect().contains(Editor.cursorRect())) << "row " << Row;
  }
}

TEST_F(CodeEditor, ScrollingTheViewTakesTheCaretAlong) {
  Editor.SetLines(TLines(300, "PNT"));
  Editor.resize(300, 150);
  Editor.show();
  PlaceCaret(Editor, 1, 2);
  Editor.verticalScrollBar()->setValue(100);
  EXPECT_TRUE(Editor.viewport()->rect().contains(Editor.cursorRect()));
  EXPECT_EQ(Editor.textCursor().positionInBlock(), 2);
  Editor.verticalScrollBar()->setValue(10);
  EXPECT_TRUE(Editor.viewport()->rect().contains(Editor.cursorRect()));
}

TEST_F(CodeEditor, InsertAtCaretKeepsTheSelectionTextAndIsOneUndoStep) {
  struct TCase {
    int Anchor, Pos;
    std::string Line;
    int Caret;
  };
  // Both cases select "bcd" in "abcdef" from opposite ends. The insertion goes to the caret and
  // replaces nothing: with the caret at 4 it follows the d and ends at 6, with the caret at 1 it
  // precedes the b and ends at 3.
  for (const TCase &C : {TCase{1, 4, "abcdXYef", 6}, TCase{4, 1, "aXYbcdef", 3}}) {
    Editor.SetLines({"abcdef"});
    Select(Editor, C.Anchor, C.Pos);
    Editor.InsertAtCaret("XY");
    EXPECT_EQ(Editor.Lines(), TLines{C.Line});
    EXPECT_EQ(Editor.textCursor().position(), C.Caret);
    EXPECT_FALSE(Editor.textCursor().hasSelection());
    EXPECT_TRUE(Editor.Modified());
    Editor.undo();
    EXPECT_EQ(Editor.Lines(), TLines{"abcdef"});
  }
}

TEST_F(CodeEditor, ClearAllIsOneUndoableEdit) {
  Editor.SetLines({"CLR", "PNT"});
  Editor.ClearAll();
  EXPECT_TRUE(Editor.IsBlank());
  EXPECT_TRUE(Editor.Modified());
  Editor.undo();
  EXPECT_EQ(Editor.Lines(), (TLines{"CLR", "PNT"}));

  // Clearing a text that has no lines is no edit, so the editor must not come out as modified.
  Editor.SetLines({});
  Editor.ClearAll();
  EXPECT_FALSE(Editor.Modified());
}

TEST_F(CodeEditor, BlankMeansOnlyCodesUpTo32) {
  // Codes up to 32 count as blank, space included. 7F is a control code too but lies above the
  // limit, and a stray byte such as 80 is content as well.
  const std::pair<TLines, bool> Cases[] = {
      {{}, true},
      {{""}, true},
      {{" \t\x01\x1F", "", " "}, true},
      {{"  ", "  a"}, false},
      {{"\x7F"}, false},
      {{"\x80"}, false},
  };
  for (const auto &[Lines, Blank] : Cases) {
    Editor.SetLines(Lines);
    EXPECT_EQ(Editor.IsBlank(), Blank) << ::testing::PrintToString(Lines);
  }
}

TEST_F(CodeEditor, BlankFollowsEdits) {
  QSignalSpy Spy(&Editor, &TCodeEditor::BlankChanged);
  Editor.SetLines({"  ", "\t"});
  PlaceCaret(Editor, 2, 1);
  QTest::keyClicks(&Editor, "x");
  EXPECT_FALSE(Editor.IsBlank());
  QTest::keyClick(&Editor, Qt::Key_Return);
  QTest::keyClicks(&Editor, "y");
  QTest::keyClick(&Editor, Qt::Key_Backspace);
  EXPECT_FALSE(Editor.IsBlank()) << "x is still there";
  QTest::keyClick(&Editor, Qt::Key_Up);
  QTest::keyClick(&Editor, Qt::Key_End);
  QTest::keyClick(&Editor, Qt::Key_Backspace);
  EXPECT_TRUE(Editor.IsBlank());
  // The signal reports a change of state, not an edit. Typing x gives the first one; the line
  // break, the y and its removal give none because x is still there; removing x gives the second.
  ASSERT_EQ(Spy.count(), 2);
  EXPECT_FALSE(Spy[0][0].toBool());
  EXPECT_TRUE(Spy[1][0].toBool());
}

TEST_F(CodeEditor, ChangeMarksFollowEditsAndSaves) {
  Editor.SetLines({"a", "b", "c"});
  PlaceCaret(Editor, 2, 1);
  QTest::keyClicks(&Editor, "x");
  EXPECT_EQ(Editor.LineChange(0), TLineChange::None);
  EXPECT_EQ(Editor.LineChange(1), TLineChange::Unsaved);

  Editor.MarkSaved();
  PlaceCaret(Editor, 3, 0);
  QTest::keyClicks(&Editor, "y");
  EXPECT_EQ(Editor.LineChange(1), TLineChange::Saved);
  EXPECT_EQ(Editor.LineChange(2), TLineChange::Unsaved);
  EXPECT_EQ(Editor.LineChange(0), TLineChange::None);
}

// A highlighter keeps its own state in every block it colours.
TEST_F(CodeEditor, ChangeMarksSurviveAHighlighterThatWritesBlockStates) {
  class TStateWriter : public QSyntaxHighlighter {
  public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

  protected:
    void highlightBlock(const QString &Text) override {
      // Overwrites the one integer a text block offers as its state, here with 8 for "a". Change
      // marks kept in that integer would be lost at the next highlighting.
      setCurrentBlockState(int(Text.size()) + 7);
    }
  };
  Editor.SetLines({"a", "b", "c"});
  TStateWriter Writer(Editor.document());
  PlaceCaret(Editor, 2, 1);
  QTest::keyClicks(&Editor, "x");
  Writer.rehighlight();
  EXPECT_EQ(Editor.LineChange(0), TLineChange::None);
  EXPECT_EQ(Editor.LineChange(1), TLineChange::Unsaved);
  EXPECT_EQ(Editor.LineChange(2), TLineChange::None);
  Editor.MarkSaved();
  Writer.rehighlight();
  EXPECT_EQ(Editor.LineChange(1), TLineChange::Saved);
}

TEST_F(CodeEditor, GutterPaintsTheChangeBar) {
  Editor.resize(300, 150);
  Editor.show();
  Editor.SetLines({"a", "b", "c"});
  PlaceCaret(Editor, 2, 1);
  QTest::keyClicks(&Editor, "x");
  // From right to left before the viewport come the separator and then the change bar, so two
  // pixels left of the separator is inside the bar.
  const int BarX = Editor.viewport()->x() - TEditorGutter::cSeparatorWidth - 2;
  auto BarAt = [&](int Line) {
    const QPoint P = InLine(Editor, Line, 0) + Editor.viewport()->pos();
    return Editor.grab().toImage().pixelColor(BarX, P.y());
  };
  EXPECT_EQ(BarAt(2), TEditorGutter::cUnsavedColor);
  EXPECT_NE(BarAt(1), TEditorGutter::cUnsavedColor);
  Editor.MarkSaved();
  EXPECT_EQ(BarAt(2), TEditorGutter::cSavedColor);
}

// Breakpoints on lines 2 and 4 of a..e, then one edit.
struct TBreakEdit {
  const char *Name;
  int Anchor, Pos; // the selection replaced, as positions in "a\nb\nc\nd\ne"
  const char *Text;
  std::vector<int> Lines;
};

const TBreakEdit BreakEdits[] = {
    {"line break at the end of line 1", 1, 1, "\n", {3, 5}},
    {"line break at the start of line 2", 2, 2, "\n", {3, 5}},
    {"two lines inserted above", 0, 0, "x\ny\n", {4, 6}},
    {"line break at the end of line 2", 3, 3, "\n", {2, 5}},
    {"typing on line 2", 3, 3, "xy", {2, 4}},
    {"line 2 deleted", 2, 4, "", {3}},
    {"line 2 joined to line 1", 1, 2, "", {3}},
    {"lines 2 to 4 deleted from inside line 1", 1, 7, "", {}},
    {"line 5 joined to line 4", 7, 8, "", {2, 4}},
    {"line 4 joined to line 3", 5, 6, "", {2}},
    {"text of line 2 replaced", 2, 3, "xyz", {2, 4}},
    {"lines 1 to 3 deleted", 0, 6, "", {1}},
    {"line 4 replaced", 6, 8, "z\n", {2}},
};

TEST_F(CodeEditor, BreakpointsMoveWithTheirLinesAndGoWithThem) {
  for (const TBreakEdit &C : BreakEdits) {
    // Setting the lines also drops the breakpoints left by the previous case; otherwise the
    // toggles below could switch one off instead of on.
    Editor.SetLines({"a", "b", "c", "d", "e"});
    Editor.ToggleBreakpoint(2);
    Editor.ToggleBreakpoint(4);
    QTextCursor Cur(Editor.document());
    Cur.setPosition(C.Anchor);
    Cur.setPosition(C.Pos, QTextCursor::KeepAnchor);
    Cur.insertText(C.Text);
    EXPECT_EQ(Editor.BreakpointLines(), C.Lines) << C.Name;
  }
}

TEST_F(CodeEditor, BreakpointsAreNoEditAndANewTextHasNone) {
  Editor.SetLines({"a", "b", "c"});
  Editor.ToggleBreakpoint(3);
  Editor.ToggleBreakpoint(1);
  Editor.ToggleBreakpoint(9);
  EXPECT_EQ(Editor.BreakpointLines(), (std::vector<int>{1, 3}));
  EXPECT_TRUE(Editor.IsBreakpoint(3));
  EXPECT_FALSE(Editor.IsBreakpoint(2));
  EXPECT_FALSE(Editor.IsBreakpoint(0));
  EXPECT_FALSE(Editor.Modified());
  EXPECT_FALSE(Editor.document()->isUndoAvailable());
  EXPECT_EQ(Editor.LineChange(2), TLineChange::None);
  Editor.ToggleBreakpoint(3);
  EXPECT_EQ(Editor.BreakpointLines(), std::vector<int>{1});
  Editor.ClearBreakpoints();
  EXPECT_TRUE(Editor.BreakpointLines().empty());
  Editor.ToggleBreakpoint(2);
  Editor.SetLines({"a", "b", "c"});
  EXPECT_TRUE(Editor.BreakpointLines().empty());
}

TEST_F(CodeEditor, AClickInTheMarksColumnTogglesABreakpointDrawnAsARedDot) {
  Editor.resize(300, 150);
  Editor.show();
  Editor.SetLines({"a", "b", "c"});
  QWidget *Gutter = Editor.findChild<TEditorGutter *>();
  ASSERT_NE(Gutter, nullptr);
  auto At = [&](int Line, int X) { return QPoint(X, InLine(Editor, Line, 0).y()); };
  auto Dot = [&](int Line) { return Gutter->grab().toImage().pixelColor(At(Line, 4)); };
  // Taken before the first click, as the reference for a line without a dot.
  const QColor Plain = Dot(2);
  QTest::mouseClick(Gutter, Qt::LeftButton, {}, At(2, 4));
  EXPECT_EQ(Editor.BreakpointLines(), std::vector<int>{2});
  EXPECT_EQ(Dot(2), TEditorGutter::cBreakpointColor);
  EXPECT_EQ(Dot(1), Plain);
  QTest::mouseClick(Gutter, Qt::LeftButton, {}, At(3, 20));
  EXPECT_EQ(Editor.BreakpointLines(), (std::vector<int>{2, 3}));
  // Clicks at 1, 4 and 20 pixels fall in the marks column, while 30 is already over the numbers
  // and must change nothing.
  QTest::mouseClick(Gutter, Qt::LeftButton, {}, At(2, 30));
  EXPECT_EQ(Editor.BreakpointLines(), (std::vector<int>{2, 3})) << "line numbers take no click";
  QTest::mouseClick(Gutter, Qt::LeftButton, {}, At(2, 1));
  EXPECT_EQ(Editor.BreakpointLines(), std::vector<int>{3});
  EXPECT_EQ(Dot(2), Plain);
  EXPECT_FALSE(Editor.Modified());
}

TEST_F(CodeEditor, GutterIs47PixelsUpToTwoDigitsAndWidensToFitMore) {
  Editor.SetLines(TLines(99, ""));
  EXPECT_EQ(Editor.viewport()->x() - Editor.contentsRect().x(), 47);
  Editor.SetLines(TLines(10000, ""));
  // The last number, 10000, has five digits, so the gutter must have room for five of them besides
  // its marks, bar and separator. More room than that is allowed.
  const int Digits = 5 * Editor.fontMetrics().horizontalAdvance('9');
  EXPECT_GE(Editor.viewport()->x() - Editor.contentsRect().x(),
            TEditorGutter::cMarksWidth + Digits + TEditorGutter::cBarWidth +
                TEditorGutter::cSeparatorWidth);
}

TEST_F(CodeEditor, FontIsFixedPitchThirteenPixelsWithTabsOfThree) {
  const QFont F = Editor.font();
  EXPECT_EQ(F.family(), "Courier New");
  EXPECT_EQ(F.pixelSize(), 13);
  EXPECT_TRUE(QFontInfo(F).fixedPitch());
  // Without antialiasing a text pixel has exactly the text colour, which the pixel comparisons
  // further down depend on.
  EXPECT_EQ(F.styleStrategy() & QFont::NoAntialias, QFont::NoAntialias);
  EXPECT_DOUBLE_EQ(Editor.tabStopDistance(),
                   3 * QFontMetricsF(F).horizontalAdvance(QLatin1Char(' ')));
  EXPECT_EQ(Editor.lineWrapMode(), QPlainTextEdit::NoWrap);
}

// Runs its test for an editable and for a read-only editor, with the parameter as the read-only
// flag. The parameter interface is added beside the fixture so that the editor member can be
// shared.
class LineColors : public CodeEditor, public ::testing::WithParamInterface<bool> {};

TEST_P(LineColors, PaintTheWholeWidthOfTheLinesTheCallbackPicks) {
  const QColor FG(255, 255, 0), BG(0, 0, 255);
  std::set<int> Asked;
  Editor.SetLineColors([&](int Line, QColor &F, QColor &B) {
    Asked.insert(Line);
    if (Line != 2) return false;
    F = FG, B = BG;
    return true;
  });
  Editor.SetLines({"CLR", "WWWWWWWW", "PNT"});
  Editor.setReadOnly(GetParam());
  Editor.resize(300, 150);
  Editor.show();
  // Forgets the questions asked while the window was being shown, so that the set holds just the
  // lines asked for by the grab below.
  Asked.clear();
  const QImage Img = Editor.viewport()->grab().toImage();

  EXPECT_EQ(Asked, (std::set<int>{1, 2, 3}));
  // Three pixels from the right edge is far behind the eight letters, so finding the background
  // there shows that the colour spans the view and not just the text.
  const int Right = Editor.viewport()->width() - 3;
  EXPECT_EQ(Img.pixelColor(InLine(Editor, 2, Right)), BG);
  EXPECT_EQ(Img.pixelColor(InLine(Editor, 2, 1)), BG);
  EXPECT_NE(Img.pixelColor(InLine(Editor, 1, Right)), BG);
  // Counts pixels in the text colour within a band around the middle of the line. The background
  // checks alone would pass if the text were missing.
  int Text = 0;
  for (int X = 0; X < 80; ++X)
    for (int Dy = -4; Dy <= 4; ++Dy)
      Text += Img.pixelColor(InLine(Editor, 2, X) + QPoint(0, Dy)) == FG;
  EXPECT_GT(Text, 10);
}

INSTANTIATE_TEST_SUITE_P(ReadOnly, LineColors, ::testing::Bool(),
                         ::testing::PrintToStringParamName());

// A highlighter that colours every character red.
class TRedText : public QSyntaxHighlighter {
public:
  using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
  void highlightBlock(const QString &Text) override { setFormat(0, int(Text.size()), Qt::red); }
};

TEST_F(CodeEditor, LineColorsWinOverHighlightedTextAndChangeMarksStay) {
  const QColor FG(255, 255, 0), BG(0, 0, 255);
  Editor.SetLineColors([&](int Line, QColor &F, QColor &B) {
    F = FG, B = BG;
    return Line == 2;
  });
  Editor.SetLines({"WWWWWWWW", "WWWWWWWW"});
  TRedText Red(Editor.document());
  Red.rehighlight();
  Editor.resize(300, 150);
  Editor.show();
  const QImage Img = Editor.viewport()->grab().toImage();
  auto Count = [&](int Line, const QColor &C) {
    int N = 0;
    for (int X = 0; X < 80; ++X)
      for (int Dy = -4; Dy <= 4; ++Dy)
        N += Img.pixelColor(InLine(Editor, Line, X) + QPoint(0, Dy)) == C;
    return N;
  };
  EXPECT_GT(Count(1, Qt::red), 10);
  EXPECT_EQ(Count(2, Qt::red), 0);
  EXPECT_GT(Count(2, FG), 10);
  // Neither the special colours nor the highlighter's formats change the text, so they must leave
  // no change marks and no modified state.
  EXPECT_EQ(Editor.LineChange(0), TLineChange::None);
  EXPECT_EQ(Editor.LineChange(1), TLineChange::None);
  EXPECT_FALSE(Editor.Modified());
}

// A line in special colours is drawn apart from the text control, as one run: its text must
// stand where the control puts it on a plain line, tabs and all, and follow an edit at once.
TEST_F(CodeEditor, ALineInSpecialColoursShowsItsTextWhereAPlainLineHasIt) {
  const QColor FG(255, 255, 0), BG(0, 0, 255);
  int Special = 2;
  Editor.SetLineColors([&](int Line, QColor &F, QColor &B) {
    F = FG, B = BG;
    return Line == Special;
  });
  Editor.SetLines({"CLR", "\tPB=FF PM=00\tPNT LV0<1F", "INF"});
  TRedText Red(Editor.document());
  Red.rehighlight();
  Editor.resize(400, 150);
  Editor.show();
  // The pixels of line 2 that show its text; none may show anything but text and background.
  auto Ink = [&] {
    const QImage Img = Editor.viewport()->grab().toImage();
    const QColor Back = Special ? BG : Editor.palette().color(QPalette::Base);
    // Holds one flag per pixel, row by row over 13 rows, true where there is ink. Masks from two
    // paints can be compared even when their colours differ.
    std::vector<bool> Mask;
    for (int Dy = -6; Dy <= 6; ++Dy)
      for (int X = 0; X < Img.width(); ++X) {
        const QColor C = Img.pixelColor(InLine(Editor, 2, X) + QPoint(0, Dy));
        EXPECT_TRUE(C == Back || C == (Special ? FG : QColor(Qt::red))) << X << "," << Dy;
        Mask.push_back(C != Back);
      }
    return Mask;
  };
  Ink();
  // The text is replaced after its line has already been painted in special colours, so a drawing
  // kept from the old text would show up in the next mask.
  Editor.SetLines({"CLR", "V0=00\t\tREV", "INF"});
  const std::vector<bool> Colored = Ink();
  Special = 0;
  const std::vector<bool> Plain = Ink();
  // Two empty masks would be equal as well; this makes sure there is text to compare.
  EXPECT_GT(std::count(Plain.begin(), Plain.end(), true), 20);
  EXPECT_EQ(Colored, Plain);
}

// During a run the colours follow the lines only at full repaints; a partial repaint must not
// leave pieces of a line in colours it no longer has, nor colour a piece of a line. A caret
// update reaches a pixel into the lines beside it, so the lines watched here stand apart.
class TornColors : public ::testing::Test {
protected:
  TCodeEditor Editor;
  const QColor BG{0, 0, 255};
  int Special = 3;

  void SetUp() override {
    Editor.SetLineColors([this](int Line, QColor &F, QColor &B) {
      if (Line != Special) return false;
      F = Qt::yellow, B = BG;
      return true;
    });
    Editor.SetLines({"CLR", "PF=10", "PB=FF PM=00", "PNT", "RST", "WT=01", "RPT"});
    Editor.setReadOnly(true);
    Editor.resize(400, 200);
    Editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Editor));
    Editor.RepaintNow();
  }
  // What the window system was last given, not a fresh rendering.
  QImage Shown() {
    QCoreApplication::processEvents();
    // Cutting the image to the viewport leaves the gutter out, so that viewport coordinates can be
    // used on it directly.
    const QPoint At = Editor.viewport()->mapTo(&Editor, QPoint());
    return Editor.screen()
        ->grabWindow(Editor.winId())
        .toImage()
        .copy(QRect(At, Editor.viewport()->size()));
  }
  // How many pixels along the middle of Line show colour C.
  int Pixels(const QImage &Img, int Line, QColor C) {
    int N = 0;
    for (int X = 0; X < Img.width(); ++X)
      N += Img.pixelColor(InLine(Editor, Line, X)) == C;
    return N;
  }
  // A line in special colours shows no plain background, a plain line no special one.
  bool Whole(const QImage &Img, int Line, bool Colored) {
    const QColor Plain = Editor.palette().color(QPalette::Base);
    // Both halves are needed: the first finds a leftover piece of the wrong background, the second
    // makes sure the right one is there at all.
    return Pixels(Img, Line, Colored ? Plain : BG) == 0 &&
           Pixels(Img, Line, Colored ? BG : Plain) > 0;
  }
  void Click(int Line, int X = 30) {
    QTest::mouseClick(Editor.viewport(), Qt::LeftButton, {}, InLine(Editor, Line, X));
  }
};

TEST_F(TornColors, AFullRepaintColoursTheWholeLine) {
  const QImage Img = Shown();
  EXPECT_TRUE(Whole(Img, 3, true));
  EXPECT_TRUE(Whole(Img, 6, false));
}

TEST_F(TornColors, ClickOnALineThatLostItsColoursRepaintsAllOfIt) {
  Special = 6;
  Click(3);
  const QImage Img = Shown();
  EXPECT_TRUE(Whole(Img, 3, false));
  EXPECT_TRUE(Whole(Img, 6, false)); // untouched: it waits for a full repaint
}

TEST_F(TornColors, ClickOnALineThatGainedColoursRepaintsAllOfIt) {
  Special = 6;
  Click(6);
  const QImage Img = Shown();
  EXPECT_TRUE(Whole(Img, 6, true));
  EXPECT_TRUE(Whole(Img, 3, true)); // untouched: it waits for a full repaint
}

// Line 6 gets its colours from a partial repaint, not a full one, and still loses them whole.
TEST_F(TornColors, ALineColouredByAPartialRepaintLosesItsColoursWhole) {
  Special = 6;
  Click(6);
  Special = 7;
  Click(6, 10);
  EXPECT_TRUE(Whole(Shown(), 6, false));
}

struct TPaintedArea : QObject {
  QRegion Area;
  // Adds up the regions of the paint events sent to the watched widget, in that widget's
  // coordinates. Returning false lets the widget go on and paint.
  bool eventFilter(QObject *, QEvent *E) override {
    if (E->type() == QEvent::Paint) Area += static_cast<QPaintEvent *>(E)->region();
    return false;
  }
};

// The gutter repaints only the lines whose number or marks an edit changed, and what the window
// system shows of it stays what painting it afresh gives.
TEST_F(CodeEditor, GutterRepaintsOnlyChangedLinesYetShowsWhatAFreshPaintWould) {
  Editor.SetLines({"CLR", "PF=10", "PNT", "RST", "WT=01", "RPT", "PB=FF"});
  Editor.resize(300, 200);
  Editor.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Editor));
  QWidget *Gutter = Editor.findChild<TEditorGutter *>();
  ASSERT_NE(Gutter, nullptr);
  auto Shown = [&] {
    QCoreApplication::processEvents();
    return Editor.screen()
        ->grabWindow(Editor.winId())
        .toImage()
        .copy(QRect(Gutter->mapTo(&Editor, QPoint()), Gutter->size()))
        .convertToFormat(QImage::Format_RGB32);
  };
  // Both images are brought to one pixel format so that the comparison is about their colours and
  // not about how they are stored.
  auto Fresh = [&] { return Gutter->grab().toImage().convertToFormat(QImage::Format_RGB32); };
  auto Edit = [&](int Line, int Column, const QString &Text, int Removed = 0) {
    PlaceCaret(Editor, Line, Column);
    QTextCursor C = Editor.textCursor();
    // Removed counts characters after the caret, and a line break counts as one, so an edit can
    // reach over several lines.
    C.setPosition(C.position() + Removed, QTextCursor::KeepAnchor);
    C.insertText(Text);
  };
  Edit(2, 0, "X");
  EXPECT_EQ(Shown(), Fresh());
  Editor.ToggleBreakpoint(5);
  Editor.ToggleBookmark(3);
  Edit(3, 0, "\n");
  EXPECT_EQ(Shown(), Fresh());
  TPaintedArea Painted;
  Gutter->installEventFilter(&Painted);
  Edit(3, 1, "Y");
  // The screen is read and the painted area checked before the fresh paint, because grabbing the
  // gutter sends it a paint event for its full area, which the filter would record too.
  const QImage AfterY = Shown();
  EXPECT_FALSE(Painted.Area.contains(InLine(Editor, 6, 0))) << "an unchanged line was painted";
  EXPECT_EQ(AfterY, Fresh());
  // The nine characters are the 3 of "RST", its line break and the 5 of "WT=01". The breakpoint
  // was set on that last line and had moved down with it, so its dot has to vanish as well.
  Edit(5, 0, "", 9); // the line break of line 5 and all of line 6 go: the lines below move up
  EXPECT_EQ(Shown(), Fresh());
  // The character count includes the closing separator of the last block, which cannot be removed;
  // one less is the whole text.
  Edit(1, 0, "", Editor.document()->characterCount() - 1);
  EXPECT_EQ(Shown(), Fresh());
}

TEST_F(TornColors, ChangedColoursRepaintOnlyTheLinesThatChanged) {
  Special = 6;
  // Lets paints that are still waiting finish before the filter is installed, or they would be
  // counted as caused by the colour update.
  QCoreApplication::processEvents();
  TPaintedArea Painted;
  Editor.viewport()->installEventFilter(&Painted);
  Editor.UpdateChangedColors();
  const QImage Img = Shown();
  EXPECT_TRUE(Whole(Img, 3, false));
  EXPECT_TRUE(Whole(Img, 6, true));
  for (int Line : {1, 5, 7})
    EXPECT_FALSE(Painted.Area.contains(InLine(Editor, Line, 30))) << Line;
}

class FocusedEditor : public ::testing::Test {
protected:
  QWidget Window;
  // The window owns both editors as their parent, so it is declared first and the tests do not
  // delete them. The second editor is there to take the focus away.
  TCodeEditor *Editor = new TCodeEditor(&Window);
  QPlainTextEdit *Other = new QPlainTextEdit(&Window);

  FocusedEditor() {
    auto *L = new QVBoxLayout(&Window);
    L->addWidget(Editor);
    L->addWidget(Other);
    Window.resize(400, 300);
    Window.show();
    Window.activateWindow();
    Editor->setFocus();
    // A widget has the focus only while its window is active, so the tests must not send keys
    // before this.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&Window));
    EXPECT_TRUE(Editor->hasFocus());
  }
  // True when an application-wide action with this shortcut ran on the key.
  bool ActionRuns(QKeyCombination Key) {
    // The action lives for one key press. Its end takes the shortcut away, so that it cannot
    // answer the key of the next case.
    QAction A(&Window);
    A.setShortcut(Key);
    A.setShortcutContext(Qt::ApplicationShortcut);
    Window.addAction(&A);
    bool Ran = false;
    QObject::connect(&A, &QAction::triggered, [&] { Ran = true; });
    // Qt first asks the focused widget whether it wants the key for itself, and the action runs
    // when the widget does not claim it.
    QTest::keyClick(Editor, Key.key(), Key.keyboardModifiers());
    return Ran;
  }
};

TEST_F(FocusedEditor, TakesItsOwnKeysBeforeActionsAndLeavesTheOthers) {
  // The flag tells whether the action gets the key. The editor keeps its line break on Ctrl+N and
  // its bookmark digits, with or without Shift; Ctrl+4 is kept even though bookmark 4 is not set.
  const std::pair<QKeyCombination, bool> Cases[] = {
      {Qt::CTRL | Qt::Key_N, false},
      {Qt::CTRL | Qt::Key_4, false},
      {Qt::CTRL | Qt::SHIFT | Qt::Key_4, false},
      {Qt::CTRL | Qt::Key_O, true},
      {Qt::CTRL | Qt::Key_S, true},
      {Qt::Key_F8, true},
      {Qt::Key_F9, true},
      {Qt::Key_F10, true},
      {Qt::Key_F11, true},
      {Qt::CTRL | Qt::Key_Space, true},
  };
  for (const auto &[Key, Runs] : Cases)
    EXPECT_EQ(ActionRuns(Key), Runs) << QKeySequence(Key).toString().toStdString();
}

TEST_F(FocusedEditor, CtrlNBreaksTheLineAndKeepsTheCaret) {
  Editor->SetLines({"abcdef"});
  PlaceCaret(*Editor, 1, 3);
  QTest::keyClick(Editor, Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(Editor->Lines(), (TLines{"abc", "def"}));
  // Unlike Return, this key leaves the caret before the new break, at position 3 behind "abc". A
  // single undo joins the line again.
  EXPECT_EQ(Editor->CaretRow(), 1);
  EXPECT_EQ(Editor->textCursor().position(), 3);
  Editor->undo();
  EXPECT_EQ(Editor->Lines(), TLines{"abcdef"});

  Editor->setReadOnly(true);
  QTest::keyClick(Editor, Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(Editor->Lines(), TLines{"abcdef"});
}

TEST_F(FocusedEditor, BookmarkKeysToggleAndGoTo) {
  Editor->SetLines({"a", "b", "c", "d"});
  PlaceCaret(*Editor, 2, 0);
  QTest::keyClick(Editor, Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Editor->BookmarkLine(3), 2);
  PlaceCaret(*Editor, 1, 0);
  QTest::keyClick(Editor, Qt::Key_Return);
  EXPECT_EQ(Editor->BookmarkLine(3), 3) << "the mark moves with its line";

  PlaceCaret(*Editor, 5, 0);
  QTest::keyClick(Editor, Qt::Key_3, Qt::ControlModifier);
  EXPECT_EQ(Editor->CaretRow(), 3);
  QTest::keyClick(Editor, Qt::Key_NumberSign, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Editor->BookmarkLine(3), 0) << "Shift+3 arrives as # on a US keyboard";
  QTest::keyClick(Editor, Qt::Key_7, Qt::ControlModifier);
  EXPECT_EQ(Editor->CaretRow(), 3) << "an unset mark goes nowhere";
}

TEST_F(FocusedEditor, HiddenSelectionIsNotDrawnWithoutFocus) {
  Editor->SetLines({"WWWWWWWWWWWW"});
  Select(*Editor, 0, 12);
  auto HighlightPixels = [&] {
    const QColor H = Editor->palette().color(QPalette::Active, QPalette::Highlight);
    const QImage Img = Editor->viewport()->grab().toImage();
    int N = 0;
    for (int X = 0; X < 60; ++X)
      N += Img.pixelColor(InLine(*Editor, 1, X)) == H;
    return N;
  };
  // Makes sure the count does see a drawn selection; without this the zero expected below would
  // prove nothing.
  ASSERT_GT(HighlightPixels(), 0);
  Other->setFocus();
  ASSERT_FALSE(Editor->hasFocus());
  Editor->SetHideSelection(true);
  EXPECT_EQ(HighlightPixels(), 0);
  Editor->setFocus();
  EXPECT_GT(HighlightPixels(), 0);
}

TEST_F(FocusedEditor, ReadOnlyEditorStillMovesItsCaretByKeys) {
  Editor->SetLines({"a", "b"});
  // Qt leaves a read-only plain text edit with selection by mouse alone, where the arrow keys move
  // no caret. The editor has to keep keyboard movement on.
  Editor->setReadOnly(true);
  QTest::keyClick(Editor, Qt::Key_Down);
  EXPECT_EQ(Editor->CaretRow(), 2);
}

// The lines in view are kept between walks; a scroll, an edit above them or a smaller view
// gives the lines of the new view.
TEST_F(CodeEditor, TheLinesInViewFollowScrollsEditsAndSize) {
  Editor.resize(300, 200);
  Editor.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Editor));
  Editor.SetLines(TLines(500, "PNT"));
  auto Shown = [&] {
    std::vector<int> Lines;
    Editor.ForEachVisibleBlock(
        Editor.viewport()->height(),
        [&](const QTextBlock &B, const QRectF &) { Lines.push_back(B.blockNumber() + 1); });
    // Gives the number of the first line in view and how many lines the walk visited. It needs at
    // least one visited line.
    return std::make_pair(Lines.front(), int(Lines.size()));
  };
  const auto [Top, Count] = Shown();
  EXPECT_EQ(Top, 1);
  Editor.verticalScrollBar()->setValue(100);
  EXPECT_EQ(Shown().first, 101);
  QTextCursor(Editor.document()).insertText("A\nB\n");
  EXPECT_EQ(Shown().first, 101);
  EXPECT_EQ(Editor.document()->findBlockByNumber(100).text(), "PNT");
  Editor.verticalScrollBar()->setValue(0);
  std::vector<std::string> Texts;
  Editor.ForEachVisibleBlock(Editor.viewport()->height(), [&](const QTextBlock &B, const QRectF &) {
    Texts.push_back(B.text().toStdString());
  });
  EXPECT_EQ(Texts[0], "A");
  EXPECT_EQ(Texts[2], "PNT");
  Editor.resize(300, 100);
  EXPECT_LT(Shown().second, Count);
}

// A long line is shown cut and keeps its bytes; the editor stays read-only while one is in
// the text, whatever its owner sets, and takes its owner's choice back when the line goes.
TEST_F(CodeEditor, ALongLineIsShownCutAndHoldsTheEditorReadOnly) {
  // The bytes are the limit for a shown line plus 3,145,728 more. The note is expected to name
  // 3,149,824, so the limit is 4096.
  const std::string Long = std::string(TCodeEditor::cLongLine, 'P') + std::string(3 << 20, 'Q');
  Editor.SetLines({"PNT", Long, "CLR"}); // before the editor is shown, as a file given at start
  Editor.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Editor));
  // A block's length counts its closing separator, hence the minus one. The document holds just
  // the shown part of the line, while Lines and LineBytes still give it in full.
  EXPECT_EQ(Editor.document()->findBlockByNumber(1).length() - 1, int(TCodeEditor::cLongLine));
  EXPECT_EQ(Editor.Lines(), (TLines{"PNT", Long, "CLR"}));
  EXPECT_EQ(Editor.LineBytes(1), Long);
  EXPECT_TRUE(Editor.HasCutLines());
  EXPECT_TRUE(Editor.isReadOnly());
  const QLabel *Note = Editor.findChild<QLabel *>();
  ASSERT_TRUE(Note);
  EXPECT_TRUE(Note->isVisible());
  EXPECT_GT(Note->height(), 10);
  EXPECT_GE(Editor.viewport()->y(), Note->geometry().bottom());
  EXPECT_TRUE(Note->text().contains("3,149,824")) << Note->text().toStdString();
  // The owner's wish is remembered but has no effect while a cut line is in the text. An insertion
  // changes nothing then, yet ClearAll works, and since it removes the cut line it also ends the
  // read-only state.
  Editor.setReadOnly(false);
  EXPECT_TRUE(Editor.isReadOnly());
  Editor.InsertAtCaret("X");
  EXPECT_EQ(Editor.Lines(), (TLines{"PNT", Long, "CLR"}));
  Editor.ClearAll();
  EXPECT_FALSE(Editor.HasCutLines());
  EXPECT_FALSE(Editor.isReadOnly());
  EXPECT_FALSE(Note->isVisible());
  EXPECT_EQ(Editor.Lines(), TLines{""});

  Editor.SetLines({Long});
  Editor.SetLines({"PNT"});
  EXPECT_EQ(Editor.Lines(), TLines{"PNT"});
  EXPECT_FALSE(Editor.isReadOnly());
  Editor.SetLines({Long});
  // Here the owner asks for read-only while the cut line already forces it. When that line goes,
  // the editor must stay read-only, so the two reasons have to be kept apart.
  Editor.setReadOnly(true); // as debug mode does
  Editor.SetLines({"PNT"});
  EXPECT_TRUE(Editor.isReadOnly());
  Editor.setReadOnly(false);
  EXPECT_FALSE(Editor.isReadOnly());
}

ZS_GUI_TEST_MAIN
