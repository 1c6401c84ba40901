// One very long line in the editor beside a normal script: the longest pass of the event loop
// while the window rests (caret blinking), and how long keys take, in the main window.
#include "bench_common.h"
#include "ui/script_editor/script.h"
#include "ui/widgets/code_editor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cstdio>

namespace {

const char cHelp[] =
    "bench_longline: the editor with one long line (1 MB, 10 MB) beside a normal script.\n"
    "\n"
    "Opens each file in the main window, then measures the longest pass of the event loop\n"
    "while the window rests with the caret blinking, and the time of keys (arrows, Home, End,\n"
    "a letter) with their repaint; it also checks that the editor holds every byte of the line.\n"
    "Goal: no pass over 100 ms at rest, every key within 50 ms, the bytes kept.\n"
    "\n"
    "Options:\n"
    "  --rest MS   how long the window rests (default 3000)\n"
    "Run it on a display (under Xvfb, say).\n";

// The longest pass of the event loop over Ms, in ms.
double Rest(int Ms) {
  QElapsedTimer Clock, Pass;
  Clock.start();
  double Longest = 0;
  // The time is checked between passes only, so a pass that has begun is measured to its end even
  // when it runs beyond Ms.
  while (Clock.elapsed() < Ms) {
    Pass.start();
    QCoreApplication::processEvents();
    Longest = std::max(Longest, Pass.nsecsElapsed() / 1e6);
    // The sleep is outside the timed pass. It keeps the loop from taking a whole processor while
    // it waits for the next caret blink.
    QThread::usleep(500);
  }
  return Longest;
}

// Times each key from its press to the end of the events it causes, repaint included: 5 rounds of
// 8 keys give 40 figures. The letter changes the text, so a caller that compares the text must do
// so before this.
std::vector<double> Keys(QWidget *To) {
  const int Sequence[] = {Qt::Key_End, Qt::Key_Home, Qt::Key_Right, Qt::Key_Down,
                          Qt::Key_Up,  Qt::Key_End,  Qt::Key_Left,  Qt::Key_P};
  std::vector<double> Ms;
  QElapsedTimer Clock;
  for (int Round = 0; Round < 5; ++Round)
    for (int Key : Sequence) {
      Clock.start();
      // Only the letter carries text; the other keys move the caret and insert nothing.
      const QString Text = Key == Qt::Key_P ? "P" : "";
      QKeyEvent Down(QEvent::KeyPress, Key, Qt::NoModifier, Text);
      QKeyEvent Up(QEvent::KeyRelease, Key, Qt::NoModifier, Text);
      QApplication::sendEvent(To, &Down);
      QApplication::sendEvent(To, &Up);
      QCoreApplication::processEvents();
      Ms.push_back(Clock.nsecsElapsed() / 1e6);
      // Lets timers and late events run between keys, outside the measured time, so that they
      // weigh less on the next key.
      QTest::qWait(20);
    }
  return Ms;
}

} // namespace

int main(int argc, char *argv[]) {
  if (AnswerHelp(argc, argv, cHelp)) return 0;
  QApplication App(argc, argv);
  int RestMs = 3000;
  const QStringList Args = App.arguments();
  // Without a value after the option the default stays. A value below 500, or one that is no
  // number and so reads as 0, becomes 500.
  if (const qsizetype At = Args.indexOf("--rest"); At >= 0 && At + 1 < Args.size())
    RestMs = std::max(500, Args[At + 1].toInt());
  QTemporaryDir Dir;
  struct TCase {
    const char *Name;
    std::string Long;
  } Cases[] = {{"normal script", ""},
               {"1 MB line", std::string(size_t(1) << 20, 'A')},
               {"10 MB line", std::string(size_t(10) << 20, 'A')}};
  std::printf("%-14s %9s %12s %9s %9s %9s  %s\n", "file", "open ms", "rest max ms", "key p50",
              "key p99", "key max", "bytes kept");
  bool Met = true;
  for (const TCase &C : Cases) {
    std::string Bytes;
    for (int I = 0; I < 100; ++I)
      Bytes += "RPT GB=00 PM=V0 WT=02 V0+01 LV0<20\r\n";
    if (!C.Long.empty()) Bytes += "PNT " + C.Long + "\r\n";
    const QString Path = Dir.filePath("script.sc");
    QFile F(Path);
    // Opened without text translation, so the line endings reach the file exactly as they stand in
    // Bytes, which the later comparison relies on.
    F.open(QIODevice::WriteOnly);
    F.write(Bytes.data(), qint64(Bytes.size()));
    F.close();
    QElapsedTimer Clock;
    // Started before the window is built, so the opening time covers reading the file, showing the
    // window, placing the caret and the events that follow.
    Clock.start();
    TScript W({{"bench_longline", Path}, Dir.filePath("bench_longline.ini")});
    W.resize(800, 600);
    W.show();
    if (!QTest::qWaitForWindowExposed(&W)) return 2;
    W.Parts().Editor->setFocus();
    W.Parts().Editor->SetCaretRow(101);
    QCoreApplication::processEvents();
    const double Open = Clock.nsecsElapsed() / 1e6;
    // Rebuilds the file from the editor's lines. It equals Bytes only if no character was lost and
    // no empty item follows the last line ending. This is done before Keys types its letters.
    std::string Held;
    for (const std::string &L : W.Parts().Editor->Lines())
      Held += L + "\r\n";
    const bool Kept = Held == Bytes;
    const double Longest = Rest(RestMs);
    const TFigures K = FiguresOf(Keys(W.Parts().Editor));
    std::printf("%-14s %9.0f %12.1f %9.2f %9.2f %9.2f  %s\n", C.Name, Open, Longest, K.P50, K.P99,
                K.Max, Kept ? "yes" : "NO");
    // Every case must meet the limits, the normal script too, and the slowest key counts rather
    // than the median.
    Met = Met && Longest <= 100 && K.Max <= 50 && Kept;
    // Keys has typed letters, so the text is marked as changed; the mark is taken off before the
    // window is destroyed at the end of this turn.
    W.Parts().Editor->SetModified(false);
  }
  std::printf("goal: %s\n", Met ? "met" : "NOT met");
  return Met ? 0 : 1;
}
