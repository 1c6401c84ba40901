/*
 * Keeps one laid-out run for each line that is asked for, found by its line number. Of compares
 * the run with the block's own layout and lays it out again only when they differ, so an edit is
 * noticed at the next Of and not before. Keep throws out the runs no longer wanted. The layouts
 * are held by pointer, so a reference from Of outlives the adding of other runs, but not a Keep
 * that drops its line.
 */
#include "ui/widgets/plain_runs.h"

#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>

// The options that place glyphs, the same in both.
static bool SamePlacing(const QTextOption &A, const QTextOption &B) {
  return A.tabStopDistance() == B.tabStopDistance() && A.tabs() == B.tabs() &&
         A.alignment() == B.alignment() && A.wrapMode() == B.wrapMode() && A.flags() == B.flags() &&
         A.textDirection() == B.textDirection() && A.useDesignMetrics() == B.useDesignMetrics();
}

// Compares what goes into a layout, not the glyphs that come out. A new run has no lines yet, so
// it fails at the line count against a block that has been laid out.
static bool Fits(const QTextLayout &Run, const QTextBlock &B, const QFont &Font) {
  const QTextLayout &Own = *B.layout();
  if (Run.lineCount() != Own.lineCount() || Run.font() != Font || Run.text() != B.text() ||
      !SamePlacing(Run.textOption(), Own.textOption()))
    return false;
  for (int I = 0; I < Own.lineCount(); I++) {
    const QTextLine A = Run.lineAt(I), O = Own.lineAt(I);
    if (A.position() != O.position() || A.width() != O.width() ||
        A.leadingIncluded() != O.leadingIncluded())
      return false;
  }
  return true;
}

// Lines as the block's own: same widths and positions, so the same breaks and glyph places.
static void LayOut(QTextLayout &Run, const QTextBlock &B, const QFont &Font) {
  const QTextLayout &Own = *B.layout();
  Run.setText(B.text());
  Run.setFont(Font);
  Run.setTextOption(Own.textOption());
  Run.setCacheEnabled(true);
  Run.beginLayout();
  for (int I = 0; I < Own.lineCount(); I++) {
    QTextLine Line = Run.createLine();
    if (!Line.isValid()) break;
    const QTextLine From = Own.lineAt(I);
    Line.setLeadingIncluded(From.leadingIncluded());
    // Setting the width fills the line with text, and the next createLine goes on from where it
    // ended.
    Line.setLineWidth(From.width());
    Line.setPosition(From.position());
  }
  Run.endLayout();
}

const QTextLayout &TPlainRuns::Of(const QTextBlock &B, const QFont &Font) {
  const int Line = B.blockNumber() + 1;
  auto At = std::find_if(Runs.begin(), Runs.end(), [&](const TRun &R) { return R.Line == Line; });
  if (At == Runs.end()) At = Runs.insert(Runs.end(), {Line, std::make_unique<QTextLayout>()});
  if (!Fits(*At->Layout, B, Font)) LayOut(*At->Layout, B, Font);
  B.layout()->setCacheEnabled(true);
  return *At->Layout;
}

void TPlainRuns::Keep(const QTextDocument &Doc, const std::function<bool(int Line)> &Keep) {
  std::erase_if(Runs, [&](const TRun &R) {
    if (Keep(R.Line)) return false;
    const QTextBlock B = Doc.findBlockByNumber(R.Line - 1);
    // The line may have been deleted since; then only its run goes.
    if (B.isValid()) B.layout()->setCacheEnabled(false);
    return true;
  });
}
