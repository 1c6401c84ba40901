// A keyword list that pops up at the caret of a plain text editor and puts the chosen word there.
#pragma once

#include <QKeySequence>
#include <QStringList>
#include <QWidget>

class QListWidget;
class QPlainTextEdit;

class TCompletionPopup : public QWidget {
  Q_OBJECT
public:
  TCompletionPopup(QPlainTextEdit *Editor, QStringList Words);

  void SetShortCut(QKeySequence K) { ShortCut = K; }
  void SetEndOfTokenChars(QString Chars) { EndOfTokenChars = Chars; }
  void SetLinesInWindow(int N);
  void SetWidth(int Px);

  // Opens the list at the caret unless the editor is read-only; true when it opened.
  bool Execute();
  bool IsOpen() const { return isVisible(); }
  int Position() const;
  QString CurrentWord() const;
  // Replaces the identifier at the caret with the highlighted word and closes the list.
  void Accept();

protected:
  bool event(QEvent *E) override;
  bool eventFilter(QObject *Watched, QEvent *E) override;

private:
  QPlainTextEdit *Editor;
  QStringList Words;
  QListWidget *List;
  QKeySequence ShortCut{Qt::CTRL | Qt::Key_Space};
  QString EndOfTokenChars;
  int LinesInWindow = 6;

  QString TokenBeforeCaret() const;
  void MoveTo(int Row);
  void KeyPress(int Key);
  void FitHeight();
};
