// The main window's idle update on a 5-line and on a 5 MB script, side by side.
#include "../bench_help.h"
#include "ui/script_editor/script.h"
#include "ui/widgets/action_list.h"
#include "ui/widgets/code_editor.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <cstdio>

static std::vector<std::string> ScriptOf(size_t Bytes) {
  const std::string Line = "RPT GB=00 PM=V0 WT=02 V0+01 LV0<20";
  // The 2 stands for a line ending. The line has 34 characters, so 5 MB gives 5242880 / 36 =
  // 145635 lines, while 0 bytes falls back to the minimum of 5.
  return std::vector<std::string>(std::max<size_t>(5, Bytes / (Line.size() + 2)), Line);
}

// Mean microseconds of one idle update; with Edit, each follows a one-character edit.
static double MeanUpdate(TScript &W, bool Edit) {
  constexpr int cRuns = 2000;
  QElapsedTimer Clock;
  qint64 Ns = 0;
  for (int I = 0; I < cRuns; I++) {
    if (Edit) W.Parts().Editor->InsertAtCaret(" ");
    // Started after the edit, so the sum holds the updates alone, including whatever work the edit
    // left for them.
    Clock.start();
    W.Parts().ActionList->RunUpdate();
    Ns += Clock.nsecsElapsed();
  }
  return Ns / 1000.0 / cRuns;
}

int main(int argc, char *argv[]) {
  // Answered before QApplication exists, so the help needs no display.
  if (AnswerHelp(argc, argv,
                 "bench_idle: the main window's idle update (the enabled state of every action)\n"
                 "in microseconds, alone and after a one-character edit, on a 5-line and on a\n"
                 "5 MB script. Goal: the 5 MB figures stay close to the 5-line ones (no pass over\n"
                 "the text at idle). Runs in seconds; needs a display or\n"
                 "QT_QPA_PLATFORM=offscreen.\n"))
    return 0;
  QApplication App(argc, argv);
  TScript W({{"bench_idle"}, QDir::temp().filePath("bench_idle.ini")});
  std::printf("%-12s %10s %16s %22s\n", "script", "lines", "update (us)", "edit + update (us)");
  for (size_t Bytes : {size_t(0), size_t(5) << 20}) {
    W.Parts().Editor->SetLines(ScriptOf(Bytes));
    // Puts the edits of both scripts at the same place, the start of the text, so that only the
    // size differs.
    W.Parts().Editor->moveCursor(QTextCursor::Start);
    // The order matters: the idle figure is taken first, on the text as loaded, because the second
    // call inserts 2000 spaces.
    double Idle = MeanUpdate(W, false), Edited = MeanUpdate(W, true);
    std::printf("%-12s %10d %16.2f %22.2f\n", Bytes ? "5 MB" : "5 lines",
                W.Parts().Editor->LineCount(), Idle, Edited);
  }
  return 0;
}
