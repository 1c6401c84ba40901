// The flagged spans of a TCodeEditor: wavy underlines for the lines in view, the caret's flag.
#include "ui/widgets/code_editor.h"
#include "ui/widgets/color_contrast.h"
#include "ui/widgets/editor_gutter.h"

#include <QTextBlock>
#include <algorithm>

// The new flags are stored first, because each later step reads TextFlags: the underlines, the
// caret's flag and the description. The caret's flag is announced even when its id is the same as
// before.
void TCodeEditor::SetFlags(std::vector<TTextFlag> Flags) {
  TextFlags.Set(std::move(Flags));
  ShowFlags();
  UpdateCaretFlag(true);
  DescribeCaretLine();
}

bool TCodeEditor::GotoNextFlag(bool Forward) {
  const QTextCursor Caret = textCursor();
  return GotoFlag(TextFlags.Next(Caret.blockNumber(), Caret.positionInBlock(), Forward));
}

// An id that no longer stands returns false before its flag is looked up, leaving the caret and
// the view alone.
bool TCodeEditor::GotoFlag(int Id) {
  if (!TextFlags.IsStanding(Id)) return false;
  const TTextFlag &F = TextFlags.Flag(Id);
  const QTextBlock B = document()->findBlockByNumber(F.Line);
  QTextCursor To(B);
  // A block's length counts its line break, so length() - 1 is the last caret position in the
  // line. In "abc" (length 4) a start of 9 becomes 3 and does not run into the next line.
  To.setPosition(B.position() + std::min(F.Start, B.length() - 1));
  setTextCursor(To);
  ensureCursorVisible();
  return true;
}

// Works out how many line breaks the edited stretch held before, from the change in the line
// count. Splitting a line in three takes Count from 10 to 12 with NewSpan 2, so the old span is 2
// - 2 = 0; joining two lines gives NewSpan 0 and 0 - (-1) = 1. FlagLineCount has to be renewed
// after that, for the next edit.
void TCodeEditor::FlagsFollowEdit(int Pos, int, int Added) {
  const int Count = document()->blockCount();
  const int First = document()->findBlock(Pos).blockNumber();
  QTextBlock Last = document()->findBlock(Pos + Added);
  if (!Last.isValid()) Last = document()->lastBlock();
  const int NewSpan = Last.blockNumber() - First;
  TextFlags.FollowEdit(First, NewSpan - (Count - FlagLineCount), NewSpan);
  FlagLineCount = Count;
  ShowFlags();
  UpdateCaretFlag(false);
}

// Extra selections are only made for the lines in view: the editor looks through all of them
// for every line it paints.
QColor TCodeEditor::FlagColor() const {
  return ReadableOn(TEditorGutter::cFlagColor, palette().color(QPalette::Base));
}

void TCodeEditor::ShowFlags() {
  // With no flags left but some still shown, the method goes on, so that the old underlines are
  // cleared.
  if (TextFlags.Count() == 0 && ShownFlags.empty()) return;
  int First = -1, Last = -1;
  ForEachVisibleBlock(viewport()->height(), [&](const QTextBlock &B, const QRectF &) {
    if (First < 0) First = B.blockNumber();
    Last = B.blockNumber();
  });
  std::vector<TTextFlag> Shown;
  if (First >= 0)
    TextFlags.ForEachOnLines(First, Last, [&](int Id) { Shown.push_back(TextFlags.Flag(Id)); });
  if (Shown == ShownFlags) return;
  ShownFlags = std::move(Shown);
  QTextCharFormat Wave;
  Wave.setUnderlineStyle(QTextCharFormat::WaveUnderline);
  Wave.setUnderlineColor(FlagColor());
  QList<QTextEdit::ExtraSelection> Marks;
  for (const TTextFlag &F : ShownFlags) {
    const QTextBlock B = document()->findBlockByNumber(F.Line);
    const int End = B.length() - 1;
    QTextCursor C(B);
    C.setPosition(B.position() + std::min(F.Start, End));
    // Both ends are clamped to the line: a flag reaching past it is underlined up to the line's
    // end.
    C.setPosition(B.position() + std::min(F.Start + F.Length, End), QTextCursor::KeepAnchor);
    Marks.push_back({C, Wave});
  }
  setExtraSelections(Marks);
  Gutter->update();
}

// Force: the flags were replaced, so the same id may now stand for another finding.
void TCodeEditor::UpdateCaretFlag(bool Force) {
  const QTextCursor Caret = textCursor();
  const int Id = TextFlags.At(Caret.blockNumber(), Caret.positionInBlock());
  if (Id == CaretFlag && !(Force && Id >= 0)) return;
  // Stored before the signal, so a slot that leads back here compares with the new id.
  CaretFlag = Id;
  emit CaretFlagChanged(Id);
}
