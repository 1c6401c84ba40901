/*
 * A plain text editor that keeps the exact bytes of its lines and tracks change marks, bookmarks
 * and breakpoints beside the text. SetLines decodes bytes into the document, and Lines joins each
 * block's text with the rest stored in its TBlockData. An edit first drops the cached visible
 * lines, then TextChanged moves breakpoints and sets change marks. When painting, the base class
 * draws the plain stretches, while the editor draws coloured lines and an unfocused selection
 * itself. Shown holds the colours of lines last painted whole, so later updates can tell which
 * lines differ.
 */
#include "ui/widgets/code_editor.h"

#include "ui/widgets/byte_text.h"
#include "ui/widgets/editor_gutter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <algorithm>
#include <string_view>

namespace {

enum class TKeyCommand { None, InsertLine, ToggleBookmark, GotoBookmark };

struct TKeyHit {
  TKeyCommand Command = TKeyCommand::None;
  int Mark = 0;
};

} // namespace

// The digit of a digit-row key, or -1; Shift gives the US-layout symbols of that row.
static int DigitOf(int Key, bool Shifted) {
  if (Key >= Qt::Key_0 && Key <= Qt::Key_9) return Key - Qt::Key_0;
  constexpr std::string_view cShiftedDigits = ")!@#$%^&*(";
  // The place in the string is the digit: "#" is at index 3, so Ctrl+Shift+3 gives 3. Key codes
  // from 128 up are kept out because the cast to char could fold them onto one of these symbols.
  const size_t At = Shifted && Key < 128 ? cShiftedDigits.find(char(Key)) : std::string_view::npos;
  return At == std::string_view::npos ? -1 : int(At);
}

// The keys the editor takes before any application shortcut.
static TKeyHit KeyCommand(const QKeyEvent &E) {
  // Without the keypad flag, the digits of the keypad count like those of the digit row. The
  // modifiers are then compared as a whole, so Ctrl+Alt+N is not taken.
  const Qt::KeyboardModifiers Mods = E.modifiers() & ~Qt::KeypadModifier;
  const Qt::KeyboardModifiers CtrlShift = Qt::ControlModifier | Qt::ShiftModifier;
  if (Mods == Qt::ControlModifier && E.key() == Qt::Key_N) return {TKeyCommand::InsertLine};
  const int Digit = DigitOf(E.key(), Mods == CtrlShift);
  if (Digit < 0) return {};
  if (Mods == Qt::ControlModifier) return {TKeyCommand::GotoBookmark, Digit};
  if (Mods == CtrlShift) return {TKeyCommand::ToggleBookmark, Digit};
  return {};
}

// What the editor keeps for a line beside its text. The block's user state is left to
// whatever highlights the text.
class TBlockData : public QTextBlockUserData {
public:
  TLineChange Change = TLineChange::None;
  // The bytes of a cut line after those shown.
  std::string Rest;
};

static std::string RestOf(const QTextBlock &B) {
  // The cast relies on every block's user data being a TBlockData; no other kind may be attached
  // to this document. A block without data has no rest.
  const auto *D = static_cast<const TBlockData *>(B.userData());
  return D ? D->Rest : std::string();
}

static std::string BytesOf(const QTextBlock &B) {
  // For a line that is not cut the rest is empty, and the text alone gives the bytes.
  return TextToBytes(B.text()) + RestOf(B);
}

static TLineChange ChangeOf(const QTextBlock &B) {
  const auto *D = static_cast<const TBlockData *>(B.userData());
  return D ? D->Change : TLineChange::None;
}

static void SetChange(QTextBlock B, TLineChange Change) {
  auto *D = static_cast<TBlockData *>(B.userData());
  if (!D) {
    // No data is the same as None, so unmarked lines need no allocation. Once set, the data
    // belongs to the block, which deletes it.
    if (Change == TLineChange::None) return;
    B.setUserData(D = new TBlockData);
  }
  D->Change = Change;
}

// True when a block from From through To (the end when To is invalid) has a character above 32.
static bool HasNonBlank(QTextBlock From, const QTextBlock &To) {
  for (QTextBlock B = From; B.isValid(); B = B.next()) {
    const QString Text = B.text();
    if (std::any_of(Text.begin(), Text.end(), [](QChar C) { return C.unicode() > 32; }))
      return true;
    // Checked after the block was searched, so To itself is included; an invalid To never matches
    // and the walk runs to the end.
    if (B == To) break;
  }
  return false;
}

