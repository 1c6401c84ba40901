// The checker's findings in the main window: the underline in the editor, the moves to the next
// and previous problem, the count in the status bar, the message of the problem at the caret and
// the panel under the editor that lists them all.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QDockWidget;
class QLabel;
class QMainWindow;
class QMenu;
class QStatusBar;
class TAction;
class TActionList;
class TCodeEditor;
class TProblemChecker;
class TProblemsList;

class TProblems : public QObject {
  Q_OBJECT
public:
  // Message shows a problem's message, or with none at the caret the text Hint gives; the panel
  // docks under Window's editor.
  TProblems(TActionList *Actions, TCodeEditor *Editor, QMenu *Search, QMainWindow *Window,
            std::function<void(const QString &)> Message, std::function<QString()> Hint);

  void SetEnabled(bool On);
  bool Enabled() const;
  // The panel of all problems; a click on the count opens it too.
  void ShowList(bool On);
  bool ListShown() const;

  // Into the list, opening it, or back to the editor.
  void SwitchFocus();

  TAction *ActNextProblem, *ActPreviousProblem, *ActProblemsList;
  TProblemChecker *Checker;
  QLabel *Panel;
  QDockWidget *Dock;
  TProblemsList *List;

protected:
  bool eventFilter(QObject *Watched, QEvent *E) override;

private:
  void Update();
  void ShowCaretProblem(int Id);

  TCodeEditor *Editor;
  std::function<void(const QString &)> Message;
  std::function<QString()> Hint;
};
