// The left margin of a TCodeEditor: breakpoints and bookmarks, line numbers, change bar and a
// separator.
#pragma once

#include <QWidget>
#include <array>
#include <vector>

class QTextBlock;
class TCodeEditor;

class TEditorGutter : public QWidget {
  Q_OBJECT
public:
  static constexpr int cMarksWidth = 24;
  static constexpr int cNumbersWidth = 17;
  static constexpr int cBarWidth = 4;
  static constexpr int cSeparatorWidth = 2;
  static inline const QColor cUnsavedColor{252, 233, 0};
  static inline const QColor cSavedColor{0, 128, 0};
  static inline const QColor cBreakpointColor{220, 0, 0};
  static inline const QColor cFlagColor{220, 0, 0};

  explicit TEditorGutter(TCodeEditor &Editor);

  int PreferredWidth() const;
  // Follows the editor's view: scrolls by Dy, or repaints the lines in Area that now show
  // something else than they were last painted with.
  void FollowView(const QRect &Area, int Dy);

protected:
  void paintEvent(QPaintEvent *E) override;
  // A click in the marks column toggles a breakpoint on the clicked line.
  void mousePressEvent(QMouseEvent *E) override;

private:
  // What a line of the gutter was painted with, and where. The editor asks for its whole view
  // at every edit; the numbers and marks of most lines stay as they were.
  struct TRow {
    double Top = 0, Height = 0, TextTop = 0, TextHeight = 0;
    int Line = 0;
    int Change = 0;
    bool Breakpoint = false, Flagged = false;
    int Bookmarks = 0; // bit N: bookmark N
    bool Whole = true; // false: only a part of it was painted
    friend bool operator==(const TRow &, const TRow &) = default;
  };
  using TMarks = std::array<int, 10>;

  TCodeEditor &Editor;
  std::vector<TRow> Shown;

  int NumbersWidth() const;
  TMarks BookmarkLines() const;
  TRow RowOf(const QTextBlock &B, const QRectF &R, const TMarks &Marks) const;
  QRect RectOf(const TRow &Row) const;
};
