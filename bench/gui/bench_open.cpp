// Opening a big script as a user meets it: from the start of the program to the main window
// shown and to the first key handled (a key typed at once, while the window may still be busy),
// with the syntax colours on, against a bare QPlainTextEdit that reads the same file. Then the
// memory of each after a big text is in it. Each measurement is a fresh process; the program
// and the bare control take turns, so a busy machine slows both alike.
#include "bench_common.h"
#include "ui/script_editor/script.h"
#include "ui/widgets/code_editor.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <memory>

namespace {

const char cHelp[] =
    "bench_open: open-to-usable time and memory of the editor against a bare QPlainTextEdit.\n"
    "\n"
    "For scripts of 1, 5 and 10 MB it starts the program (main window, syntax colours on) and a\n"
    "bare QPlainTextEdit reading the same file, each in a fresh process, in turns, and measures\n"
    "from the start to the window shown and to the first key handled; a key is typed as soon as\n"
    "the window shows. Then the memory of both: a 5 MB script opened, 50 MB pasted, a file of\n"
    "1,000,000 empty lines opened.\n"
    "Goal: the first key within 1.5 x the bare control's time; memory within 2 x the bare's.\n"
    "\n"
    "Options:\n"
    "  --rounds N   turns of each for each case (default 3)\n"
    "  --sizes A,B  script sizes in MB (default 1,5,10)\n"
    "Run it on a display (under Xvfb, say).\n";

const std::string cLine = "RPT GB=00 PM=V0 WT=02 V0+01 LV0<20 pnt";

// Writes whole lines until the size is reached, so the file may exceed Bytes by less than one
// line. An empty Line still adds two bytes: 2,000,000 bytes make 1,000,000 empty lines.
void WriteFile(const QString &Path, size_t Bytes, const std::string &Line) {
  QFile F(Path);
  F.open(QIODevice::WriteOnly);
  const std::string One = Line + "\r\n";
  std::string Text;
  Text.reserve(Bytes + One.size());
  while (Text.size() < Bytes)
    Text += One;
  F.write(Text.data(), qint64(Text.size()));
}

// The window to show and the editor in it, as the program or as the bare control.
struct TChild {
  // Owns the editor as well: for the bare control it is the editor itself, otherwise the window
  // that holds it. Editor is valid only as long as this lives.
  std::unique_ptr<QWidget> Window;
  QPlainTextEdit *Editor = nullptr;
};

// Builds the window but does not show it, so that Child treats both kinds alike from there on. An
// empty File opens either one without a script.
TChild Open(bool Bare, const QString &File, const QString &Ini) {
  TChild C;
  if (Bare) {
    auto *E = new QPlainTextEdit;
    E->setLineWrapMode(QPlainTextEdit::NoWrap);
    if (!File.isEmpty()) {
      QFile F(File);
      F.open(QIODevice::ReadOnly);
      E->setPlainText(QString::fromUtf8(F.readAll()));
    }
    C.Window.reset(E);
    C.Editor = E;
  } else {
    // The first argument takes the place of the program's name, as on a command line; the script
    // follows it.
    QStringList Args{"bench_open"};
    if (!File.isEmpty()) Args << File;
    auto *W = new TScript({Args, Ini});
    C.Window.reset(W);
    C.Editor = W->Parts().Editor;
  }
  C.Window->resize(800, 600);
  return C;
}

// One measurement in this process: prints when the window showed, when the first key was
// handled and the memory after the text settled.
int Child(bool Bare, const QString &File, bool Paste, const QString &Ini) {
  // For a paste the window opens empty, and File is read only later, as the source of the
  // clipboard text.
  TChild C = Open(Bare, Paste ? QString() : File, Ini);
  C.Window->show();
  if (!QTest::qWaitForWindowExposed(C.Window.get())) return 2;
  // Printed as a plain clock value; Turns subtracts the moment before it started the process, so
  // loading the program counts too.
  std::printf("shown %.3f\n", NowMs());
  C.Editor->setFocus();
  double KeyAt = 0;
  // The key counts as handled when its letter changes the document. Only the first change is kept;
  // later ones, such as the paste, leave KeyAt as it is.
  QObject::connect(C.Editor->document(), &QTextDocument::contentsChange,
                   [&] { KeyAt = KeyAt ? KeyAt : NowMs(); });
  // Posted rather than sent, so the key waits its turn behind work already queued, as a typed one
  // would. The event queue takes ownership of the event, hence the new.
  QCoreApplication::postEvent(C.Editor,
                              new QKeyEvent(QEvent::KeyPress, Qt::Key_P, Qt::NoModifier, "P"));
  QCoreApplication::postEvent(C.Editor,
                              new QKeyEvent(QEvent::KeyRelease, Qt::Key_P, Qt::NoModifier, "P"));
  // Sleeps until events arrive and ends only once the document has changed; if the editor ignored
  // the key, the parent's timeout would end the child.
  while (!KeyAt)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  std::printf("key %.3f\n", KeyAt);
  if (Paste) {
    QFile F(File);
    F.open(QIODevice::ReadOnly);
    QGuiApplication::clipboard()->setText(QString::fromUtf8(F.readAll()));
    C.Editor->paste();
    // Drops the clipboard's copy of the text, so that the settled memory is that of the editor.
    // The peak may still include the copy.
    QGuiApplication::clipboard()->clear();
  }
  // Runs the event loop for another second, so that work put off by the load or the paste is done
  // before the memory is read.
  QTest::qWait(1000);
  std::printf("rss %.1f\npeak %.1f\n", MemoryMb("VmRSS"), MemoryMb("VmHWM"));
  std::fflush(stdout);
  return 0;
}

struct TTurns {
  std::vector<double> Shown, Key, Rss, Peak;
};

// Rounds of both in turns, the order swapped each round.
std::pair<TTurns, TTurns> Turns(const QString &File, bool Paste, int Rounds) {
  TTurns Editor, Bare;
  for (int R = 0; R < Rounds; ++R)
    for (int K = 0; K < 2; ++K) {
      // Even rounds run the editor first and odd rounds the bare control: with three rounds the
      // order is editor, bare, bare, editor, editor, bare.
      const bool IsBare = (R + K) % 2;
      QStringList Args{"--child", IsBare ? "bare" : "editor", "--file", File};
      if (Paste) Args << "--paste";
      const double Start = NowMs();
      // A child has ten minutes. One that fails or prints nothing is left out, so the two samples
      // may differ in size, and main gives up when one of them is empty.
      const QString Out = RunChild(QCoreApplication::applicationFilePath(), Args, 600000);
      if (Out.isEmpty()) {
        std::fprintf(stderr, "bench_open: a child failed\n");
        continue;
      }
      TTurns &T = IsBare ? Bare : Editor;
      T.Shown.push_back(ValueOf(Out, "shown") - Start);
      T.Key.push_back(ValueOf(Out, "key") - Start);
      T.Rss.push_back(ValueOf(Out, "rss"));
      T.Peak.push_back(ValueOf(Out, "peak"));
    }
  return {Editor, Bare};
}

void PrintTimes(const char *Name, const TTurns &T) {
  // With an even number of rounds the median is the upper of the two middle values: of 2 rounds it
  // is the larger one.
  const TFigures S = FiguresOf(T.Shown), K = FiguresOf(T.Key);
  std::printf("  %-7s shown %6.0f / %6.0f / %6.0f ms   first key %6.0f / %6.0f / %6.0f ms\n", Name,
              S.Min, S.P50, S.Max, K.Min, K.P50, K.Max);
}

void PrintMemory(const char *Name, const TTurns &T) {
  const TFigures R = FiguresOf(T.Rss), P = FiguresOf(T.Peak);
  std::printf("  %-7s memory %7.0f MB (peak %7.0f MB)\n", Name, R.P50, P.P50);
}

} // namespace

