#include "ui/script_editor/problem_checker.h"

#include "lint/lint.h"
#include "ui/widgets/byte_text.h"
#include "ui/widgets/code_editor.h"

#include <QtConcurrent/QtConcurrentRun>
#include <utility>

TProblemChecker::TProblemChecker(TCodeEditor *Editor) : QObject(Editor), Editor(Editor) {
  Pause.setSingleShot(true);
  Pause.setInterval(cPauseMs);
  connect(&Pause, &QTimer::timeout, this, &TProblemChecker::CheckNow);
  connect(&Watcher, &QFutureWatcher<TFindings>::finished, this, &TProblemChecker::Finished);
  connect(Editor->document(), &QTextDocument::contentsChange, this, &TProblemChecker::TextEdited);
  Pause.start();
}

void TProblemChecker::SetEnabled(bool Enabled) {
  if (On == Enabled) return;
  On = Enabled;
  ++Generation;
  if (On) {
    CheckNow();
    return;
  }
  Pause.stop();
  Messages.clear();
  Editor->SetFlags({});
  emit Checked();
}

void TProblemChecker::TextEdited() {
  ++Generation;
  if (On) Pause.start();
}

void TProblemChecker::CheckNow() {
  if (!On) return;
  if (Running) {
    Again = true;
    return;
  }
  Running = true;
  const quint64 Snapshot = Generation;
  const QString Raw = Editor->document()->toRawText();
  const bool NoLines = Editor->LineCount() == 0;
  Watcher.setFuture(QtConcurrent::run([Raw, NoLines, Snapshot] {
    TFindings F = Check(Raw, NoLines);
    F.Generation = Snapshot;
    return F;
  }));
}

void TProblemChecker::Finished() {
  Running = false;
  TFindings F = Watcher.result();
  if (On && F.Generation == Generation) {
    Messages = std::move(F.Messages);
    Editor->SetFlags(std::move(F.Flags));
    emit Checked();
  }
  if (std::exchange(Again, false)) CheckNow();
}

TProblemChecker::TFindings TProblemChecker::Check(const QString &Raw, bool NoLines) {
  std::vector<QStringView> Texts;
  if (!NoLines)
    for (QStringView Line : QStringView(Raw).tokenize(QChar(QChar::ParagraphSeparator)))
      Texts.push_back(Line);
  TScriptLines Lines;
  Lines.reserve(Texts.size());
  for (QStringView Text : Texts)
    Lines.push_back(TextToBytes(Text));
  TFindings F;
  for (const TWarning &W : LintScript(Lines)) {
    const size_t Index = size_t(W.Line - 1);
    if (Index >= Texts.size()) continue;
    const QStringView Text = Texts[Index];
    TTextSpan Span{W.Column - 1, W.Length};
    // Each character of a line as long in bytes as in characters is one byte.
    if (size_t(Text.size()) != Lines[Index].size())
      Span = TextSpanOfBytes(Text, size_t(W.Column - 1), size_t(W.Length));
    F.Flags.push_back({int(Index), int(Span.Start), int(std::max<qsizetype>(Span.Length, 1))});
    F.Messages.push_back(QString::fromStdString(W.Message));
  }
  return F;
}