TCodeEditor::TCodeEditor(QWidget *Parent)
    : QPlainTextEdit(Parent), Gutter(new TEditorGutter(*this)), CutNote(new QLabel(this)) {
  CutNote->setWordWrap(true);
  CutNote->setMargin(3);
  CutNote->setAutoFillBackground(true);
  CutNote->setBackgroundRole(QPalette::ToolTipBase);
  CutNote->setForegroundRole(QPalette::ToolTipText);
  CutNote->hide();
  QFont F(QStringLiteral("Courier New"));
  F.setStyleHint(QFont::TypeWriter);
  F.setFixedPitch(true);
  F.setPixelSize(13);
  F.setStyleStrategy(QFont::NoAntialias);
  setFont(F);
  // A tab is as wide as three spaces of the fixed-pitch font.
  setTabStopDistance(3 * QFontMetricsF(F).horizontalAdvance(QLatin1Char(' ')));
  setLineWrapMode(NoWrap);
  // First: the handlers after it and the layout's own updates see the blocks of the new text.
  connect(document(), &QTextDocument::contentsChange, this, [this] { VisibleFor = {}; });
  // Connected before FlagsFollowEdit, and so run before it: breakpoints and change marks already
  // fit the new text when the flags follow.
  connect(document(), &QTextDocument::contentsChange, this, &TCodeEditor::TextChanged);
  connect(this, &QPlainTextEdit::blockCountChanged, this, &TCodeEditor::PlaceGutter);
  connect(this, &QPlainTextEdit::updateRequest, Gutter, &TEditorGutter::FollowView);
  connect(this, &QPlainTextEdit::updateRequest, this, &TCodeEditor::KeepColoredLinesWhole);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &TCodeEditor::KeepCaretInView);
  connect(document(), &QTextDocument::contentsChange, this, &TCodeEditor::FlagsFollowEdit);
  connect(this, &QPlainTextEdit::updateRequest, this, &TCodeEditor::ShowFlags);
  connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
    UpdateCaretFlag(false);
    DescribeCaretLine();
  });
  PlaceGutter();
}

// Replaces the whole text and resets everything kept beside it. The order matters: setPlainText
// runs TextChanged, which clears NoLines and recounts cut lines, so the rests, NoLines and the
// final count can only be set after it.
void TCodeEditor::SetLines(const std::vector<std::string> &Lines) {
  QString Text;
  std::vector<std::pair<int, size_t>> Cut; // line, bytes
  for (size_t I = 0; I < Lines.size(); ++I) {
    if (I) Text += QLatin1Char('\n');
    const std::string_view Line = Lines[I];
    // The cut may fall inside a UTF-8 sequence. The bytes before it then become escapes, and the
    // text together with Rest still gives back the original bytes.
    if (Line.size() > cLongLine) Cut.push_back({int(I), Line.size()});
    Text += BytesToText(Line.substr(0, cLongLine));
  }
  // A new text has no change marks: none is made for each of its lines on the way.
  Replacing = true;
  setPlainText(Text);
  Replacing = false;
  // Any data still attached to a block is reset, so no mark or rest of the old text carries over.
  for (QTextBlock B = document()->begin(); B.isValid(); B = B.next())
    if (auto *D = static_cast<TBlockData *>(B.userData())) *D = {};
  for (const auto &[Line, Bytes] : Cut) {
    auto *D = new TBlockData;
    D->Rest = Lines[size_t(Line)].substr(cLongLine);
    document()->findBlockByNumber(Line).setUserData(D);
  }
  // A document always has at least one block, so only this flag tells a text of no lines from one
  // empty line.
  NoLines = Lines.empty();
  Bookmarks = {};
  Breakpoints.clear();
  document()->setModified(false);
  // Needs the rests attached above: it finds the cut lines by them and sets the read-only state
  // and the note to match.
  CountCutLines();
  if (!Cut.empty()) {
    const QLocale L;
    CutNote->setText(
        tr("Line %1 is %2 bytes long: it is shown cut after %3 bytes, and the editor is read-only "
           "so that every byte of it is kept on save.")
            .arg(Cut[0].first + 1)
            .arg(L.toString(qulonglong(Cut[0].second)), L.toString(qulonglong(cLongLine))));
  }
  Gutter->update();
}

