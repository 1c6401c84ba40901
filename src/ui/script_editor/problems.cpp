// The checker's findings in the main window: the count panel and the message at the caret.
#include "ui/script_editor/problem_checker.h"
#include "ui/script_editor/script.h"
#include "ui/widgets/action_list.h"
#include "ui/widgets/code_editor.h"
#include "ui/widgets/hint_router.h"

#include <QLabel>
#include <QStatusBar>

void TScript::CreateProblems() {
  Problems = new TProblemChecker(ScriptEditor);
  ProblemsPanel = new QLabel;
  ProblemsPanel->setTextFormat(Qt::PlainText);
  ProblemsPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  ProblemsPanel->setContentsMargins(3, 0, 3, 0);
  ProblemsPanel->setStatusTip("Problems the checker finds in the script (F4 goes to the next)");
  statusBar()->addWidget(ProblemsPanel);
  connect(ScriptEditor, &TCodeEditor::CaretFlagChanged, this, &TScript::ShowCaretProblem);
}

void TScript::SetShowProblems(bool On) {
  ActShowProblems->SetCheckedIf(On);
  Problems->SetEnabled(On);
}

// Leaving a problem gives the panel back to the hint it would show.
void TScript::ShowCaretProblem(int Id) {
  StatusLong(Id >= 0 ? Problems->Message(Id) : AppProp->CurrentHint());
}
