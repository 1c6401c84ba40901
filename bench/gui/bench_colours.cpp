// The syntax colours on a 5 MB script: loading it and a one-character edit, with colours on
// and off.
#include "../bench_help.h"
#include "ui/script_editor/script.h"
#include "ui/script_editor/view_switches.h"
#include "ui/widgets/code_editor.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <cstdio>

// Mean microseconds of a one-character edit at the caret.
static double MeanEdit(TScript &W) {
  constexpr int cRuns = 2000;
  QElapsedTimer Clock;
  Clock.start();
  for (int I = 0; I < cRuns; I++)
    W.Parts().Editor->InsertAtCaret(" ");
  return double(Clock.nsecsElapsed()) / 1000.0 / cRuns;
}

// Milliseconds to load the script and handle the events that follow, among them the pass that
// colours every line.
static double Load(TScript &W, const std::vector<std::string> &Lines) {
  QElapsedTimer Clock;
  Clock.start();
  W.Parts().Editor->SetLines(Lines);
  QCoreApplication::processEvents();
  const double Ms = double(Clock.nsecsElapsed()) / 1e6;
  W.Parts().Editor->moveCursor(QTextCursor::Start);
  return Ms;
}

int main(int argc, char *argv[]) {
  if (AnswerHelp(argc, argv,
                 "bench_colours: the syntax colours on a 5 MB script, on and off: loading it with\n"
                 "the events that follow, and a one-character edit in microseconds. Goal: colours\n"
                 "on costs about what off costs. Runs in seconds; needs a display or\n"
                 "QT_QPA_PLATFORM=offscreen.\n"))
    return 0;
  QApplication App(argc, argv);
  TScript W({{"bench_colours"}, QDir::temp().filePath("bench_colours.ini")});
  const std::string Line = "RPT GB=00 PM=V0 WT=02 V0+01 LV0<20 pnt";
  const std::vector<std::string> Lines((size_t(5) << 20) / (Line.size() + 2), Line);
  std::printf("5 MB, %zu lines   load (ms)   edit (us)\n", Lines.size());
  for (bool On : {true, false}) {
    W.Parts().ViewSwitches->SetSyntaxColours(On);
    const double Ms = Load(W, Lines);
    std::printf("colours %-3s        %9.1f   %9.2f\n", On ? "on" : "off", Ms, MeanEdit(W));
  }
  return 0;
}