std::vector<std::string> TCodeEditor::Lines() const {
  std::vector<std::string> Out;
  if (NoLines) return Out;
  Out.reserve(size_t(document()->blockCount()));
  for (QTextBlock B = document()->begin(); B.isValid(); B = B.next())
    Out.push_back(BytesOf(B));
  return Out;
}

int TCodeEditor::LineCount() const {
  return NoLines ? 0 : document()->blockCount();
}

std::string TCodeEditor::LineBytes(int Index) const {
  // A line out of range gives an empty string, the same as an empty line.
  if (Index < 0 || Index >= LineCount()) return {};
  return BytesOf(document()->findBlockByNumber(Index));
}

bool TCodeEditor::Modified() const {
  return document()->isModified();
}

void TCodeEditor::SetModified(bool M) {
  document()->setModified(M);
}

void TCodeEditor::MarkSaved() {
  for (QTextBlock B = document()->begin(); B.isValid(); B = B.next())
    if (ChangeOf(B) == TLineChange::Unsaved) SetChange(B, TLineChange::Saved);
  Gutter->update();
  DescribeCaretLine();
}

QString TCodeEditor::CaretLineMarks() const {
  const int Row = CaretRow();
  QStringList Marks;
  if (IsBreakpoint(Row)) Marks << "breakpoint";
  if (LineFlagged(Row - 1)) Marks << "problem";
  for (int N = 0; N < cBookmarks; N++)
    if (BookmarkLine(N) == Row) Marks << QString("bookmark %1").arg(N);
  switch (LineChange(Row - 1)) {
  case TLineChange::Unsaved: Marks << "unsaved change"; break;
  case TLineChange::Saved: Marks << "saved change"; break;
  case TLineChange::None: break;
  }
  const QString Line = QString("Line %1").arg(Row);
  return Marks.isEmpty() ? Line : Line + ": " + Marks.join(", ");
}

// A run moves the caret at every tick: the description is only set when its words change.
void TCodeEditor::DescribeCaretLine() {
  const QString Words = CaretLineMarks();
  if (accessibleDescription() != Words) setAccessibleDescription(Words);
}

TLineChange TCodeEditor::LineChange(int Index) const {
  // An index out of range finds an invalid block, which has no data and so gives None.
  return ChangeOf(document()->findBlockByNumber(Index));
}

TLineChange TCodeEditor::LineChangeOf(const QTextBlock &B) const {
  return ChangeOf(B);
}

int TCodeEditor::CaretRow() const {
  return textCursor().blockNumber() + 1;
}

void TCodeEditor::SetCaretRow(int Row) {
  // LineCount() can be 0, and clamp needs its upper bound to be no less than the lower one; the
  // caret then goes to the single empty block.
  Row = std::clamp(Row, 1, std::max(1, LineCount()));
  setTextCursor(QTextCursor(document()->findBlockByNumber(Row - 1)));
  ensureCursorVisible();
}

void TCodeEditor::RepaintNow() {
  // Paints before it returns, where InvalidateView only queues a paint for the event loop.
  viewport()->repaint();
}

void TCodeEditor::InvalidateView() {
  viewport()->update();
}

void TCodeEditor::InsertAtCaret(const QString &Text) {
  // Edits through a QTextCursor work even in a read-only editor, so cut lines have to be tested
  // for here: an edit that touches one makes TextChanged drop its rest.
  if (HasCutLines()) return;
  QTextCursor C = textCursor();
  // Without this, insertText would replace the selected text.
  C.clearSelection();
  C.insertText(Text);
  setTextCursor(C);
}

// Leaves one empty line, not a text of no lines. TextChanged drops any rest on it, and the recount
// then gives the read-only state back to what the owner asked for.
void TCodeEditor::ClearAll() {
  QTextCursor C(document());
  C.select(QTextCursor::Document);
  C.removeSelectedText();
  setTextCursor(C);
}

