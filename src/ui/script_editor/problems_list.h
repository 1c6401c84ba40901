// Every problem the checker found, one entry each in line order: its line, its column and its
// whole message, wrapped to the width of the list. Choosing one moves the editor's caret to it.
#pragma once

#include <QListWidget>

class TCodeEditor;
class TProblemChecker;

class TProblemsList : public QListWidget {
  Q_OBJECT
public:
  TProblemsList(TCodeEditor *Editor, TProblemChecker *Checker, QWidget *Parent = nullptr);

  // The entry's text for a problem at 0-based Line and Column.
  static QString EntryText(int Line, int Column, const QString &Message);

protected:
  void showEvent(QShowEvent *E) override;

private:
  TCodeEditor *Editor;
  TProblemChecker *Checker;
  bool Stale = true; // findings came while the list was hidden

  void Fill();
  void Go(const QModelIndex &Index);
};
