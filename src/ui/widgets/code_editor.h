// A plain text editor for line-oriented code: the text is kept as byte lines, a gutter shows
// bookmarks, line numbers and change marks, and a callback may colour whole lines.
#pragma once

#include "ui/widgets/plain_runs.h"
#include "ui/widgets/text_flags.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class QLabel;
class TEditorGutter;

enum class TLineChange { None, Unsaved, Saved };

class TCodeEditor : public QPlainTextEdit {
  Q_OBJECT
public:
  using TLineColors = std::function<bool(int Line, QColor &FG, QColor &BG)>;
  static constexpr int cBookmarks = 10;

  explicit TCodeEditor(QWidget *Parent = nullptr);

  // Lines longer than this many bytes are shown cut after them: laying out a line costs its
  // whole length at every paint and caret blink, and no script line comes near it.
  static constexpr size_t cLongLine = 4096;

  // Replaces the text; clears the modified flag, the undo history, the change marks and the
  // bookmarks. No lines at all stays distinct from one empty line until the text is edited.
  // Long lines are shown cut and keep all their bytes; while the text holds one, the editor
  // is read-only and says so, so nothing can be typed into a line whose end is not shown.
  void SetLines(const std::vector<std::string> &Lines);
  std::vector<std::string> Lines() const;
  int LineCount() const;
  // Bytes of the 0-based line Index, all of them for a cut line; empty outside the text.
  std::string LineBytes(int Index) const;
  // True while a line is shown cut.
  bool HasCutLines() const { return CutLines > 0; }

  bool Modified() const;
  void SetModified(bool M);
  // Changed lines keep their mark but show it as saved.
  void MarkSaved();
  TLineChange LineChange(int Index) const;
  TLineChange LineChangeOf(const QTextBlock &B) const;

  int CaretRow() const;
  // Puts the caret at the start of Row, clamped to 1..LineCount, and brings it into view.
  void SetCaretRow(int Row);

  void RepaintNow();
  void InvalidateView();

  // One undoable edit at the caret; a selection stays in the text, the caret ends after Text.
  void InsertAtCaret(const QString &Text);
  // Deletes the whole text as one undoable edit.
  void ClearAll();
  // True when the text holds only characters with codes 0..32.
  bool IsBlank() const { return Blank; }

  void SetHideSelection(bool Hide);
  // Asked for each painted line (1-based); true paints that line's width in BG with FG text.
  // A paint that touches a line shown in such colours, or due to get them, paints all of it.
  void SetLineColors(TLineColors Fn);
  // Marks for the next paint the visible lines whose colours differ from those they were last
  // painted in: with the caret's own updates, what a full repaint would change.
  void UpdateChangedColors();

  void ToggleBookmark(int N);
  void GotoBookmark(int N);
  // 1-based line of bookmark N; 0 when it is not set.
  int BookmarkLine(int N) const;

  // Breakpoints belong to their lines: they move with them when lines above are inserted or
  // deleted and go when their line is deleted. Setting one is no edit of the text.
  void ToggleBreakpoint(int Line);
  bool IsBreakpoint(int Line) const;
  void ClearBreakpoints();
  // 1-based lines with a breakpoint, in order.
  std::vector<int> BreakpointLines() const;
  // What the last edit did to the breakpoints: each one's line before it and after it, 0 for one
  // that went with its line.
  const std::vector<std::pair<int, int>> &BreakpointMoves() const { return Moves; }

  // Calls Fn for each block the viewport shows down to Bottom, with its rectangle there. The
  // blocks in view are kept until the text, the view's place or its size changes.
  void ForEachVisibleBlock(int Bottom,
                           const std::function<void(const QTextBlock &, const QRectF &)> &Fn) const;

  // Flagged spans get a wavy underline and a mark in the gutter; edits drop the flags of the
  // lines they touch until the next set.
  void SetFlags(std::vector<TTextFlag> Flags);
  const TTextFlags &Flags() const { return TextFlags; }
  bool LineFlagged(int Index) const { return TextFlags.OnLine(Index); }
  // Puts the caret at the start of the next (Forward) or previous flag; false when none stands.
  bool GotoNextFlag(bool Forward);
  // Puts the caret at the start of flag Id; false when it no longer stands.
  bool GotoFlag(int Id);
  // The colour of the flags' underline and marks, kept at 3:1 or more against the text's
  // background in light and dark palettes alike.
  QColor FlagColor() const;

