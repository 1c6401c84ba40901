#include "ui/script_editor/find_bar.h"

#include "ui/widgets/code_editor.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>

namespace {

QWidget *Row(QWidget *Parent, const QString &Caption, QLineEdit *&Field, const QString &Hint) {
  auto *R = new QWidget(Parent);
  auto *L = new QHBoxLayout(R);
  L->setContentsMargins(4, 2, 4, 2);
  auto *Label = new QLabel(Caption, R);
  Label->setFixedWidth(50);
  L->addWidget(Label);
  Field = new QLineEdit(R);
  Field->setStatusTip(Hint);
  Field->setFixedWidth(160);
  L->addWidget(Field);
  return R;
}

QPushButton *Button(QWidget *Row, const QString &Caption, const QString &Hint) {
  auto *B = new QPushButton(Caption, Row);
  B->setStatusTip(Hint);
  B->setFocusPolicy(Qt::NoFocus);
  Row->layout()->addWidget(B);
  return B;
}

} // namespace

TFindBar::TFindBar(TCodeEditor *Editor) : Editor(Editor) {
  auto *L = new QVBoxLayout(this);
  L->setContentsMargins(0, 0, 0, 0);
  L->setSpacing(0);
  FindRow = Row(this, "Find:", FindText, "Text to find");
  connect(Button(FindRow, "Previous", "Find the previous match"), &QPushButton::clicked, this,
          [this] { FindNext(false); });
  connect(Button(FindRow, "Next", "Find the next match"), &QPushButton::clicked, this,
          [this] { FindNext(true); });
  MatchCase = new QCheckBox("Match case", FindRow);
  MatchCase->setStatusTip("Find only text in the same upper and lower case");
  MatchCase->setFocusPolicy(Qt::NoFocus);
  FindRow->layout()->addWidget(MatchCase);
  Result = new QLabel(FindRow);
  FindRow->layout()->addWidget(Result);
  static_cast<QHBoxLayout *>(FindRow->layout())->addStretch();
  auto *Closer = new QToolButton(FindRow);
  Closer->setText("×");
  Closer->setAutoRaise(true);
  Closer->setStatusTip("Close the bar (Escape)");
  FindRow->layout()->addWidget(Closer);
  connect(Closer, &QToolButton::clicked, this, &TFindBar::Close);
  connect(FindText, &QLineEdit::returnPressed, this, [this] { FindNext(true); });

  ReplaceRow = Row(this, "Replace:", ReplaceText, "Text that replaces each match");
  ReplaceButton = Button(ReplaceRow, "Replace", "Replace the selected match and find the next");
  ReplaceAllButton = Button(ReplaceRow, "Replace all", "Replace every match in the script");
  static_cast<QHBoxLayout *>(ReplaceRow->layout())->addStretch();
  connect(ReplaceButton, &QPushButton::clicked, this, &TFindBar::ReplaceOne);
  connect(ReplaceAllButton, &QPushButton::clicked, this, &TFindBar::ReplaceAll);
  connect(ReplaceText, &QLineEdit::returnPressed, this, &TFindBar::ReplaceOne);

  LineRow = Row(this, "Line:", LineText, "Number of the line to go to");
  LineText->setValidator(new QIntValidator(1, INT_MAX, LineText));
  connect(Button(LineRow, "Go", "Move the caret to the line"), &QPushButton::clicked, this,
          &TFindBar::GotoLine);
  static_cast<QHBoxLayout *>(LineRow->layout())->addStretch();
  connect(LineText, &QLineEdit::returnPressed, this, &TFindBar::GotoLine);

  L->addWidget(FindRow);
  L->addWidget(ReplaceRow);
  L->addWidget(LineRow);
  hide();
}

void TFindBar::Open(TMode Mode, bool Focus) {
  Shown = Mode;
  FindRow->setVisible(Mode != TMode::GotoLine);
  ReplaceRow->setVisible(Mode == TMode::Replace);
  LineRow->setVisible(Mode == TMode::GotoLine);
  Result->clear();
  QLineEdit *Field = FindText;
  if (Mode == TMode::GotoLine) {
    Field = LineText;
    LineText->setText(QString::number(Editor->CaretRow()));
  } else if (const QTextCursor C = Editor->textCursor();
             C.hasSelection() && C.document()->findBlock(C.selectionStart()) ==
                                     C.document()->findBlock(C.selectionEnd())) {
    FindText->setText(C.selectedText());
  }
  show();
  if (!Focus) return;
  Field->setFocus();
  Field->selectAll();
}

void TFindBar::Close() {
  hide();
  Editor->setFocus();
}

void TFindBar::keyPressEvent(QKeyEvent *E) {
  if (E->key() == Qt::Key_Escape && E->modifiers() == Qt::NoModifier) {
    Close();
    return;
  }
  QWidget::keyPressEvent(E);
}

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
  QTextCursor Found = Doc->find(What, Editor->textCursor(), Flags);
  Result->clear();
  if (Found.isNull()) {
    QTextCursor From(Doc);
    if (!Forward) From.movePosition(QTextCursor::End);
    Found = Doc->find(What, From, Flags);
    if (!Found.isNull()) Result->setText("Went round the end");
  }
  if (Found.isNull()) {
    Result->setText("Not found");
    return false;
  }
  Editor->setTextCursor(Found);
  Editor->ensureCursorVisible();
  return true;
}

bool TFindBar::ReplaceOne() {
  if (Editor->isReadOnly()) return false;
  QTextCursor C = Editor->textCursor();
  if (IsMatch(C.selectedText())) {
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
  Edit.beginEditBlock();
  int Count = 0;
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
  if (!Ok) return false;
  Editor->SetCaretRow(Line);
  Close();
  return true;
}

void TFindBar::SetReplaceEnabled(bool Enabled) {
  ReplaceText->setEnabled(Enabled);
  ReplaceButton->setEnabled(Enabled);
  ReplaceAllButton->setEnabled(Enabled);
}
