/*
 * Each edit patches Mirror line by line and raises Generation. When the pause ends, CheckNow has
 * TakeSlice copy the mirror into Snapshot in pieces on the GUI thread, and the full copy goes to
 * the worker. Finished takes the result back on the GUI thread and installs it only if Generation
 * still has the value it had when the check was sent off. Running spans all of this, so one check
 * is under way at a time, and a request made meanwhile waits in Again.
 */
#include "ui/script_editor/problem_checker.h"

#include "lint/lint.h"
#include "ui/widgets/byte_text.h"
#include "ui/widgets/code_editor.h"

#include <QTextBlock>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <utility>

TProblemChecker::TProblemChecker(TCodeEditor *Editor) : QObject(Editor), Editor(Editor) {
  Worker.setMaxThreadCount(1);
  Worker.setExpiryTimeout(-1);
  Worker.setThreadPriority(QThread::LowestPriority);
  Pause.setSingleShot(true);
  Pause.setInterval(cPauseMs);
  connect(&Pause, &QTimer::timeout, this, &TProblemChecker::CheckNow);
  Slices.setInterval(0);
  connect(&Slices, &QTimer::timeout, this, &TProblemChecker::TakeSlice);
  connect(&Watcher, &QFutureWatcher<TFindings>::finished, this, &TProblemChecker::Finished);
  QTextDocument *Doc = Editor->document();
  connect(Doc, &QTextDocument::contentsChange, this, &TProblemChecker::TextEdited);
  // Reports the whole present text as added, which gives Mirror its first entries; characterCount
  // also counts the closing paragraph separator, hence the minus one.
  TextEdited(0, 0, Doc->characterCount() - 1);
  // TextEdited has just cleared this and started the pause, so both are put back after the call.
  Untouched = true;
  Pause.stop();
}

void TProblemChecker::SetEnabled(bool Enabled) {
  if (On == Enabled) return;
  On = Enabled;
  // A check already under way then fails the comparison in Finished, so its findings cannot come
  // back after switching off.
  ++Generation;
  if (On) {
    CheckNow();
    return;
  }
  Pause.stop();
  Taken = {};
  Editor->SetFlags({});
  emit Checked();
}

QString TProblemChecker::Message(int Id) const {
  // Starts has one entry more than there are flags, so the one after Id must exist too. Before the
  // first findings it is empty and any Id gives an empty text.
  if (Id < 0 || size_t(Id) + 1 >= Taken.Starts.size()) return {};
  const qsizetype From = Taken.Starts[size_t(Id)];
  return Taken.Messages.mid(From, Taken.Starts[size_t(Id) + 1] - From);
}

TScriptLines TProblemChecker::Lines() const {
  TScriptLines Out;
  if (Editor->LineCount() == 0) return Out;
  for (const TLine &L : Mirror)
    Out.push_back(*L);
  return Out;
}

// The blocks from Pos to Pos + Added are the new text of the lines the edit replaced; the
// change in the block count tells how many those were.
void TProblemChecker::TextEdited(int Pos, int, int Added) {
  ++Generation;
  Untouched = false;
  if (Slices.isActive()) { // the snapshot would be of an older text
    Slices.stop();
    Snapshot.clear();
    // Nothing has reached the worker yet, so no Finished would come to clear this.
    Running = false;
  }
  QTextDocument *Doc = Editor->document();
  const QTextBlock First = Doc->findBlock(Pos);
  QTextBlock Last = Doc->findBlock(Pos + Added);
  if (!Last.isValid()) Last = Doc->lastBlock();
  const int From = First.blockNumber(), NewSpan = Last.blockNumber() - From + 1;
  // Splitting one line of ten in two gives NewSpan 2 and 11 blocks: OldSpan is 2 - (11 - 10) = 1,
  // so one empty entry goes in and the loop below fills both.
  const int OldSpan = NewSpan - (Doc->blockCount() - int(Mirror.size()));
  const auto At = Mirror.begin() + From;
  if (OldSpan > NewSpan)
    Mirror.erase(At, At + (OldSpan - NewSpan));
  else
    Mirror.insert(At, size_t(NewSpan - OldSpan), nullptr);
  int I = From;
  for (QTextBlock B = First; B.isValid(); B = B.next()) {
    Mirror[size_t(I++)] = std::make_shared<const std::string>(TextToBytes(B.text()));
    if (B == Last) break;
  }
  if (On) Pause.start();
}

void TProblemChecker::CheckNow() {
  if (!On || Untouched) return;
  if (Running) {
    Again = true;
    return;
  }
  Running = true;
  Snapshot.reserve(Mirror.size());
  TakeSlice();
}

// A copy of the whole mirror at once would hold up typing on a long script.
void TProblemChecker::TakeSlice() {
  // A script of 40000 lines is taken up to 16384, then 32768, then 40000.
  const size_t To = std::min(Mirror.size(), Snapshot.size() + cSliceLines);
  Snapshot.insert(Snapshot.end(), Mirror.begin() + qsizetype(Snapshot.size()),
                  Mirror.begin() + qsizetype(To));
  if (To < Mirror.size()) {
    Slices.start();
    return;
  }
  Slices.stop();
  const quint64 Of = Generation;
  // Read here because the worker must not touch the editor.
  const bool NoLines = Editor->LineCount() == 0;
  Watcher.setFuture(QtConcurrent::run(&Worker, [Lines = std::move(Snapshot), NoLines, Of] {
    TFindings F = Check(Lines, NoLines);
    F.Generation = Of;
    return F;
  }));
  // The size of Snapshot tells how far the copy has come, so the next check has to find it empty.
  Snapshot = {};
}

void TProblemChecker::Finished() {
  Running = false;
  TFindings F = Watcher.future().takeResult();
  if (On && F.Generation == Generation) {
    std::swap(Taken, F); // the messages first: the caret may stand on a new flag
    Editor->SetFlags(std::exchange(Taken.Flags, {}));
    emit Checked();
  }
  if (std::exchange(Again, false)) CheckNow();
}

TProblemChecker::TFindings TProblemChecker::Check(const std::vector<TLine> &Mirror, bool NoLines) {
  TScriptLines Lines;
  if (!NoLines) {
    Lines.reserve(Mirror.size());
    for (const TLine &L : Mirror)
      Lines.push_back(*L);
  }
  TFindings F;
  for (const TWarning &W : LintScript(Lines)) {
    const size_t Index = size_t(W.Line - 1);
    if (Index >= Lines.size()) continue;
    const std::string &Bytes = Lines[Index];
    TTextSpan Span{W.Column - 1, W.Length};
    // Below 0x80 every byte is a character of its own.
    if (std::any_of(Bytes.begin(), Bytes.end(), [](char C) { return uint8_t(C) >= 0x80; }))
      Span = TextSpanOfBytes(BytesToText(Bytes), size_t(W.Column - 1), size_t(W.Length));
    F.Flags.push_back({int(Index), int(Span.Start), int(std::max<qsizetype>(Span.Length, 1))});
    // Messages of 5 and 7 characters give Starts 0, 5, 12, so Message(1) takes 7 characters from
    // 5.
    F.Starts.push_back(F.Messages.size());
    F.Messages += QString::fromStdString(W.Message);
  }
  F.Starts.push_back(F.Messages.size());
  return F;
}
