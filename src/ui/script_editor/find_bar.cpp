/*
 * Builds the bar from three rows in one grid, of which Open shows those its mode needs. Buttons
 * and the Enter key lead to the same public methods, and these work on the editor's own cursor: a
 * match found becomes the editor's selection, and ReplaceOne reads that selection back to see
 * whether there is something to replace. The bar stores no match position, so after the user moves
 * the caret the next search simply starts from there.
 */
#include "ui/script_editor/find_bar.h"

#include "ui/widgets/code_editor.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>
#include <algorithm>

namespace {

// The messages of the find row, which keeps room for the longest of them.
const char *const cWentRound = "Went round the end";
const char *const cNotFound = "Not found";

// Row must already have a layout, as the Tail made by AddRow does; buttons line up in the order of
// the calls.
QPushButton *Button(QWidget *Row, const QString &Caption, const QString &Hint) {
  auto *B = new QPushButton(Caption, Row);
  B->setStatusTip(Hint);
  // Tab reaches it, and its mnemonic presses it; a click leaves the keyboard where it was.
  B->setFocusPolicy(Qt::TabFocus);
  Row->layout()->addWidget(B);
  return B;
}

QToolButton *ArrowButton(QWidget *Row, Qt::ArrowType Arrow, const QString &Name,
                         const QString &Hint) {
  auto *B = new QToolButton(Row);
  B->setArrowType(Arrow);
  B->setAccessibleName(Name);
  B->setStatusTip(Hint);
  B->setFocusPolicy(Qt::TabFocus);
  Row->layout()->addWidget(B);
  return B;
}

} // namespace

// The fields share one column, so the rows line up, and take the width the rest leaves: the bar
// fits the window it is in rather than widening it.
TFindBar::TRow TFindBar::AddRow(const QString &Caption, const QString &Hint) {
  // The constructor installs the grid before its first AddRow, so the cast holds.
  auto *Grid = static_cast<QGridLayout *>(layout());
  // An empty QGridLayout already counts one row, so the three rows land at 1, 2 and 3.
  const int At = Grid->rowCount();
  TRow R{new QLabel(Caption, this), new QLineEdit(this), new QWidget(this)};
  R.Field->setStatusTip(Hint);
  // The buddy link makes the mnemonic in the caption move the keyboard to the field.
  R.Label->setBuddy(R.Field);
  R.Field->setMinimumWidth(80);
  R.Field->setMaximumWidth(200);
  auto *Tail = new QHBoxLayout(R.Tail);
  Tail->setContentsMargins(0, 0, 0, 0);
  Grid->addWidget(R.Label, At, 0);
  Grid->addWidget(R.Field, At, 1);
  Grid->addWidget(R.Tail, At, 2);
  return R;
}

void TFindBar::TRow::SetVisible(bool Visible) const {
  // The casts give the list a single element type, without which the loop would not compile.
  for (QWidget *W : {static_cast<QWidget *>(Label), static_cast<QWidget *>(Field), Tail})
    W->setVisible(Visible);
}

