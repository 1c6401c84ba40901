// Keystrokes in the main window against a bare QPlainTextEdit holding the same text, side by
// side in one process: each key pressed and released and the repaint it asks for. Rounds
// alternate between the two, so a busy machine slows both alike.
#include "bench_common.h"
#include "ui/script_editor/problem_checker.h"
#include "ui/script_editor/problems.h"
#include "ui/script_editor/script.h"
#include "ui/widgets/code_editor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <cstdio>

namespace {

const char cHelp[] =
    "bench_typing: keystroke times of the editor against a bare QPlainTextEdit.\n"
    "\n"
    "Types into the main window and into a bare QPlainTextEdit with the same text, in turns, on\n"
    "a 200-line script and on a 5 MB one, clean and with a problem on every line, the checker\n"
    "off and on. A keystroke is the key's press and release and the repaint it asks for; every\n"
    "tenth key is followed by a pause longer than the checker's, so checks run beside the typing.\n"
    "Prints p50 / p99 / max in ms.\n"
    "Goal: the editor within 1.5 x the bare control; checker on within 2 ms of off.\n"
    "\n"
    "Options:\n"
    "  --rounds N   turns of each (default 4), 60 keys a turn\n"
    "  --case N     only the Nth text: 1 200 lines, 2 5 MB, 3 5 MB with problems\n"
    "Run it on a display (under Xvfb, say).\n";

constexpr int cKeys = 60;

// Makes the same line as often as fits in Bytes, counting two bytes per line for its ending, but
// never fewer than 200 times. Bytes 0 therefore gives 200 lines, while 5 MB of the 34-character
// line gives 5242880 / 36 = 145635.
std::vector<std::string> ScriptOf(size_t Bytes, const std::string &Line) {
  return std::vector<std::string>(std::max<size_t>(200, Bytes / (Line.size() + 2)), Line);
}

// sendEvent delivers at once and returns after the widget has handled the key, so both events can
// live on the stack.
void Press(QWidget *To, int Key, const QString &Text) {
  QKeyEvent Down(QEvent::KeyPress, Key, Qt::NoModifier, Text);
  QKeyEvent Up(QEvent::KeyRelease, Key, Qt::NoModifier, Text);
  QApplication::sendEvent(To, &Down);
  QApplication::sendEvent(To, &Up);
}

// One turn of keys in the middle of the text; appends each key's ms.
void Type(QPlainTextEdit *E, std::vector<double> &Keys) {
  // Every turn starts at the head of the middle block. Text typed in earlier turns stays, so the
  // document grows a little from round to round.
  QTextCursor At(E->document()->findBlockByNumber(E->document()->blockCount() / 2));
  E->setTextCursor(At);
  E->ensureCursorVisible();
  // Lets the scrolling and its repaint finish before the first key is timed.
  QTest::qWait(50);
  QElapsedTimer Clock;
  for (int I = 0; I < cKeys; I++) {
    Clock.start();
    // In 60 keys this gives 8 Returns, 5 Backspaces and 47 letters. Key 21 is a Backspace right
    // after the Return of key 20, so joining two lines is timed too.
    if (I % 7 == 6)
      Press(E, Qt::Key_Return, "\r");
    else if (I % 11 == 10)
      Press(E, Qt::Key_Backspace, "");
    else
      Press(E, Qt::Key_P, "P");
    // The repaint is only queued by the key; running the events here brings it inside the measured
    // time.
    QCoreApplication::processEvents();
    Keys.push_back(Clock.nsecsElapsed() / 1e6);
    // The waits fall outside the measured time.
    QTest::qWait(I % 10 == 9 ? 2 * TProblemChecker::cPauseMs : 20);
  }
}

void Print(const char *Name, const std::vector<double> &Keys) {
  const TFigures F = FiguresOf(Keys);
  std::printf("  %-12s %7.2f %7.2f %7.2f\n", Name, F.P50, F.P99, F.Max);
}

} // namespace

