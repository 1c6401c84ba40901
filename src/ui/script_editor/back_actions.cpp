// The main window's actions for breakpoints and for stepping back through the
// history of the run.
#include "ui/script_editor/script.h"

#include "ui/widgets/action_list.h"
#include "ui/widgets/code_editor.h"

#include <QMenu>

// Makes the actions for stepping back and for breakpoints, and ties them to their handlers. The
// two step actions call this class's own Execute methods, while the breakpoint actions go straight
// to the script editor. The action list's Update signal then runs BackActionsUpdate, which enables
// or disables the step actions. This must run before AddBackMenuItems, which puts the pointers set
// here into the menu.
void TScript::CreateBackActions() {
  auto Make = [this](const QString &Caption, const char *Hint, QKeySequence Key, int Image,
                     std::function<void()> Handler) {
    auto *Action = new TAction(ActionList, "Debug", Caption, Hint, Key, Image);
    Action->SetHandler(std::move(Handler));
    return Action;
  };
  ActStepBack = Make("Step back", "Return to the state before the last step",
                     Qt::SHIFT | Qt::Key_F8, 15, [this] { ActStepBackExecute(); });
  ActRunBack = Make("Run back", "Step back automatically until a breakpoint line",
                    Qt::SHIFT | Qt::Key_F10, 16, [this] { ActRunBackExecute(); });
  ActToggleBreakpoint =
      Make("Toggle breakpoint", "Set or remove a breakpoint on the current line", Qt::Key_F5, 17,
           [this] { ScriptEditor->ToggleBreakpoint(ScriptEditor->CaretRow()); });
  ActClearBreakpoints = Make("Remove all breakpoints", "Remove every breakpoint of the script", {},
                             -1, [this] { ScriptEditor->ClearBreakpoints(); });
  connect(ActionList, &TActionList::Update, this, &TScript::BackActionsUpdate);
}

// Appends to what MenuDebug already holds, so the moment of the call decides where the items
// stand.
void TScript::AddBackMenuItems() {
  MenuDebug->addSeparator();
  MenuDebug->addActions({ActStepBack, ActRunBack});
  MenuDebug->addSeparator();
  MenuDebug->addActions({ActToggleBreakpoint, ActClearBreakpoints});
}

// Breakpoints are no edit of the text: their actions stay enabled in both modes.
void TScript::BackActionsUpdate() {
  // Asked once per update, so both actions follow the same answer.
  const TEnabledActions Enabled = EnabledActions();
  ActStepBack->SetEnabledIf(Enabled.StepBack);
  ActRunBack->SetEnabledIf(Enabled.RunBack);
}
