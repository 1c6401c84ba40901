/*
 * Makes the actions for stepping back and for breakpoints, and places them in a menu it is given.
 * Step actions go to the debugger and breakpoint actions to the editor, so neither needs the main
 * window. At each Update signal of the action list the debugger is asked which steps are possible.
 */
#include "ui/script_editor/back_break_actions.h"

#include "debugger/debugger.h"
#include "ui/widgets/action_list.h"
#include "ui/widgets/code_editor.h"

#include <QMenu>

// The action list is the parent and deletes this object with itself. The debugger and the editor
// are only borrowed and must live as long as the actions can fire.
TBackBreakActions::TBackBreakActions(TActionList *Actions, TScriptDebugger &Debugger,
                                     TCodeEditor *Editor)
    : QObject(Actions), Debugger(Debugger) {
  auto Make = [Actions](const QString &Caption, const char *Hint, QKeySequence Key, int Image,
                        std::function<void()> Handler) {
    return MakeAction(Actions, "Debug", Caption, Hint, Key, Image, std::move(Handler));
  };
  // Here Debugger names the constructor's parameter; the handlers copy a plain pointer and so do
  // not depend on it.
  TScriptDebugger *D = &Debugger;
  ActStepBack = Make("Step &back", "Return to the state before the last step",
                     Qt::SHIFT | Qt::Key_F8, 15, [D] { D->ActStepBackExecute(); });
  ActRunBack = Make("R&un back", "Step back automatically until a breakpoint line",
                    Qt::SHIFT | Qt::Key_F10, 16, [D] { D->ActRunBackExecute(); });
  // The caret's row is read when the action fires, not when it is made.
  ActToggleBreakpoint =
      Make("Toggle brea&kpoint", "Set or remove a breakpoint on the current line", Qt::Key_F5, 17,
           [Editor] { Editor->ToggleBreakpoint(Editor->CaretRow()); });
  ActClearBreakpoints = Make("Remo&ve all breakpoints", "Remove every breakpoint of the script", {},
                             -1, [Editor] { Editor->ClearBreakpoints(); });
  connect(Actions, &TActionList::Update, this, &TBackBreakActions::Update);
}

void TBackBreakActions::AddMenuItems(QMenu *Debug) {
  Debug->addSeparator();
  Debug->addActions({ActStepBack, ActRunBack});
  Debug->addSeparator();
  // A submenu, so that the Debug menu leaves the status bar in sight at the designed height.
  QMenu *Breakpoints = Debug->addMenu("Brea&kpoints");
  // The submenu's own entry is not made through MakeAction, so its status text is set here.
  Breakpoints->menuAction()->setStatusTip("Set and remove the lines where a run stops");
  Breakpoints->addActions({ActToggleBreakpoint, ActClearBreakpoints});
}

// Breakpoints are no edit of the text: their actions stay enabled in both modes.
void TBackBreakActions::Update() {
  const TEnabledActions Enabled = Debugger.EnabledActions();
  ActStepBack->SetEnabledIf(Enabled.StepBack);
  ActRunBack->SetEnabledIf(Enabled.RunBack);
}
