// The View menu: what the editor shows beside the text.
#include "ui/script_editor/script.h"
#include "ui/script_editor/timeline.h"
#include "ui/widgets/action_list.h"

#include <QMenu>
#include <QMenuBar>

// Each handler captures Action and Set by value, because it outlives both the Make lambda and this
// call. The handler reads the check mark when it runs, so Set is given the state the action has at
// that moment.
void TScript::CreateViewMenu() {
  auto Make = [this](const QString &Caption, const QString &Hint, std::function<void(bool)> Set) {
    TAction *Action = MakeAction("View", Caption, Hint, {}, {});
    Action->setCheckable(true);
    Action->setChecked(true);
    Action->SetHandler([Action, Set] { Set(Action->isChecked()); });
    return Action;
  };
  ActSyntaxColours = Make("Syntax colours", "Colour the words of the script by their kind",
                          [this](bool On) { SetSyntaxColours(On); });
  ActShowProblems = Make("Show problems", "Underline what the script interpreter would pass over",
                         [this](bool On) { SetShowProblems(On); });
  MenuView = menuBar()->addMenu("View");
  MenuView->menuAction()->setStatusTip("What the editor shows");
  MenuView->addActions({ActSyntaxColours, ActShowProblems});
  // Menu items appear in the order they are added, so the timeline comes last, below the separator
  // that AddMenuItem puts in first.
  Timeline = new TTimeline(ActionList, *this, ScriptEditor, this);
  Timeline->AddMenuItem(MenuView);
}
