/*
 * Offers a list of words at an editor's caret and puts the chosen one in place of the word there.
 * An event filter on the editor catches the shortcut and calls Execute, which selects the first
 * word matching the text before the caret and shows the popup. While it is open the popup takes
 * the keys itself: they move the row, accept or close. A read-only editor neither opens it nor
 * takes a word.
 */
#include "completion_popup.h"

#include <algorithm>

#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextBlock>
#include <QVBoxLayout>

static bool IsIdentifierChar(QChar C) {
  return C.isLetterOrNumber() || C == u'_';
}

static QKeySequence KeyOf(const QKeyEvent *E) {
  return QKeySequence(E->keyCombination());
}

TCompletionPopup::TCompletionPopup(QPlainTextEdit *Editor, QStringList Words)
    : QWidget(Editor, Qt::Popup), Editor(Editor), Words(Words), List(new QListWidget(this)) {
  List->addItems(Words);
  // The list must not take the focus, or the keys would go to it and not to this widget's event().
  List->setFocusPolicy(Qt::NoFocus);
  List->setUniformItemSizes(true);
  List->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  List->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  List->setCurrentRow(0);
  auto *Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->addWidget(List);
  Editor->installEventFilter(this);
  resize(262, height());
  FitHeight();
}

void TCompletionPopup::SetLinesInWindow(int N) {
  LinesInWindow = N;
  FitHeight();
}

void TCompletionPopup::SetWidth(int Px) {
  resize(Px, height());
}

void TCompletionPopup::FitHeight() {
  int Rows = List->sizeHintForRow(0) * LinesInWindow;
  resize(width(), Rows + 2 * List->frameWidth());
}

int TCompletionPopup::Position() const {
  return List->currentRow();
}

QString TCompletionPopup::CurrentWord() const {
  // value() gives an empty string when no row is current.
  return Words.value(Position());
}

QString TCompletionPopup::TokenBeforeCaret() const {
  QTextCursor C = Editor->textCursor();
  QString Line = C.block().text().left(C.positionInBlock());
  int Start = Line.size();
  // The token ends at a space, a control character or one of EndOfTokenChars; Accept uses
  // identifier characters instead, so the text matched and the text replaced can differ.
  while (Start > 0 && Line[Start - 1].unicode() > 32 && !EndOfTokenChars.contains(Line[Start - 1]))
    --Start;
  return Line.mid(Start);
}

bool TCompletionPopup::Execute() {
  if (Editor->isReadOnly()) return false;
  QString Token = TokenBeforeCaret();
  for (int I = 0; I < Words.size(); ++I)
    if (Words[I].startsWith(Token, Qt::CaseInsensitive)) {
      List->setCurrentRow(I);
      break;
    }
  QRect Caret = Editor->cursorRect();
  QPoint At = Editor->viewport()->mapToGlobal(Caret.bottomLeft());
  QRect Screen = Editor->screen()->availableGeometry();
  // Too low on the screen, the popup moves above the caret's line: with the caret's bottom at
  // 1000, its height 16 and a popup of 200, the top goes to 784.
  if (At.y() + height() > Screen.bottom()) At.ry() -= Caret.height() + height();
  At.setX(std::min(At.x(), Screen.right() - width()));
  move(At);
  show();
  List->scrollToItem(List->currentItem(), QAbstractItemView::PositionAtCenter);
  return true;
}

void TCompletionPopup::Accept() {
  hide();
  // Asked again, since the editor may have become read-only after the popup opened.
  if (Editor->isReadOnly() || Words.isEmpty()) return;
  QTextCursor C = Editor->textCursor();
  QString Line = C.block().text();
  // The word is extended both ways: with the caret after "pri" in "print(x)", all of "print" is
  // replaced.
  int Start = C.positionInBlock(), End = Start;
  while (Start > 0 && IsIdentifierChar(Line[Start - 1]))
    --Start;
  while (End < Line.size() && IsIdentifierChar(Line[End]))
    ++End;
  // Makes the replacement a single step to undo.
  C.beginEditBlock();
  C.setPosition(C.block().position() + Start);
  C.setPosition(C.block().position() + End, QTextCursor::KeepAnchor);
  C.insertText(CurrentWord());
  C.endEditBlock();
  Editor->setTextCursor(C);
}

void TCompletionPopup::MoveTo(int Row) {
  List->setCurrentRow(std::clamp(Row, 0, int(Words.size()) - 1));
}

void TCompletionPopup::KeyPress(int Key) {
  int Row = Position();
  switch (Key) {
  case Qt::Key_Up: MoveTo(Row - 1); break;
  case Qt::Key_Down: MoveTo(Row + 1); break;
  case Qt::Key_PageUp: MoveTo(Row - LinesInWindow); break;
  case Qt::Key_PageDown: MoveTo(Row + LinesInWindow); break;
  case Qt::Key_Home: MoveTo(0); break;
  case Qt::Key_End: MoveTo(Words.size() - 1); break;
  case Qt::Key_Return:
  case Qt::Key_Enter:
  case Qt::Key_Tab: Accept(); break;
  case Qt::Key_Escape: hide(); break;
  }
}

bool TCompletionPopup::event(QEvent *E) {
  switch (E->type()) {
  // Accepting the override keeps the application's shortcuts from firing while the popup is open;
  // the key then arrives as a plain key press.
  case QEvent::ShortcutOverride: E->accept(); return true;
  // Returns true for unknown keys as well, so none reaches the editor.
  case QEvent::KeyPress: KeyPress(static_cast<QKeyEvent *>(E)->key()); return true;
  case QEvent::KeyRelease: return true;
  default: return QWidget::event(E);
  }
}

// The shortcut comes twice: accepting the override first stops any other action from claiming it,
// and the key press that follows opens the popup. In a read-only editor both pass through
// untouched.
bool TCompletionPopup::eventFilter(QObject *Watched, QEvent *E) {
  if (Watched == Editor &&
      (E->type() == QEvent::ShortcutOverride || E->type() == QEvent::KeyPress) &&
      KeyOf(static_cast<QKeyEvent *>(E)) == ShortCut && !Editor->isReadOnly()) {
    if (E->type() == QEvent::ShortcutOverride)
      E->accept();
    else
      Execute();
    return true;
  }
  return QWidget::eventFilter(Watched, E);
}
