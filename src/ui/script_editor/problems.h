// The checker's findings in the main window: the underline in the editor, the moves to the next
// and previous problem, the count in the status bar and the message of the problem at the caret.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QLabel;
class QMenu;
class QStatusBar;
class TAction;
class TActionList;
class TCodeEditor;
class TProblemChecker;

class TProblems : public QObject {
  Q_OBJECT
public:
  // Message shows a problem's message, or with none at the caret the text Hint gives.
  TProblems(TActionList *Actions, TCodeEditor *Editor, QMenu *Edit, QStatusBar *Bar,
            std::function<void(const QString &)> Message, std::function<QString()> Hint);

  void SetEnabled(bool On);
  bool Enabled() const;

  TAction *ActNextProblem, *ActPreviousProblem;
  TProblemChecker *Checker;
  QLabel *Panel;

private:
  void Update();
  void ShowCaretProblem(int Id);

  TCodeEditor *Editor;
  std::function<void(const QString &)> Message;
  std::function<QString()> Hint;
};