void TCodeEditor::SetHideSelection(bool Hide) {
  // The text control draws the selection of an unfocused editor in the inactive colours.
  const QPalette Normal = QApplication::palette(this);
  // Hiding gives the selection the plain Base and Text brushes. They come from the application
  // palette, not from the editor's own, so a later call with false finds the normal highlight
  // again.
  QPalette P = palette();
  P.setBrush(QPalette::Inactive, QPalette::Highlight,
             Normal.brush(QPalette::Inactive, Hide ? QPalette::Base : QPalette::Highlight));
  P.setBrush(QPalette::Inactive, QPalette::HighlightedText,
             Normal.brush(QPalette::Inactive, Hide ? QPalette::Text : QPalette::HighlightedText));
  setPalette(P);
}

void TCodeEditor::SetLineColors(TLineColors Fn) {
  // An empty Fn turns line colours off, and paintEvent and the colour updates test for that.
  LineColors = std::move(Fn);
  viewport()->update();
}

void TCodeEditor::ToggleBookmark(int N) {
  if (N < 0 || N >= cBookmarks) return;
  if (BookmarkLine(N) == CaretRow()) {
    Bookmarks[N] = QTextCursor();
  } else {
    // A QTextCursor shifts with edits to the document, so a bookmark needs no code of its own to
    // follow its text.
    Bookmarks[N] = QTextCursor(document());
    Bookmarks[N].setPosition(textCursor().position());
  }
  Gutter->update();
  DescribeCaretLine();
}

void TCodeEditor::GotoBookmark(int N) {
  // 0 stands for an unset bookmark as well as an N out of range, so Bookmarks is indexed only
  // after this test.
  if (BookmarkLine(N) == 0) return;
  QTextCursor C = textCursor();
  C.setPosition(Bookmarks[N].position());
  setTextCursor(C);
  ensureCursorVisible();
}

void TCodeEditor::ToggleBreakpoint(int Line) {
  const QTextBlock B = document()->findBlockByNumber(Line - 1);
  if (!B.isValid()) return;
  const auto At = std::find_if(Breakpoints.begin(), Breakpoints.end(),
                               [&](const TBreakpoint &P) { return P.Start == B.position(); });
  if (At != Breakpoints.end())
    Breakpoints.erase(At);
  else
    Breakpoints.insert(std::upper_bound(Breakpoints.begin(), Breakpoints.end(), B.position(),
                                        [](int S, const TBreakpoint &P) { return S < P.Start; }),
                       {B.position(), B.position() + B.length() - 1, Line});
  Gutter->update();
  DescribeCaretLine();
}

bool TCodeEditor::IsBreakpoint(int Line) const {
  if (Breakpoints.empty()) return false;
  const QTextBlock B = document()->findBlockByNumber(Line - 1);
  return B.isValid() && std::any_of(Breakpoints.begin(), Breakpoints.end(),
                                    [&](const TBreakpoint &P) { return P.Start == B.position(); });
}

void TCodeEditor::ClearBreakpoints() {
  Breakpoints.clear();
  Gutter->update();
  DescribeCaretLine();
}

std::vector<int> TCodeEditor::BreakpointLines() const {
  std::vector<int> Lines;
  // The lines come out in ascending order, as Breakpoints is sorted by position.
  for (const TBreakpoint &P : Breakpoints)
    Lines.push_back(document()->findBlock(P.Start).blockNumber() + 1);
  return Lines;
}

// A breakpoint stays with the text of its line. A line whose start is removed along with the line
// break that ends it is gone, and so is one merged into the line above it; a line merged into an
// emptied line above it takes that line's place.
void TCodeEditor::MoveBreakpoints(int Pos, int Removed, int Added) {
  // Moves describes the latest edit alone, so it is emptied even when there is no breakpoint to
  // move.
  Moves.clear();
  if (Breakpoints.empty()) return;
  // The document already holds the new text, while Start and End below still refer to the old. The
  // text before Pos is the same in both, so the answer holds for the old text too.
  const bool PosStartsLine = document()->findBlock(Pos).position() == Pos;
  std::vector<TBreakpoint> Moved;
  for (const TBreakpoint &P : Breakpoints) {
    // Each pair is the old line and the new one; the 0 remains if the breakpoint goes or merges
    // into another.
    Moves.push_back({P.Line, 0});
    int Start;
    // Take "ab\ncd\nef" with a breakpoint on "cd" (Start 3, End 5). Inserting "x\n" at 3 moves it
    // to 5, along with its text. Removing "cd\n" (Pos 3, Removed 3) drops it, as End is below 6,
    // while one on "ef" goes from 6 to 3. Removing only the break before "cd" (Pos 2, Removed 1)
    // also drops it, because Pos is not the start of a line.
    if (P.Start < Pos)
      Start = P.Start;
    else if (P.Start == Pos && P.End >= Pos + Removed)
      Start = Pos + Added;
    else if (P.Start > Pos + Removed || (P.Start == Pos + Removed && (PosStartsLine || !Removed)))
      Start = P.Start - Removed + Added;
    else
      continue;
    const QTextBlock B = document()->findBlock(Start);
    // Two breakpoints that end up on one line become one; with the list in order, comparing with
    // the last is enough.
    if (!Moved.empty() && Moved.back().Start == B.position()) continue;
    Moved.push_back({B.position(), B.position() + B.length() - 1, B.blockNumber() + 1});
    Moves.back().second = Moved.back().Line;
  }
  Breakpoints = std::move(Moved);
}