TFindBar::TFindBar(TCodeEditor *Editor) : Editor(Editor) {
  auto *L = new QGridLayout(this);
  L->setContentsMargins(4, 2, 4, 2);
  L->setVerticalSpacing(2);
  L->setColumnStretch(1, 1);
  FindRow = AddRow("Fi&nd:", "Text to find");
  FindText = FindRow.Field;
  QWidget *Tail = FindRow.Tail;
  connect(ArrowButton(Tail, Qt::UpArrow, "Find previous", "Find the previous match (Shift+F3)"),
          &QToolButton::clicked, this, [this] { FindNext(false); });
  connect(ArrowButton(Tail, Qt::DownArrow, "Find next", "Find the next match (F3)"),
          &QToolButton::clicked, this, [this] { FindNext(true); });
  MatchCase = new QCheckBox("Match &case", Tail);
  MatchCase->setStatusTip("Find only text in the same upper and lower case");
  MatchCase->setFocusPolicy(Qt::TabFocus);
  Tail->layout()->addWidget(MatchCase);
  Result = new QLabel(Tail);
  const QFontMetrics Metrics = Result->fontMetrics();
  Result->setMinimumWidth(
      std::max(Metrics.horizontalAdvance(cWentRound), Metrics.horizontalAdvance(cNotFound)));
  Tail->layout()->addWidget(Result);
  static_cast<QHBoxLayout *>(Tail->layout())->addStretch();
  auto *Closer = new QToolButton(Tail);
  Closer->setText("×");
  Closer->setAutoRaise(true);
  Closer->setFocusPolicy(Qt::NoFocus);
  Closer->setAccessibleName("Close");
  Closer->setStatusTip("Close the bar (Escape)");
  Tail->layout()->addWidget(Closer);
  connect(Closer, &QToolButton::clicked, this, &TFindBar::Close);
  connect(FindText, &QLineEdit::returnPressed, this, [this] { FindNext(true); });

  ReplaceRow = AddRow("Re&place:", "Text that replaces each match");
  ReplaceText = ReplaceRow.Field;
  ReplaceButton =
      Button(ReplaceRow.Tail, "&Replace", "Replace the selected match and find the next");
  ReplaceAllButton = Button(ReplaceRow.Tail, "Replace &all", "Replace every match in the script");
  static_cast<QHBoxLayout *>(ReplaceRow.Tail->layout())->addStretch();
  connect(ReplaceButton, &QPushButton::clicked, this, &TFindBar::ReplaceOne);
  connect(ReplaceAllButton, &QPushButton::clicked, this, &TFindBar::ReplaceAll);
  connect(ReplaceText, &QLineEdit::returnPressed, this, &TFindBar::ReplaceOne);
  // Tab goes from the find field straight to the replace field, ahead of the buttons between them.
  setTabOrder(FindText, ReplaceText);

  LineRow = AddRow("&Line:", "Number of the line to go to");
  LineText = LineRow.Field;
  // With a validator, Enter is reported only for acceptable input, so an empty field ignores it.
  // The Go button has no such filter.
  LineText->setValidator(new QIntValidator(1, INT_MAX, LineText));
  connect(Button(LineRow.Tail, "&Go", "Move the caret to the line"), &QPushButton::clicked, this,
          &TFindBar::GotoLine);
  static_cast<QHBoxLayout *>(LineRow.Tail->layout())->addStretch();
  connect(LineText, &QLineEdit::returnPressed, this, &TFindBar::GotoLine);
  // An explicit hide keeps the bar out of sight when its parent window is shown, until Open is
  // called.
  hide();
}

void TFindBar::Open(TMode Mode, bool Focus) {
  Shown = Mode;
  FindRow.SetVisible(Mode != TMode::GotoLine);
  ReplaceRow.SetVisible(Mode == TMode::Replace);
  LineRow.SetVisible(Mode == TMode::GotoLine);
  Result->clear();
  QLineEdit *Field = FindText;
  if (Mode == TMode::GotoLine) {
    Field = LineText;
    LineText->setText(QString::number(Editor->CaretRow()));
  } else if (const QTextCursor C = Editor->textCursor();
             C.hasSelection() && C.document()->findBlock(C.selectionStart()) ==
                                     C.document()->findBlock(C.selectionEnd())) {
    // Both ends of the selection must lie in one block, since the field holds a single line. With
    // no such selection the text of the last search stays.
    FindText->setText(C.selectedText());
  }
  show();
  if (!Focus) return;
  Field->setFocus();
  // With everything selected, typing replaces the old text at once.
  Field->selectAll();
}

void TFindBar::Close() {
  hide();
  // The field that had the keyboard is now hidden, so typing goes back to the script.
  Editor->setFocus();
}

void TFindBar::keyPressEvent(QKeyEvent *E) {
  // Escape together with a modifier is not taken here and goes to the base class like other keys.
  if (E->key() == Qt::Key_Escape && E->modifiers() == Qt::NoModifier) {
    Close();
    return;
  }
  QWidget::keyPressEvent(E);
}

