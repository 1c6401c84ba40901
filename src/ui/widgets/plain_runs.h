// Lines of a text document drawn as one run of text in the painter's pen, placed exactly where
// the document's own layout places them. A highlighter's formats split a line into runs that
// the document's layout shapes and draws one by one at every paint; a line shown in one colour
// needs none of them, so its run is laid out once and kept, shaped, while the line is shown so.
#pragma once

#include <QTextLayout>
#include <functional>
#include <memory>
#include <vector>

class QFont;
class QTextBlock;
class QTextDocument;

class TPlainRuns {
public:
  // The run of B's text in Font, laid out again when B's text or layout has changed. B's own
  // layout stays shaped too while the run is kept, for the text control draws it for any
  // update that reaches the top pixel row of the line below.
  const QTextLayout &Of(const QTextBlock &B, const QFont &Font);
  // Drops the runs of the lines (numbered from 1) that Keep turns down; their blocks' layouts
  // let their shaping go again at their next paint.
  void Keep(const QTextDocument &Doc, const std::function<bool(int Line)> &Keep);

private:
  struct TRun {
    int Line;
    std::unique_ptr<QTextLayout> Layout;
  };
  std::vector<TRun> Runs;
};