  // The gutter's marks of the caret's line in words, as a screen reader reads them with the
  // line: "Line 3: breakpoint, problem, bookmark 1, unsaved change".
  QString CaretLineMarks() const;

signals:
  void BlankChanged(bool Blank);
  // The caret entered the span of flag Id, or left the last one it was in (-1).
  void CaretFlagChanged(int Id);

protected:
  bool event(QEvent *E) override;
  void keyPressEvent(QKeyEvent *E) override;
  void paintEvent(QPaintEvent *E) override;
  void resizeEvent(QResizeEvent *E) override;
  void changeEvent(QEvent *E) override;

private:
  TEditorGutter *Gutter;
  QLabel *CutNote;
  int CutLines = 0;
  // The read-only state the editor's owner last set; cut lines hold it read-only beside that.
  bool OwnerReadOnly = false;
  bool HoldingReadOnly = false;
  bool Replacing = false;
  TLineColors LineColors;
  // The special colours each line was last painted whole in; a line not listed was plain.
  struct TShownColors {
    int Line;
    QColor FG, BG;
  };
  std::vector<TShownColors> Shown;
  // A line the viewport shows in special colours, as one paint sees it.
  struct TColoredLine {
    QTextBlock Block;
    QRectF Rect;
    QColor FG, BG;
  };
  TPlainRuns PlainRuns;
  // The blocks in view and where they stand, for the view they were found in.
  struct TVisibleLine {
    QTextBlock Block;
    QRectF Rect;
  };
  struct TViewKey {
    int FirstBlock = -1;
    QPointF Offset;
    int Height = -1;
    friend bool operator==(const TViewKey &, const TViewKey &) = default;
  };
  mutable std::vector<TVisibleLine> VisibleLines;
  mutable TViewKey VisibleFor;
  std::array<QTextCursor, cBookmarks> Bookmarks;
  // The lines with a breakpoint, in order: where each starts and where its line break stands.
  struct TBreakpoint {
    int Start, End;
    int Line; // 1-based, as after the last edit
  };
  std::vector<TBreakpoint> Breakpoints;
  std::vector<std::pair<int, int>> Moves;
  bool NoLines = false;
  bool Blank = true;
  TTextFlags TextFlags;
  int FlagLineCount = 1;
  int CaretFlag = -1;
  std::vector<TTextFlag> ShownFlags;

  void TextChanged(int Pos, int Removed, int Added);
  void MoveBreakpoints(int Pos, int Removed, int Added);
  void UpdateBlank(const QTextBlock &First, const QTextBlock &Last, bool Removed);
  void InsertLine();
  TViewKey ViewKey() const;
  const std::vector<TVisibleLine> &Visible() const;
  std::vector<TColoredLine> ColoredLinesIn(const QRegion &Area, QRegion &Cut);
  QRect FillRect(const QRectF &Block) const;
  std::vector<TVisibleLine> SelectedLinesIn(const QRegion &Area,
                                            const std::vector<TColoredLine> &Colored) const;
  void PaintPlainLines(const QRegion &Area, const std::vector<QRectF> &Own);
  void PaintUnfocusedSelection(const std::vector<TVisibleLine> &Lines);
  void PaintLineColors(const std::vector<TColoredLine> &Colored);
  const TShownColors *ShownAt(int Line) const;
  QRect LineRect(const QRectF &Block) const;
  void KeepColoredLinesWhole(const QRect &Area, int Dy);
  void KeepCaretInView();
  void PlaceGutter();
  void CountCutLines();
  void HoldReadOnly(bool ReadOnly);
  void FlagsFollowEdit(int Pos, int Removed, int Added);
  void ShowFlags();
  void UpdateCaretFlag(bool Force);
  // Keeps the accessible description on the marks of the caret's line.
  void DescribeCaretLine();
};
