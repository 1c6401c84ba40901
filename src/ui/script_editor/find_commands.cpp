/*
 * Puts five search actions into the given menu and routes them to one find bar. Find, Replace and
 * Go to line each open the bar in their own mode, while next and previous go through FindAgain,
 * which may have to open it first. Whenever the action list signals Update, the replace action and
 * the bar's replace part are set from one answer of Editable.
 */
#include "ui/script_editor/find_commands.h"

#include "ui/script_editor/find_bar.h"
#include "ui/widgets/action_list.h"

#include <QLineEdit>
#include <QMenu>

TFindCommands::TFindCommands(TActionList *Actions, TCodeEditor *Editor, QMenu *Search,
                             std::function<bool()> Editable)
    : QObject(Actions), FindBar(new TFindBar(Editor)), Editable(std::move(Editable)) {
  auto Make = [Actions](const QString &Caption, const QString &Hint, QKeySequence Key,
                        std::function<void()> Handler) {
    return MakeAction(Actions, "Edit", Caption, Hint, Key, -1, std::move(Handler));
  };
  TFindBar *Bar = FindBar;
  ActFind = Make("&Find...", "Find text in the script", Qt::CTRL | Qt::Key_F,
                 [Bar] { Bar->Open(TFindBar::TMode::Find); });
  ActFindNext = Make("Find &next", "Find the next match of the text to find", Qt::Key_F3,
                     [this] { FindAgain(true); });
  ActFindPrevious = Make("Find &previous", "Find the previous match of the text to find",
                         Qt::SHIFT | Qt::Key_F3, [this] { FindAgain(false); });
  ActReplace = Make("&Replace...", "Replace text in the script", Qt::CTRL | Qt::Key_H,
                    [Bar] { Bar->Open(TFindBar::TMode::Replace); });
  ActGotoLine = Make("&Go to line...", "Move the caret to a line by its number",
                     Qt::CTRL | Qt::Key_G, [Bar] { Bar->Open(TFindBar::TMode::GotoLine); });
  connect(Actions, &TActionList::Update, this, &TFindCommands::Update);
  Search->addActions({ActFind, ActFindNext, ActFindPrevious, ActReplace, ActGotoLine});
  Search->addSeparator();
}

void TFindCommands::FindAgain(bool Forward) {
  // With an empty search text, F3 only opens the bar and searches nothing.
  if (FindBar->FindText->text().isEmpty()) return FindBar->Open(TFindBar::TMode::Find);
  // A bar open in Replace mode stays in it, so repeated searching does not take the replace fields
  // away.
  if (FindBar->isHidden() || FindBar->Mode() == TFindBar::TMode::GotoLine)
    FindBar->Open(TFindBar::TMode::Find, false);
  FindBar->FindNext(Forward);
}

void TFindCommands::Update() {
  // Asked once per update, so the action and the bar cannot disagree.
  const bool CanEdit = Editable();
  ActReplace->SetEnabledIf(CanEdit);
  FindBar->SetReplaceEnabled(CanEdit);
}
