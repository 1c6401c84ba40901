// The Edit menu's undo and clipboard commands.
#pragma once

#include <QObject>
#include <functional>

class QMenu;
class TAction;
class TActionList;
class TCodeEditor;

class TEditCommands : public QObject {
  Q_OBJECT
public:
  // Editable says whether the text may change now.
  TEditCommands(TActionList *Actions, TCodeEditor *Editor, QMenu *Edit,
                std::function<bool()> Editable);

  TAction *ActUndo, *ActRedo, *ActCut, *ActCopy, *ActPaste, *ActSelectAll;

private:
  void Update();

  TCodeEditor *Editor;
  std::function<bool()> Editable;
};