int TCodeEditor::BookmarkLine(int N) const {
  // Lines count from 1, which leaves 0 free to mean no bookmark.
  if (N < 0 || N >= cBookmarks || Bookmarks[N].isNull()) return 0;
  return Bookmarks[N].blockNumber() + 1;
}

TCodeEditor::TViewKey TCodeEditor::ViewKey() const {
  // These values decide where the visible lines lie. An edit may leave them all unchanged, which
  // is why contentsChange resets VisibleFor separately.
  return {firstVisibleBlock().blockNumber(), contentOffset(), viewport()->height()};
}

const std::vector<TCodeEditor::TVisibleLine> &TCodeEditor::Visible() const {
  const TViewKey Key = ViewKey();
  // As long as the view is the same, the rectangles of the last walk are reused. The returned
  // reference holds the new lines after the next rebuild, so callers should not keep it across an
  // edit or scroll.
  if (Key == VisibleFor) return VisibleLines;
  VisibleLines.clear();
  for (QTextBlock B = firstVisibleBlock(); B.isValid(); B = B.next()) {
    const QRectF R = blockBoundingGeometry(B).translated(Key.Offset);
    if (R.top() > Key.Height) break;
    if (B.isVisible()) VisibleLines.push_back({B, R});
  }
  VisibleFor = Key;
  return VisibleLines;
}

void TCodeEditor::ForEachVisibleBlock(
    int Bottom, const std::function<void(const QTextBlock &, const QRectF &)> &Fn) const {
  // The cached list ends at the viewport's height, so a deeper Bottom needs a walk of its own. In
  // the cached case Fn must not cause a rebuild, as the list is being walked.
  if (Bottom > viewport()->height()) {
    const QPointF Offset = contentOffset();
    for (QTextBlock B = firstVisibleBlock(); B.isValid(); B = B.next()) {
      const QRectF R = blockBoundingGeometry(B).translated(Offset);
      if (R.top() > Bottom) break;
      if (B.isVisible()) Fn(B, R);
    }
    return;
  }
  for (const TVisibleLine &L : Visible()) {
    if (L.Rect.top() > Bottom) break;
    Fn(L.Block, L.Rect);
  }
}

bool TCodeEditor::event(QEvent *E) {
  // Accepting the override makes Qt send the key as an ordinary key press instead of matching it
  // to a shortcut. keyPressEvent asks the same KeyCommand, so both agree on which keys are taken.
  if (E->type() == QEvent::ShortcutOverride &&
      KeyCommand(*static_cast<QKeyEvent *>(E)).Command != TKeyCommand::None) {
    E->accept();
    return true;
  }
  return QPlainTextEdit::event(E);
}

void TCodeEditor::keyPressEvent(QKeyEvent *E) {
  const TKeyHit Hit = KeyCommand(*E);
  switch (Hit.Command) {
  case TKeyCommand::None: QPlainTextEdit::keyPressEvent(E); return;
  case TKeyCommand::InsertLine: InsertLine(); break;
  case TKeyCommand::ToggleBookmark: ToggleBookmark(Hit.Mark); break;
  case TKeyCommand::GotoBookmark: GotoBookmark(Hit.Mark); break;
  }
  E->accept();
}

void TCodeEditor::InsertLine() {
  // The cursor edit below would go through in a read-only editor too.
  if (isReadOnly()) return;
  QTextCursor C = textCursor();
  C.insertBlock();
  // Back over the new break, so the caret stays at the end of the upper line: splitting "abcd" at
  // 2 puts the cursor at 3, and this returns it to 2.
  C.setPosition(C.position() - 1);
  setTextCursor(C);
}

