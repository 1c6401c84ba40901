/*
 * Notices outside changes to the open script and settles whether to reload, ask or keep the text.
 * Watcher signals, window activation and idle updates lead through CheckLater to Check, while
 * MaySave calls Check directly. Check compares the file's present stamp with Known, the last one
 * accepted, so a needless call ends at the comparison. Follow has to be called after each load or
 * save, or the program's own write would look like someone else's.
 */
#include "ui/script_editor/file_watch.h"

#include "ui/script_editor/script_files.h"
#include "ui/script_editor/script_prompts.h"
#include "ui/widgets/action_list.h"
#include "ui/widgets/code_editor.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

TFileWatch::TFileWatch(QWidget *Window, TCodeEditor *Editor, TActionList *Actions,
                       IScriptPrompts *Prompts, THooks Hooks)
    : QObject(Window), Window(Window), Editor(Editor), Prompts(Prompts), Hooks(std::move(Hooks)) {
  Window->installEventFilter(this);
  connect(&Watcher, &QFileSystemWatcher::fileChanged, this, &TFileWatch::CheckLater);
  // A file replaced by a rename or deleted and made again shows in its folder.
  connect(&Watcher, &QFileSystemWatcher::directoryChanged, this, &TFileWatch::CheckLater);
  connect(Actions, &TActionList::Update, this, [this] {
    // Plain Hooks would name the constructor's parameter here, so this-> picks the member.
    if (Waiting && !this->Hooks.Busy()) CheckLater();
  });
}

void TFileWatch::Follow(const QString &P) {
  Path = P;
  // Known is set before Watch, which reads Known.Exists.
  Known = Path.isEmpty() ? TFileStamp{} : ScriptFileStamp(Path);
  Waiting = false;
  Watch();
}

void TFileWatch::Watch() {
  // Qt prints a warning when removePaths gets an empty list, hence the tests.
  if (!Watcher.files().isEmpty()) Watcher.removePaths(Watcher.files());
  if (!Watcher.directories().isEmpty()) Watcher.removePaths(Watcher.directories());
  if (Path.isEmpty()) return;
  qsizetype Cut = Path.lastIndexOf('/');
  Watcher.addPath(Cut < 0 ? "." : Path.left(Cut + 1));
  // A missing file cannot be watched; its folder, added above, tells when it comes back.
  if (Known.Exists) Watcher.addPath(Path);
}

bool TFileWatch::MaySave() {
  // Reloaded also comes without a question when the editor held no changes. Any other outcome lets
  // the save go on.
  return Check(true) != TOutcome::Reloaded;
}

bool TFileWatch::eventFilter(QObject *Watched, QEvent *E) {
  if (Watched == Window && E->type() == QEvent::WindowActivate) CheckLater();
  return false;
}

// Not inside the event or signal that told: the question is modal.
void TFileWatch::CheckLater() {
  QTimer::singleShot(0, this, [this] { Check(false); });
}

TFileWatch::TOutcome TFileWatch::Check(bool ForSave) {
  // A modal question runs its own event loop, in which another check can arrive; Asking turns that
  // one away.
  if (Path.isEmpty() || Asking) return TOutcome::Same;
  const TFileStamp Now = ScriptFileStamp(Path);
  if (Now == Known) return TOutcome::Same;
  if (!ForSave && Hooks.Busy()) {
    // Known keeps the old stamp here, so the check made after the wait still sees the difference.
    Waiting = true;
    return TOutcome::Waits;
  }
  Waiting = false;
  // Taken as seen before the question, so that the activation after it asks nothing more.
  Known = Now;
  Watch();
  Asking = true;
  TOutcome Outcome = TOutcome::Told;
  if (!Now.Exists) {
    // The editor now holds the only text, so it counts as unsaved even if nobody typed.
    Editor->SetModified(true);
    Prompts->Choose(Window, "Warning",
                    "Script file \"" + Path +
                        "\" was deleted by another program.\r\nThe text stays in the editor "
                        "as unsaved changes.",
                    {"OK"});
  } else if (!Editor->Modified()) {
    Hooks.Reload();
    Outcome = TOutcome::Reloaded;
  } else if (Prompts->Choose(Window, "Warning",
                             "Script file \"" + Path +
                                 "\" was changed by another program.\r\nReload it and lose the "
                                 "changes made here, or keep them and save over it later?",
                             {"Reload", "Keep mine"}) == 0) {
    Hooks.Reload();
    Outcome = TOutcome::Reloaded;
  } else {
    Outcome = TOutcome::Kept;
  }
  Asking = false;
  return Outcome;
}