// Compares the whole of Text, not a part of it. The test for an empty search matters: an empty
// selection would equal it, and ReplaceOne would then insert the replacement at the caret.
bool TFindBar::IsMatch(const QString &Text) const {
  return !FindText->text().isEmpty() &&
         Text.compare(FindText->text(),
                      MatchCase->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

bool TFindBar::FindNext(bool Forward) {
  const QString What = FindText->text();
  if (What.isEmpty()) return false;
  QTextDocument::FindFlags Flags;
  if (MatchCase->isChecked()) Flags |= QTextDocument::FindCaseSensitively;
  if (!Forward) Flags |= QTextDocument::FindBackward;
  QTextDocument *Doc = Editor->document();
  // With a selection, find starts at its end going forward and at its start going backward, so the
  // match already selected is not returned again. With a match at 4 to 6, the forward search
  // begins at 6 and the backward one at 4.
  QTextCursor Found = Doc->find(What, Editor->textCursor(), Flags);
  Result->clear();
  if (Found.isNull()) {
    // The second search covers the whole text from the start, or from the end when going backward.
    // A sole match that is already selected is therefore found again, with the message that the
    // search went round.
    QTextCursor From(Doc);
    if (!Forward) From.movePosition(QTextCursor::End);
    Found = Doc->find(What, From, Flags);
    if (!Found.isNull()) Result->setText(cWentRound);
  }
  if (Found.isNull()) {
    Result->setText(cNotFound);
    return false;
  }
  // The cursor from find carries the match as its selection, which is what ReplaceOne tests later.
  Editor->setTextCursor(Found);
  Editor->ensureCursorVisible();
  return true;
}

// When the selection is not a match this only finds one, so the first press selects and the second
// replaces. The result tells whether another match was found, not whether a replacement was made.
bool TFindBar::ReplaceOne() {
  if (Editor->isReadOnly()) return false;
  QTextCursor C = Editor->textCursor();
  if (IsMatch(C.selectedText())) {
    // insertText puts the new text in place of the selection and leaves the caret behind it, so
    // the search below does not start inside the replacement.
    C.insertText(ReplaceText->text());
    Editor->setTextCursor(C);
  }
  return FindNext(true);
}

int TFindBar::ReplaceAll() {
  const QString What = FindText->text();
  if (Editor->isReadOnly() || What.isEmpty()) return 0;
  QTextDocument::FindFlags Flags;
  if (MatchCase->isChecked()) Flags |= QTextDocument::FindCaseSensitively;
  QTextDocument *Doc = Editor->document();
  QTextCursor Edit(Doc);
  // The edit block belongs to the document, so the insertions made through the At cursors join it
  // too, and a single undo takes them all back.
  Edit.beginEditBlock();
  int Count = 0;
  // At stands behind the inserted text when the next search starts, so replacements are not
  // searched again and the loop ends. Replacing a with aa in aba gives aabaa and a count of 2.
  for (QTextCursor At = Doc->find(What, 0, Flags); !At.isNull(); At = Doc->find(What, At, Flags)) {
    At.insertText(ReplaceText->text());
    ++Count;
  }
  Edit.endEditBlock();
  Result->setText(QString("%1 replaced").arg(Count));
  return Count;
}

bool TFindBar::GotoLine() {
  bool Ok = false;
  const int Line = LineText->text().toInt(&Ok);
  // Reached through the Go button with an empty field: the bar stays open and the caret where it
  // was.
  if (!Ok) return false;
  Editor->SetCaretRow(Line);
  Close();
  return true;
}

// Finding stays available. ReplaceOne and ReplaceAll also test for a read-only editor themselves,
// so a direct call changes nothing in that state.
void TFindBar::SetReplaceEnabled(bool Enabled) {
  ReplaceText->setEnabled(Enabled);
  ReplaceButton->setEnabled(Enabled);
  ReplaceAllButton->setEnabled(Enabled);
}