void TCodeEditor::paintEvent(QPaintEvent *E) {
  const bool OwnSelection = !hasFocus() && textCursor().hasSelection();
  // With nothing for the editor to draw itself, the base class paints the whole event.
  if (!LineColors && !OwnSelection) {
    QPlainTextEdit::paintEvent(E);
    return;
  }
  QRegion Cut;
  const std::vector<TColoredLine> Colored =
      LineColors ? ColoredLinesIn(E->region(), Cut) : std::vector<TColoredLine>();
  const std::vector<TVisibleLine> Selected =
      OwnSelection ? SelectedLinesIn(E->region(), Colored) : std::vector<TVisibleLine>();
  std::vector<QRectF> Own;
  for (const TColoredLine &L : Colored)
    Own.push_back(L.Rect);
  for (const TVisibleLine &L : Selected)
    Own.push_back(L.Rect);
  // PaintPlainLines fills the gaps from top to bottom and needs the rectangles in that order.
  std::sort(Own.begin(), Own.end(),
            [](const QRectF &A, const QRectF &B) { return A.top() < B.top(); });
  PaintPlainLines(E->region(), Own);
  if (LineColors) PaintLineColors(Colored);
  PaintUnfocusedSelection(Selected);
  // A piece of a coloured line left by a paint that came some other way is mended next cycle.
  if (!Cut.isEmpty()) viewport()->update(Cut);
}

// One walk over the lines in view: the coloured lines Area touches; in Cut the coloured lines,
// or those shown coloured before, that it cuts; and the colours of each line it paints whole.
std::vector<TCodeEditor::TColoredLine> TCodeEditor::ColoredLinesIn(const QRegion &Area,
                                                                   QRegion &Cut) {
  std::vector<TColoredLine> Colored;
  ForEachVisibleBlock(Area.boundingRect().bottom(), [&](const QTextBlock &B, const QRectF &R) {
    const QRect Line = LineRect(R);
    if (!Area.intersects(Line)) return;
    const int N = B.blockNumber() + 1;
    TColoredLine L{B, R, {}, {}};
    const bool Special = LineColors(N, L.FG, L.BG);
    if (Special) Colored.push_back(L);
    // Only part of this line is being painted, so its record in Shown stays as it was and the
    // whole line goes into Cut for another paint.
    if (!(QRegion(Line) - Area).isEmpty()) {
      if (Special || ShownAt(N)) Cut += Line;
      return;
    }
    // Painted whole: the old record is replaced, or just removed when the line has no colours now,
    // so Shown keeps matching the screen.
    std::erase_if(Shown, [N](const TShownColors &S) { return S.Line == N; });
    if (Special) Shown.push_back({N, L.FG, L.BG});
  });
  return Colored;
}

// The pixel rows a line's background fills; the text control leaves them to PaintLineColors.
QRect TCodeEditor::FillRect(const QRectF &Block) const {
  // Both edges are rounded on their own, so neighbouring lines meet without gap or overlap: lines
  // at 10.4 to 25.4 and 25.4 to 40.4 fill rows 10 to 24 and 25 to 39.
  const int Top = qRound(Block.top());
  return {0, Top, viewport()->width(), qRound(Block.bottom()) - Top};
}

// The text control paints Area one stretch between the lines the editor paints itself at a
// time, so it never draws a line that is drawn again over it.
void TCodeEditor::PaintPlainLines(const QRegion &Area, const std::vector<QRectF> &Own) {
  const QRect Bounds = Area.boundingRect();
  int Top = Bounds.top();
  // End is exclusive, and a stretch of no height paints nothing. With rows 0 to 99 and an own line
  // filling 20 to 34, the base class gets 0 to 19 and 35 to 99.
  auto Paint = [&](int End) {
    const QRegion Stretch = Area & QRect(Bounds.left(), Top, Bounds.width(), End - Top);
    if (Stretch.isEmpty()) return;
    QPaintEvent E(Stretch);
    QPlainTextEdit::paintEvent(&E);
  };
  for (const QRectF &L : Own) {
    const QRect Fill = FillRect(L);
    Paint(Fill.top());
    // The maximum keeps Top from moving back up when two rectangles overlap.
    Top = std::max(Top, Fill.top() + Fill.height());
  }
  Paint(Bounds.top() + Bounds.height());
}