int main(int argc, char *argv[]) {
  // Answered before QApplication is built, so help needs no display.
  if (AnswerHelp(argc, argv, cHelp)) return 0;
  QApplication App(argc, argv);
  int Rounds = 4;
  const QStringList Args = App.arguments();
  // An option without a value keeps the default; a value that is no number reads as 0 and becomes
  // 1 round.
  if (const qsizetype At = Args.indexOf("--rounds"); At >= 0 && At + 1 < Args.size())
    Rounds = std::max(1, Args[At + 1].toInt());
  // 0 runs every case.
  int Only = 0;
  if (const qsizetype At = Args.indexOf("--case"); At >= 0 && At + 1 < Args.size())
    Only = Args[At + 1].toInt();
  QTemporaryDir Dir;
  struct TCase {
    const char *Name;
    size_t Bytes;
    std::string Line;
  } Cases[] = {{"200 lines", 0, "RPT GB=00 PM=V0 WT=02 V0+01 LV0<20"},
               {"5 MB", size_t(5) << 20, "RPT GB=00 PM=V0 WT=02 V0+01 LV0<20"},
               {"5 MB, a problem on every line", size_t(5) << 20,
                "RPT GB=00 PM=V0 WT=02 V0+01 LV0<20 PNTX"}};
  bool Met = true;
  for (const TCase &C : Cases) {
    // Compares addresses, which works because C is a reference into Cases; --case 2 matches
    // Cases[1].
    if (Only && &C != &Cases[Only - 1]) continue;
    const std::vector<std::string> Lines = ScriptOf(C.Bytes, C.Line);
    TScript W({{"bench_typing"}, Dir.filePath("bench_typing.ini")});
    W.resize(800, 600);
    W.show();
    QPlainTextEdit Bare;
    Bare.setLineWrapMode(QPlainTextEdit::NoWrap);
    Bare.resize(800, 600);
    Bare.move(400, 0);
    Bare.show();
    // Exit code 2 means nothing could be measured, as opposed to 1 for a missed goal.
    if (!QTest::qWaitForWindowExposed(&W) || !QTest::qWaitForWindowExposed(&Bare)) return 2;
    W.Parts().Editor->SetLines(Lines);
    // Copied back from the editor, so both controls start from the same text.
    Bare.setPlainText(W.Parts().Editor->toPlainText());
    std::vector<double> Off, On, Plain;
    for (int R = 0; R < Rounds; ++R) {
      W.activateWindow();
      W.Parts().Problems->SetEnabled(false);
      Type(W.Parts().Editor, Off);
      W.Parts().Problems->SetEnabled(true);
      // Keeps the work of switching the checker on away from the first timed keys.
      QTest::qWait(3 * TProblemChecker::cPauseMs);
      Type(W.Parts().Editor, On);
      Bare.activateWindow();
      Type(&Bare, Plain);
    }
    W.Parts().Editor->SetModified(false);
    std::printf("%s, %d keys each\n  %-12s %7s %7s %7s\n", C.Name, int(Plain.size()), "ms", "p50",
                "p99", "max");
    Print("bare", Plain);
    Print("checker off", Off);
    Print("checker on", On);
    const double Bare50 = FiguresOf(Plain).P50, Off50 = FiguresOf(Off).P50,
                 On50 = FiguresOf(On).P50;
    std::printf("  off / bare %.2f (goal <= 1.5); on - off %+.2f ms (goal <= 2)\n\n",
                Off50 / Bare50, On50 - Off50);
    // Judged on medians, so a few slow keys don't decide it. With the bare control at 0.80 ms, the
    // editor may take 1.20 ms; one failing case fails the whole run.
    Met = Met && Off50 <= 1.5 * Bare50 && On50 - Off50 <= 2;
  }
  std::printf("goal: %s\n", Met ? "met" : "NOT met");
  return Met ? 0 : 1;
}
