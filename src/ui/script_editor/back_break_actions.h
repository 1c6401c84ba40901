// The Debug menu's actions for breakpoints and for stepping back through the history of the run.
#pragma once

#include <QObject>

class QMenu;
class TAction;
class TActionList;
class TCodeEditor;
class TScriptDebugger;

class TBackBreakActions : public QObject {
  Q_OBJECT
public:
  TBackBreakActions(TActionList *Actions, TScriptDebugger &Debugger, TCodeEditor *Editor);
  // The items below the debugger's own, set apart; the breakpoints' in a submenu.
  void AddMenuItems(QMenu *Debug);

  TAction *ActStepBack, *ActRunBack, *ActToggleBreakpoint, *ActClearBreakpoints;

private:
  void Update();

  TScriptDebugger &Debugger;
};
