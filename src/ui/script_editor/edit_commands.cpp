// The Edit menu: clipboard and undo commands, the find bar and the moves to a line or a problem.
#include "ui/script_editor/find_bar.h"
#include "ui/script_editor/problem_checker.h"
#include "ui/script_editor/script.h"
#include "ui/widgets/action_list.h"
#include "ui/widgets/code_editor.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

TAction *TScript::MakeAction(const char *Category, const QString &Caption, const QString &Hint,
                             QKeySequence Key, std::function<void()> Handler) {
  auto *Action = new TAction(ActionList, Category, Caption, Hint, Key, -1);
  Action->SetHandler(std::move(Handler));
  return Action;
}

void TScript::CreateEditCommands() {
  TCodeEditor *E = ScriptEditor;
  auto Make = [this](const QString &Caption, const QString &Hint, QKeySequence Key,
                     std::function<void()> Handler) {
    return MakeAction("Edit", Caption, Hint, Key, std::move(Handler));
  };
  ActUndo = Make("Undo", "Undo the last edit", Qt::CTRL | Qt::Key_Z, [E] { E->undo(); });
  ActRedo = Make("Redo", "Redo the last edit undone", Qt::CTRL | Qt::Key_Y, [E] { E->redo(); });
  ActCut = Make("Cut", "Move the selected text to the clipboard", Qt::CTRL | Qt::Key_X,
                [E] { E->cut(); });
  ActCopy = Make("Copy", "Copy the selected text to the clipboard", Qt::CTRL | Qt::Key_C,
                 [E] { E->copy(); });
  ActPaste = Make("Paste", "Insert the text of the clipboard at the caret", Qt::CTRL | Qt::Key_V,
                  [E] { E->paste(); });
  ActSelectAll =
      Make("Select All", "Select the whole script", Qt::CTRL | Qt::Key_A, [E] { E->selectAll(); });
  ActFind = Make("Find...", "Find text in the script", Qt::CTRL | Qt::Key_F,
                 [this] { FindBar->Open(TFindBar::TMode::Find); });
  auto FindAgain = [this](bool Forward) {
    if (FindBar->FindText->text().isEmpty()) return FindBar->Open(TFindBar::TMode::Find);
    if (FindBar->isHidden() || FindBar->Mode() == TFindBar::TMode::GotoLine)
      FindBar->Open(TFindBar::TMode::Find, false);
    FindBar->FindNext(Forward);
  };
  ActFindNext = Make("Find next", "Find the next match of the text to find", Qt::Key_F3,
                     [FindAgain] { FindAgain(true); });
  ActFindPrevious = Make("Find previous", "Find the previous match of the text to find",
                         Qt::SHIFT | Qt::Key_F3, [FindAgain] { FindAgain(false); });
  ActReplace = Make("Replace...", "Replace text in the script", Qt::CTRL | Qt::Key_H,
                    [this] { FindBar->Open(TFindBar::TMode::Replace); });
  ActGotoLine = Make("Go to line...", "Move the caret to a line by its number",
                     Qt::CTRL | Qt::Key_G, [this] { FindBar->Open(TFindBar::TMode::GotoLine); });
  ActNextProblem = Make("Next problem", "Move the caret to the next problem in the script",
                        Qt::Key_F4, [E] { E->GotoNextFlag(true); });
  ActPreviousProblem =
      Make("Previous problem", "Move the caret to the previous problem in the script",
           Qt::SHIFT | Qt::Key_F4, [E] { E->GotoNextFlag(false); });
  connect(ActionList, &TActionList::Update, this, &TScript::EditActionsUpdate);

  MenuEdit = new QMenu("Edit", this);
  MenuEdit->menuAction()->setStatusTip("Editing commands");
  MenuEdit->addActions({ActUndo, ActRedo});
  MenuEdit->addSeparator();
  MenuEdit->addActions({ActCut, ActCopy, ActPaste, ActSelectAll});
  MenuEdit->addSeparator();
  MenuEdit->addActions({ActFind, ActFindNext, ActFindPrevious, ActReplace, ActGotoLine});
  MenuEdit->addSeparator();
  MenuEdit->addActions({ActNextProblem, ActPreviousProblem});
  menuBar()->insertMenu(MenuDebug->menuAction(), MenuEdit);

  // The bar sits under the editor, inside the space the editor had.
  auto *Central = new QWidget(this);
  auto *Layout = new QVBoxLayout(Central);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(0);
  Layout->addWidget(takeCentralWidget());
  FindBar = new TFindBar(ScriptEditor);
  Layout->addWidget(FindBar);
  setCentralWidget(Central);
}

// The text is read-only in debug mode: only the commands that leave it as it is stay enabled.
void TScript::EditActionsUpdate() {
  const bool Editable = !DbgMode;
  const bool Selected = ScriptEditor->textCursor().hasSelection();
  ActUndo->SetEnabledIf(Editable && ScriptEditor->document()->isUndoAvailable());
  ActRedo->SetEnabledIf(Editable && ScriptEditor->document()->isRedoAvailable());
  ActCut->SetEnabledIf(Editable && Selected);
  ActCopy->SetEnabledIf(Selected);
  ActPaste->SetEnabledIf(Editable);
  ActReplace->SetEnabledIf(Editable);
  FindBar->SetReplaceEnabled(Editable);
  const bool Checking = Problems->Enabled();
  const int Count = ScriptEditor->Flags().Count();
  ActNextProblem->SetEnabledIf(Checking && Count > 0);
  ActPreviousProblem->SetEnabledIf(Checking && Count > 0);
  ProblemsPanel->setVisible(Checking);
  ProblemsPanel->setText(Count == 0   ? QString("No problems")
                         : Count == 1 ? QString("1 problem")
                                      : QString("%1 problems").arg(Count));
}
