// Typing into a 5 MB script in the main window, with the checker on and off: how long the
// longest keystroke takes to be handled (key press and release, and the repaint it asks for),
// and how long the longest other pass of the event loop takes while the checker snapshots the
// text and takes its findings. Every tenth keystroke is followed by a pause longer than the
// checker's, so checks start and run beside the typing.
#include "ui/script_editor/problem_checker.h"
#include "ui/script_editor/problems.h"
#include "ui/script_editor/script.h"
#include "ui/widgets/code_editor.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTextBlock>
#include <QThread>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int cKeys = 300;

std::vector<std::string> ScriptOf(size_t Bytes, const std::string &Line) {
  return std::vector<std::string>(Bytes / (Line.size() + 2), Line);
}

struct TTimes {
  double KeyMax = 0, Key99 = 0, KeyMean = 0, OtherMax = 0;
  int Checks = 0;
};

void Press(QWidget *To, int Key, const QString &Text) {
  QKeyEvent Down(QEvent::KeyPress, Key, Qt::NoModifier, Text);
  QKeyEvent Up(QEvent::KeyRelease, Key, Qt::NoModifier, Text);
  QApplication::sendEvent(To, &Down);
  QApplication::sendEvent(To, &Up);
}

// Runs the event loop for Ms, one pass at a time; returns the longest pass in ms.
double Idle(int Ms) {
  QElapsedTimer Clock, Pass;
  Clock.start();
  double Longest = 0;
  while (Clock.elapsed() < Ms) {
    Pass.start();
    QCoreApplication::processEvents();
    Longest = std::max(Longest, Pass.nsecsElapsed() / 1e6);
    QThread::usleep(500);
  }
  return Longest;
}

TTimes Type(TScript &W) {
  TCodeEditor *E = W.ScriptEditor;
  int Checks = 0;
  QObject::connect(W.Problems->Checker, &TProblemChecker::Checked, [&] { ++Checks; });
  QTextCursor At(E->document()->findBlockByNumber(E->LineCount() / 2));
  E->setTextCursor(At);
  E->ensureCursorVisible();
  Idle(1000);
  TTimes T;
  QElapsedTimer Clock;
  std::vector<double> Keys;
  for (int I = 0; I < cKeys; I++) {
    Clock.start();
    if (I % 7 == 6)
      Press(E, Qt::Key_Return, "\r");
    else if (I % 11 == 10)
      Press(E, Qt::Key_Backspace, "");
    else
      Press(E, Qt::Key_P, "P");
    QCoreApplication::processEvents();
    Keys.push_back(Clock.nsecsElapsed() / 1e6);
    T.OtherMax = std::max(T.OtherMax, Idle(I % 10 == 9 ? 2 * TProblemChecker::cPauseMs : 30));
  }
  std::sort(Keys.begin(), Keys.end());
  T.KeyMax = Keys.back();
  T.Key99 = Keys[Keys.size() * 99 / 100];
  for (double Ms : Keys)
    T.KeyMean += Ms / cKeys;
  T.Checks = Checks;
  return T;
}

} // namespace

int main(int argc, char *argv[]) {
  QApplication App(argc, argv);
  std::printf("%-22s %-8s %11s %11s %12s %13s %7s\n", "5 MB script", "checker", "key max ms",
              "key p99 ms", "key mean ms", "other max ms", "checks");
  const std::pair<const char *, std::string> Scripts[] = {
      {"clean", "RPT GB=00 PM=V0 WT=02 V0+01 LV0<20"},
      {"a problem on each line", "RPT GB=00 PM=V0 WT=02 V0+01 LV0<20 PNTX"}};
  for (const auto &[Name, Line] : Scripts)
    for (bool On : {false, true}) {
      TScript W({{"bench_typing"}, QDir::temp().filePath("bench_typing.ini")});
      W.resize(800, 600);
      W.show();
      W.Problems->SetEnabled(On);
      W.ScriptEditor->SetLines(ScriptOf(size_t(5) << 20, Line));
      W.ScriptEditor->setFocus();
      const TTimes T = Type(W);
      std::printf("%-22s %-8s %11.2f %11.2f %12.3f %13.2f %7d\n", Name, On ? "on" : "off", T.KeyMax,
                  T.Key99, T.KeyMean, T.OtherMax, T.Checks);
      W.ScriptEditor->SetModified(false);
    }
  return 0;
}