void TCodeEditor::PaintLineColors(const std::vector<TColoredLine> &Colored) {
  // Placed before the early return, so it also runs for a paint that touches no coloured line.
  PlainRuns.Keep(*document(), [this](int Line) {
    QColor FG, BG;
    return LineColors(Line, FG, BG);
  });
  if (Colored.empty()) return;
  QPainter P(viewport());
  const auto Ctx = getPaintContext();
  // A read-only editor shows a caret as well, since changeEvent gives it keyboard selection.
  const bool ShowCaret = textInteractionFlags() & (Qt::TextEditable | Qt::TextSelectableByKeyboard);
  const qreal OffsetX = contentOffset().x();
  for (const TColoredLine &L : Colored) {
    P.fillRect(FillRect(L.Rect), L.BG);
    P.setPen(L.FG);
    const QPointF At(OffsetX, L.Rect.top());
    // The line's colours win over any format a highlighter gave parts of its text.
    const QTextLayout &Run = PlainRuns.Of(L.Block, document()->defaultFont());
    Run.draw(&P, At);
    // The context counts the caret from the start of the document, drawCursor from the start of
    // the line: caret 45 in a block at 40 is drawn at 5.
    if (ShowCaret && L.Block.contains(Ctx.cursorPosition))
      Run.drawCursor(&P, At, Ctx.cursorPosition - L.Block.position(), cursorWidth());
  }
}

const TCodeEditor::TShownColors *TCodeEditor::ShownAt(int Line) const {
  // The pointer is into Shown, so it must not be kept past a change of that list.
  for (const TShownColors &S : Shown)
    if (S.Line == Line) return &S;
  return nullptr;
}

QRect TCodeEditor::LineRect(const QRectF &Block) const {
  // Grows outward to every pixel row the line touches, unlike FillRect: 10.4 to 25.4 covers rows
  // 10 to 25. That suits update areas, where a missed row would leave old pixels.
  return QRectF(0, Block.top(), viewport()->width(), Block.height()).toAlignedRect();
}

// The text control's own updates (caret, selection, a click) grow to the whole coloured lines
// they touch before the paint, so no piece of such a line is painted alone.
void TCodeEditor::KeepColoredLinesWhole(const QRect &Area, int Dy) {
  // A nonzero Dy reports a scroll, not an area to repaint.
  if (!LineColors || Dy) return;
  QRegion Cut;
  ForEachVisibleBlock(Area.bottom(), [&](const QTextBlock &B, const QRectF &R) {
    const QRect Line = LineRect(R);
    if (!Area.intersects(Line) || Area.contains(Line)) return;
    QColor FG, BG;
    // ShownAt is asked too, for a line that has lost its colours but still shows them on screen.
    if (ShownAt(B.blockNumber() + 1) || LineColors(B.blockNumber() + 1, FG, BG)) Cut += Line;
  });
  if (!Cut.isEmpty()) viewport()->update(Cut);
}

void TCodeEditor::UpdateChangedColors() {
  if (!LineColors) return;
  QRegion Changed;
  ForEachVisibleBlock(viewport()->height(), [&](const QTextBlock &B, const QRectF &R) {
    QColor FG, BG;
    const bool Colored = LineColors(B.blockNumber() + 1, FG, BG);
    const TShownColors *Was = ShownAt(B.blockNumber() + 1);
    // A line coloured now has changed if it was shown plain or in other colours; a plain one has
    // changed if it was shown coloured. Shown itself is left to the paint that follows.
    if (Colored ? !Was || Was->FG != FG || Was->BG != BG : Was != nullptr) Changed += LineRect(R);
  });
  if (!Changed.isEmpty()) viewport()->update(Changed);
}

void TCodeEditor::resizeEvent(QResizeEvent *E) {
  QPlainTextEdit::resizeEvent(E);
  PlaceGutter();
}