int main(int argc, char *argv[]) {
  if (AnswerHelp(argc, argv, cHelp)) return 0;
  QStringList Args;
  // Read from argv directly, because the arguments decide which kind of application object is
  // created below.
  for (int I = 1; I < argc; ++I)
    Args << QString::fromLocal8Bit(argv[I]);
  // Gives the argument after Name, or the default when Name is absent or stands last.
  auto Value = [&](const char *Name, const QString &Default) {
    const qsizetype At = Args.indexOf(Name);
    return At >= 0 && At + 1 < Args.size() ? Args[At + 1] : Default;
  };
  // A child shows widgets and so needs a QApplication. Its ini file lies in a temporary directory
  // of its own, so no child finds what an earlier one left there.
  if (Args.contains("--child")) {
    QApplication App(argc, argv);
    QTemporaryDir Dir;
    return Child(Value("--child", "") == "bare", Value("--file", ""), Args.contains("--paste"),
                 Dir.filePath("bench_open.ini"));
  }
  // The parent shows no window, so the core application is enough; Turns needs it for the path of
  // this program.
  QCoreApplication App(argc, argv);
  const int Rounds = std::max(1, Value("--rounds", "3").toInt());
  QTemporaryDir Dir;
  bool Met = true;
  std::printf("open to usable, min / median / max of %d rounds each\n", Rounds);
  for (const QString &Mb : Value("--sizes", "1,5,10").split(',')) {
    const QString File = Dir.filePath(Mb + "mb.sc");
    // Sizes may be fractions: 0.5 gives 524288 bytes.
    WriteFile(File, size_t(Mb.toDouble() * (1 << 20)), cLine);
    const auto [Editor, Bare] = Turns(File, false, Rounds);
    if (Editor.Key.empty() || Bare.Key.empty()) return 2;
    // Compares medians, so one slow round does not decide the verdict: 300 ms against 200 ms gives
    // 1.5, which still meets the goal.
    const double Ratio = FiguresOf(Editor.Key).P50 / FiguresOf(Bare.Key).P50;
    std::printf("%s MB script\n", qPrintable(Mb));
    PrintTimes("editor", Editor);
    PrintTimes("bare", Bare);
    std::printf("  first key: editor / bare %.2f (goal <= 1.5)\n", Ratio);
    Met = Met && Ratio <= 1.5;
  }
  struct TMemoryCase {
    const char *Name;
    size_t Bytes;
    std::string Line;
    bool Paste;
  } Cases[] = {{"5 MB script opened", size_t(5) << 20, cLine, false},
               {"50 MB pasted", size_t(50) << 20, cLine, true},
               {"1,000,000 empty lines opened", 2000000, "", false}};
  std::printf("\nmemory after the text settled, median of %d rounds\n", Rounds);
  for (const TMemoryCase &M : Cases) {
    // Each case overwrites the same file, which works because Turns returns only after its
    // children have ended.
    const QString File = Dir.filePath("memory.sc");
    WriteFile(File, M.Bytes, M.Line);
    const auto [Editor, Bare] = Turns(File, M.Paste, Rounds);
    if (Editor.Rss.empty() || Bare.Rss.empty()) return 2;
    const double Ratio = FiguresOf(Editor.Rss).P50 / FiguresOf(Bare.Rss).P50;
    std::printf("%s\n", M.Name);
    PrintMemory("editor", Editor);
    PrintMemory("bare", Bare);
    std::printf("  editor / bare %.2f (goal <= 2)\n", Ratio);
    Met = Met && Ratio <= 2;
  }
  std::printf("goal: %s\n", Met ? "met" : "NOT met");
  // 0 means that every ratio met its goal and 1 that one did not; the earlier returns of 2 mean
  // that there was nothing to compare.
  return Met ? 0 : 1;
}
