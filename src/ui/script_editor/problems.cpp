/*
 * Joins one TProblemChecker to the window's actions, status bar and dock. The count and the state
 * of the two move actions are read from the editor's flags whenever the action list sends Update,
 * while the message at the caret follows the editor's CaretFlagChanged and is looked up in the
 * checker by the flag's Id. Whether the list is open is kept nowhere but in the dock itself, so a
 * change made from elsewhere is seen here too.
 */
#include "ui/script_editor/problems.h"

#include "ui/script_editor/problem_checker.h"
#include "ui/script_editor/problems_list.h"
#include "ui/widgets/action_list.h"
#include "ui/widgets/code_editor.h"

#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QStatusBar>

TProblems::TProblems(TActionList *Actions, TCodeEditor *Editor, QMenu *Search, QMainWindow *Window,
                     std::function<void(const QString &)> Message, std::function<QString()> Hint)
    : QObject(Actions), Editor(Editor), Message(std::move(Message)), Hint(std::move(Hint)) {
  TCodeEditor *E = Editor;
  ActNextProblem = MakeAction(Actions, "Edit", "Next pro&blem",
                              "Move the caret to the next problem in the script", Qt::Key_F4, -1,
                              [E] { E->GotoNextFlag(true); });
  ActPreviousProblem = MakeAction(Actions, "Edit", "Previo&us problem",
                                  "Move the caret to the previous problem in the script",
                                  Qt::SHIFT | Qt::Key_F4, -1, [E] { E->GotoNextFlag(false); });
  ActProblemsList = MakeAction(Actions, "Edit", "Problems &list",
                               "Move the keyboard into the list of problems, or back to the editor",
                               Qt::Key_F6, -1, [this] { SwitchFocus(); });
  Search->addActions({ActNextProblem, ActPreviousProblem, ActProblemsList});
  connect(Actions, &TActionList::Update, this, &TProblems::Update);

  // Made before the list, which connects to its Checked signal.
  Checker = new TProblemChecker(Editor);
  Panel = new QLabel;
  Panel->setTextFormat(Qt::PlainText);
  Panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel->setContentsMargins(3, 0, 3, 0);
  Panel->setStatusTip("Problems the checker finds in the script (F4 goes to the next, a click "
                      "lists them)");
  // A QLabel has no signal for a click, so eventFilter watches for the mouse release.
  Panel->installEventFilter(this);
  Window->statusBar()->addWidget(Panel);
  connect(Editor, &TCodeEditor::CaretFlagChanged, this, &TProblems::ShowCaretProblem);

  List = new TProblemsList(Editor, Checker);
  List->setAccessibleName("Problems");
  Dock = new QDockWidget("Problems", Window);
  Dock->setObjectName("Problems");
  // Opened and closed from the View menu and the count, so that menu's check mark stays true.
  Dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
  Dock->setAllowedAreas(Qt::BottomDockWidgetArea);
  Dock->setWidget(List);
  Window->addDockWidget(Qt::BottomDockWidgetArea, Dock);
  Dock->hide();
}

void TProblems::ShowList(bool On) {
  // A panel that is already open keeps the height the user gave it; only opening sets it to 90.
  if (On == ListShown()) return;
  Dock->setVisible(On);
  // The editor keeps the greater part of a window at its designed height.
  if (On) static_cast<QMainWindow *>(Dock->parent())->resizeDocks({Dock}, {90}, Qt::Vertical);
}

void TProblems::SwitchFocus() {
  // The focus decides the direction, not whether the list is open: an open list without the
  // keyboard gets it, and the next call gives it back.
  if (List->hasFocus()) return Editor->setFocus();
  ShowList(true);
  // Without a current row Enter would have nothing to act on; a row chosen earlier is kept.
  if (!List->currentItem() && List->count() > 0) List->setCurrentRow(0);
  List->setFocus();
}

bool TProblems::ListShown() const {
  // isVisible would also be false while the main window itself is not shown; isHidden tells only
  // what was asked of the dock.
  return !Dock->isHidden();
}

bool TProblems::eventFilter(QObject *Watched, QEvent *E) {
  if (Watched == Panel && E->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent *>(E)->button() == Qt::LeftButton)
    ShowList(true);
  // The click is passed on as well, so the label handles it as it would without the filter.
  return QObject::eventFilter(Watched, E);
}

void TProblems::SetEnabled(bool On) {
  Checker->SetEnabled(On);
}

bool TProblems::Enabled() const {
  return Checker->Enabled();
}

void TProblems::Update() {
  const bool Checking = Checker->Enabled();
  const int Count = Editor->Flags().Count();
  ActNextProblem->SetEnabledIf(Checking && Count > 0);
  ActPreviousProblem->SetEnabledIf(Checking && Count > 0);
  // With checking off the count goes away, as "No problems" would speak for a text that was not
  // checked.
  Panel->setVisible(Checking);
  Panel->setText(Count == 0   ? QString("No problems")
                 : Count == 1 ? QString("1 problem")
                              : QString("%1 problems").arg(Count));
}

// Leaving a problem gives the panel back to the hint it would show.
void TProblems::ShowCaretProblem(int Id) {
  // A negative Id means the caret stands on no problem. For the others the checker must already
  // hold the messages that belong to the flags now in the editor.
  Message(Id >= 0 ? Checker->Message(Id) : Hint());
}