void TCodeEditor::changeEvent(QEvent *E) {
  QPlainTextEdit::changeEvent(E);
  if (E->type() == QEvent::PaletteChange) {
    // The underline's colour follows the background.
    ShownFlags.clear();
    ShowFlags();
  }
  if (E->type() != QEvent::ReadOnlyChange) return;
  // Only a change from outside is remembered as the owner's wish; HoldReadOnly sets the flag
  // around the editor's own changes.
  if (!HoldingReadOnly) OwnerReadOnly = isReadOnly();
  // While there are cut lines, a request to allow editing is noted in OwnerReadOnly but undone at
  // once. The nested change event then runs the line below.
  if (HasCutLines() && !isReadOnly()) return HoldReadOnly(true);
  // A read-only editor keeps a caret that the keys can move, so a line can still be picked.
  if (isReadOnly()) setTextInteractionFlags(textInteractionFlags() | Qt::TextSelectableByKeyboard);
}

void TCodeEditor::HoldReadOnly(bool ReadOnly) {
  // setReadOnly delivers its change event before it returns, so the flag is still up when
  // changeEvent looks at it.
  HoldingReadOnly = true;
  setReadOnly(ReadOnly);
  HoldingReadOnly = false;
}

void TCodeEditor::CountCutLines() {
  const int Was = CutLines;
  CutLines = 0;
  for (QTextBlock B = document()->begin(); B.isValid(); B = B.next())
    if (!RestOf(B).empty()) ++CutLines;
  // Only going from none to some, or back, matters: from 3 cut lines to 1 nothing changes, from 1
  // to 0 the hold is released and the owner's own setting applies again.
  if ((CutLines > 0) == (Was > 0)) return;
  HoldReadOnly(CutLines > 0 || OwnerReadOnly);
  CutNote->setVisible(CutLines > 0);
  PlaceGutter();
}

void TCodeEditor::KeepCaretInView() {
  const QRect Caret = cursorRect();
  const QRect View = viewport()->rect();
  // A selection is left alone, because setting a new caret would clear it.
  if (textCursor().hasSelection() || (Caret.top() >= View.top() && Caret.bottom() <= View.bottom()))
    return;
  // Coming in from below, the point lies one caret height above the bottom edge: with the bottom
  // at 299 and a height of 16 it is 283, and a line of that height containing it fits in the view.
  const int Y = Caret.top() < View.top() ? View.top() : View.bottom() - Caret.height();
  setTextCursor(cursorForPosition(QPoint(Caret.x(), Y)));
}

void TCodeEditor::PlaceGutter() {
  const int Width = Gutter->PreferredWidth();
  const QRect R = contentsRect();
  // isHidden is true only when the note itself was hidden. isVisible would also be false while the
  // editor is not yet on screen, and the note would get no room.
  const int Note = CutNote->isHidden() ? 0 : CutNote->heightForWidth(R.width());
  setViewportMargins(Width, Note, 0, 0);
  Gutter->setGeometry(R.left(), R.top() + Note, Width, R.height() - Note);
  CutNote->setGeometry(R.left(), R.top(), R.width(), Note);
}

void TCodeEditor::TextChanged(int Pos, int Removed, int Added) {
  // Any edit, even one that leaves the text empty, makes this a text with at least one line.
  NoLines = false;
  MoveBreakpoints(Pos, Removed, Added);
  const QTextBlock First = document()->findBlock(Pos);
  const QTextBlock Last = document()->findBlock(Pos + Added);
  for (QTextBlock B = First; B.isValid() && !Replacing; B = B.next()) {
    SetChange(B, TLineChange::Unsaved);
    // Only an edit made in code reaches a cut line, and it replaces the line.
    if (auto *D = static_cast<TBlockData *>(B.userData())) D->Rest.clear();
    if (B == Last) break;
  }
  UpdateBlank(First, Last, Removed > 0);
  // The count walks the whole document, so it is skipped when no line was cut.
  if (CutLines) CountCutLines();
}

void TCodeEditor::UpdateBlank(const QTextBlock &First, const QTextBlock &Last, bool Removed) {
  const bool Was = Blank;
  // A blank text can only gain characters in the changed lines, so those alone are searched. Other
  // text can only turn blank through a removal, and the whole document is searched only if the
  // changed lines hold nothing; ordinary typing thus stays cheap.
  if (Blank)
    Blank = !HasNonBlank(First, Last);
  else if (Removed)
    Blank = !HasNonBlank(First, Last) && !HasNonBlank(document()->begin(), QTextBlock());
  // Listeners hear of a switch between blank and not blank, not of every edit.
  if (Blank != Was) emit BlankChanged(Blank);
}
