/*
 * Turns typed text and requests from the watch window into entries of the debugger's watch list,
 * and reports when one of them stops the run. Typed text passes through ParseWatch before it
 * reaches the list, and methods here that change the list refill the dialog afterwards, because
 * the dialog shows a copy. Edits of the script move or remove the breakpoint rules along with
 * their breakpoints. The idle update compares the debugger's current stop with the text last
 * announced to decide what the status bar should show.
 */
#include "ui/script_editor/watch_actions.h"

#include "debugger/debugger.h"
#include "ui/dbgview/dbg_form.h"
#include "ui/script_editor/watches_dialog.h"
#include "ui/widgets/action_list.h"
#include "ui/widgets/code_editor.h"

#include <QInputDialog>
#include <QMenu>
#include <QTextDocument>

namespace {

// Shown as the prompt's label, so it has to be kept in step with what ParseWatch accepts.
const char *const cGrammar =
    "watch:VALUE, watch:VALUE OP NUMBER, break:LINE?VALUE OP NUMBER or break:LINE#COUNT\n"
    "VALUE: V0..VF, Pnn.Bright, Pnn.Fade, Pnn.Color, LED0..LED31, PB, PF, PC; "
    "OP: = != < <= > >=; NUMBER: hex, RRGGBB for a colour";

// The initial AskText. On cancel, Text keeps the value it came with.
bool AskWithDialog(QWidget *Parent, const QString &Label, QString &Text) {
  bool Ok = false;
  const QString Answer =
      QInputDialog::getText(Parent, "Watch", Label, QLineEdit::Normal, Text, &Ok);
  if (Ok) Text = Answer;
  return Ok;
}

} // namespace

TWatchActions::TWatchActions(TActionList *Actions, TScriptDebugger &Debugger, TCodeEditor *Editor,
                             std::function<void(const QString &)> ShowStatus,
                             std::function<QString()> StatusShown, QWidget *Owner)
    : QObject(Owner), AskText(AskWithDialog), Debugger(Debugger), Editor(Editor),
      ShowStatus(std::move(ShowStatus)), StatusShown(std::move(StatusShown)), Owner(Owner) {
  Dialog = new TWatchesDialog(*this, Debugger.Watches, Owner);
  ActWatches = MakeAction(Actions, "Debug", "&Watches\u2026",
                          "Add, edit, switch off and remove watches and breakpoint conditions", {},
                          -1, [this] {
                            // The list may have changed while the dialog was hidden, so it is
                            // rebuilt before it is shown.
                            Dialog->Refill();
                            Dialog->show();
                            Dialog->raise();
                          });
  connect(Actions, &TActionList::Update, this, &TWatchActions::Update);
  // After the editor's own handler, which has moved the breakpoints by then.
  connect(Editor->document(), &QTextDocument::contentsChange, this,
          &TWatchActions::FollowBreakpoints);
}

// A rule stays with its breakpoint: on the line the breakpoint moved to, or gone with it.
void TWatchActions::FollowBreakpoints() {
  TWatchList &Watches = Debugger.Watches;
  bool Changed = false;
  // Runs from the end, so that removing an item does not shift those still to be visited.
  for (size_t I = Watches.Items().size(); I-- > 0;) {
    const TWatch &W = Watches.Items()[I];
    if (W.IsWatch()) continue;
    for (const auto &[Was, Now] : Editor->BreakpointMoves()) {
      if (Was != W.Line || Now == Was) continue;
      Changed = true;
      if (Now == 0) {
        Watches.Remove(I);
      } else {
        // W refers into the list, so the change is made on a copy and handed back through Replace.
        TWatch Moved = W;
        Moved.Line = Now;
        Watches.Replace(I, Moved);
      }
      break;
    }
  }
  if (Changed) Dialog->Refill();
}

void TWatchActions::AddMenuItems(QMenu *Debug) {
  Debug->addAction(ActWatches);
}

void TWatchActions::AttachForm(TDbgForm *Form) {
  this->Form = Form;
  connect(Form, &TDbgForm::WatchAsked, this, &TWatchActions::CellAsked);
}

// AskText changes Text in place, so a rejected entry is offered again for correction, with the
// parser's error above the grammar. A negative Replacing adds a new entry; otherwise it is the
// index of the entry to replace.
bool TWatchActions::AddFromText(QString Text, int Replacing) {
  QString Label = cGrammar;
  for (;;) {
    if (!AskText(Dialog->isVisible() ? static_cast<QWidget *>(Dialog) : Owner, Label, Text))
      return false;
    std::string Error;
    const auto W = ParseWatch(Text.toStdString(), Error);
    if (!W) {
      Label = QString::fromStdString(Error) + "\n" + cGrammar;
      continue;
    }
    // Toggling would take away a breakpoint that is already there, so the line is checked first.
    if (!W->IsWatch() && !Editor->IsBreakpoint(W->Line)) Editor->ToggleBreakpoint(W->Line);
    if (Replacing < 0)
      Debugger.Watches.Add(*W);
    else
      Debugger.Watches.Replace(size_t(Replacing), *W);
    Dialog->Refill();
    return true;
  }
}

void TWatchActions::Clear() {
  Debugger.Watches.Clear();
  Dialog->Refill();
}

void TWatchActions::Keep(const std::vector<TWatch> &Was, int LineCount) {
  for (const TWatch &W : Was)
    if (W.IsWatch() || W.Line <= LineCount) Debugger.Watches.Add(W);
  Dialog->Refill();
}

// "Stop when this equals…" asks for the value, starting from the one shown now.
void TWatchActions::CellAsked(const QString &Value, bool Equals) {
  const QString Watch = "watch:" + Value;
  std::string Error;
  const auto W = ParseWatch(Watch.toStdString(), Error);
  if (!W) return;
  if (Equals) {
    // The present value is only a starting text: the entry still goes through the prompt and the
    // parser. Without Equals, the watch is added below without asking.
    const int32_t Now = ReadValue(W->Cond.Value, Debugger.SaveState());
    AddFromText(Watch + "=" + QString::fromStdString(NumberText(W->Cond.Value, Now)));
    return;
  }
  Debugger.Watches.Add(*W);
  Dialog->Refill();
}

// A new stop is named at once; a hint may take the panel then, and when the panel is empty
// again the stop is named again. Name and mark go when the debugger moves on.
void TWatchActions::Update() {
  const auto &Hit = Debugger.WatchHit();
  const bool Stopped = Hit && Debugger.DbgMode;
  // An empty name takes the mark off again. Form stays null until AttachForm is called.
  if (Form) Form->SetMarked(Stopped ? QString::fromStdString(Hit->Value) : QString());
  const QString Text =
      Stopped
          ? QString("Stopped on line %1: %2").arg(Hit->Line).arg(QString::fromStdString(Hit->Watch))
          : QString();
  const QString Now = StatusShown();
  // The panel is cleared only if it still holds the text announced here, so another hint is left
  // alone.
  const bool Stale = Text.isEmpty() && !Shown.isEmpty() && Now == Shown;
  // While the stop lasts, its text is written if it is new or the panel is empty. If a menu hint
  // covers it, nothing is written until that hint has gone.
  if (Stale || (!Text.isEmpty() && (Text != Shown || Now.isEmpty()))) ShowStatus(Text);
  Shown = Text;
}
