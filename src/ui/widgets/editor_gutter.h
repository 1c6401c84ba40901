// The left margin of a TCodeEditor: breakpoints and bookmarks, line numbers, change bar and a
// separator.
#pragma once

#include <QWidget>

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
  // Follows the editor's view: scrolls by Dy, or repaints the lines in Area.
  void FollowView(const QRect &Area, int Dy);

protected:
  void paintEvent(QPaintEvent *E) override;
  // A click in the marks column toggles a breakpoint on the clicked line.
  void mousePressEvent(QMouseEvent *E) override;

private:
  TCodeEditor &Editor;

  int NumbersWidth() const;
};
