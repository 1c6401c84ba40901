/*
 * Builds the undo and clipboard actions, fills the Edit menu with them and keeps their enabled
 * state in step with the editor. The handlers call the editor directly and check nothing
 * themselves; Update, run by the action list's signal of the same name, decides what is allowed.
 * The object is a child of the action list.
 */
#include "ui/script_editor/edit_commands.h"

#include "ui/widgets/action_list.h"
#include "ui/widgets/code_editor.h"

#include <QMenu>

TEditCommands::TEditCommands(TActionList *Actions, TCodeEditor *Editor, QMenu *Edit,
                             std::function<bool()> Editable)
    : QObject(Actions), Editor(Editor), Editable(std::move(Editable)) {
  // The handlers capture this pointer by value and not the TEditCommands object.
  TCodeEditor *E = Editor;
  auto Make = [Actions](const QString &Caption, const QString &Hint, QKeySequence Key,
                        std::function<void()> Handler) {
    return MakeAction(Actions, "Edit", Caption, Hint, Key, -1, std::move(Handler));
  };
  ActUndo = Make("&Undo", "Undo the last edit", Qt::CTRL | Qt::Key_Z, [E] { E->undo(); });
  ActRedo = Make("&Redo", "Redo the last edit undone", Qt::CTRL | Qt::Key_Y, [E] { E->redo(); });
  ActCut = Make("Cu&t", "Move the selected text to the clipboard", Qt::CTRL | Qt::Key_X,
                [E] { E->cut(); });
  ActCopy = Make("&Copy", "Copy the selected text to the clipboard", Qt::CTRL | Qt::Key_C,
                 [E] { E->copy(); });
  ActPaste = Make("&Paste", "Insert the text of the clipboard at the caret", Qt::CTRL | Qt::Key_V,
                  [E] { E->paste(); });
  ActSelectAll =
      Make("Select &All", "Select the whole script", Qt::CTRL | Qt::Key_A, [E] { E->selectAll(); });
  connect(Actions, &TActionList::Update, this, &TEditCommands::Update);
  Edit->addActions({ActUndo, ActRedo});
  Edit->addSeparator();
  Edit->addActions({ActCut, ActCopy, ActPaste, ActSelectAll});
}

// The text is read-only in debug mode: only the commands that leave it as it is stay enabled.
void TEditCommands::Update() {
  const bool CanEdit = Editable();
  const bool Selected = Editor->textCursor().hasSelection();
  // The document can still hold undo steps while the text is read-only, so both conditions are
  // needed.
  ActUndo->SetEnabledIf(CanEdit && Editor->document()->isUndoAvailable());
  ActRedo->SetEnabledIf(CanEdit && Editor->document()->isRedoAvailable());
  ActCut->SetEnabledIf(CanEdit && Selected);
  ActCopy->SetEnabledIf(Selected);
  // The clipboard is not looked at: Paste stays enabled even when there is nothing to paste.
  ActPaste->SetEnabledIf(CanEdit);
}
