#include "ui/script_editor/debug_session.h"
#include "ui/script_editor/file_caption.h"
#include "ui/script_editor/file_watch.h"
#include "ui/script_editor/recent_files.h"
#include "ui/script_editor/script.h"
#include "ui/script_editor/script_files.h"
#include "ui/script_editor/watch_actions.h"
#include "ui/widgets/action_list.h"
#include "ui/widgets/code_editor.h"

// A used dialog starts next time in the folder of the file chosen in it.
static bool ExecuteDialog(bool Chosen, TFileDialog &Dialog) {
  qsizetype Cut = Dialog.FileName.lastIndexOf('/');
  if (Chosen && Cut >= 0) Dialog.InitialDir = Dialog.FileName.left(Cut + 1);
  return Chosen;
}

bool TScript::CheckAndSave() {
  if (!ScriptEditor->Modified()) return true;
  switch (Prompts->AskSave(this, "Warning", "Current script nod saved!\r\nSave before continue?")) {
  case TSaveAnswer::Cancel: return false;
  case TSaveAnswer::Yes: return ActSaveExecute();
  default: return true;
  }
}

enum class TFromCopy { No, Yes, Cancelled };

// The text from before a cut-off save, when one remains and the user takes it; it then
// counts as unsaved, to be saved under the file's own name.
static TFromCopy TakeInterruptedSave(const QString &FN, IScriptPrompts &Prompts, QWidget *Parent,
                                     TScriptLines &Lines) {
  auto Copy = InterruptedSaveCopy(FN);
  if (!Copy) return TFromCopy::No;
  switch (Prompts.AskSave(Parent, "Warning", InterruptedSaveQuestion(FN, *Copy))) {
  case TSaveAnswer::Cancel: return TFromCopy::Cancelled;
  case TSaveAnswer::No: return TFromCopy::No;
  case TSaveAnswer::Yes: break;
  }
  if (auto Error = ReadScriptFile(*Copy, Lines)) {
    Prompts.ShowError(Parent, *Error);
    return TFromCopy::No;
  }
  return TFromCopy::Yes;
}

bool TScript::LoadFile(const QString &FN) {
  return OpenScript(FN) == TLoad::Loaded;
}

// Cancel in the question about an interrupted save opens nothing: the document stays as it was.
TScript::TLoad TScript::OpenScript(const QString &FN) {
  TScriptLines Lines;
  const TFromCopy FromCopy = TakeInterruptedSave(FN, *Prompts, this, Lines);
  if (FromCopy == TFromCopy::Cancelled) return TLoad::Cancelled;
  if (FromCopy == TFromCopy::No)
    if (auto Error = ReadScriptFile(FN, Lines)) {
      Prompts->ShowError(this, *Error);
      return TLoad::Failed;
    }
  ScriptEditor->SetLines(Lines);
  TextReplaced();
  if (FromCopy == TFromCopy::Yes) ScriptEditor->SetModified(true);
  ScriptFileName = FN;
  FileWatch->Follow(FN);
  UpdateFileName();
  RecentFiles->Add(FN);
  return TLoad::Loaded;
}

// Another program changed the file: its text, with the caret on its line and the
// breakpoints and their rules on theirs where the new text still has them; watches stay.
void TScript::ReloadFile() {
  TScriptLines Lines;
  if (auto Error = ReadScriptFile(ScriptFileName, Lines)) {
    Prompts->ShowError(this, *Error);
    return;
  }
  const int Row = ScriptEditor->CaretRow();
  const std::vector<int> Breakpoints = ScriptEditor->BreakpointLines();
  const std::vector<TWatch> Watches = DebugSession->Debugger().Watches.Items();
  ScriptEditor->SetLines(Lines);
  TextReplaced();
  for (int Line : Breakpoints)
    if (Line <= ScriptEditor->LineCount()) ScriptEditor->ToggleBreakpoint(Line);
  WatchActions->Keep(Watches, ScriptEditor->LineCount());
  ScriptEditor->SetCaretRow(Row);
  FileWatch->Follow(ScriptFileName);
}

void TScript::UpdateFileName() {
  setWindowTitle(ScriptCaption(ScriptFileName));
}

void TScript::ActNewExecute() {
  if (!CheckAndSave()) return;
  ScriptFileName.clear();
  FileWatch->Follow({});
  UpdateFileName();
  ScriptEditor->ClearAll();
  TextReplaced();
}

// Stepping back would put the states of the old text's run on the new one.
void TScript::TextReplaced() {
  DebugSession->Debugger().History.Clear();
  WatchActions->Clear();
}

void TScript::ActOpenExecute() {
  if (OpenDialog.InitialDir.isEmpty())
    OpenDialog.InitialDir = QCoreApplication::applicationDirPath() + '/';
  if (!CheckAndSave()) return;
  if (!ExecuteDialog(Prompts->OpenFileName(this, OpenDialog), OpenDialog)) return;
  LoadFile(OpenDialog.FileName);
}

bool TScript::ActSaveExecute() {
  if (ScriptFileName.isEmpty()) {
    // As if Save As were executed: it runs only while enabled at this moment.
    ActionList->RunUpdate();
    return !ActSaveAs->isEnabled() || ActSaveAsExecute();
  }
  return WriteScript(ScriptFileName);
}

bool TScript::ActSaveAsExecute() {
  qsizetype Cut = ScriptFileName.lastIndexOf('/');
  SaveDialog.InitialDir = ScriptFileName.left(Cut + 1);
  SaveDialog.FileName = ScriptFileName.mid(Cut + 1);
  if (!ExecuteDialog(Prompts->SaveFileName(this, SaveDialog), SaveDialog)) return true;
  const bool Same = SaveDialog.FileName == ScriptFileName;
  ScriptFileName = SaveDialog.FileName;
  if (!Same) FileWatch->Follow({});
  return WriteScript(ScriptFileName);
}

// A failed write keeps the changes counted as unsaved. A file that another program changed
// since is written over only after the user said so; taking its text instead writes nothing.
bool TScript::WriteScript(const QString &FN) {
  if (!FileWatch->MaySave()) return true;
  auto Failure = WriteScriptFile(FN, ScriptEditor->Lines());
  if (Failure && Failure->NoCopy) {
    // Nothing was written yet: the user decides whether the save goes on without a copy.
    const QStringList Buttons = {"Save without protection", "Cancel"};
    if (Prompts->Choose(this, "Warning", NoCopyQuestion(FN), Buttons) != 0) return false;
    Failure = WriteScriptFile(FN, ScriptEditor->Lines(), TCopyRule::Optional);
  }
  if (Failure) {
    Prompts->ShowError(this, Failure->Message);
    return false;
  }
  ScriptEditor->SetModified(false);
  ScriptEditor->MarkSaved();
  FileWatch->Follow(FN);
  UpdateFileName();
  RecentFiles->Add(FN);
  return true;
}

void TScript::ActExitExecute() {
  if (CheckAndSave()) close();
}

void TScript::FormCloseQuery(bool &CanClose) {
  CanClose = CheckAndSave();
}

void TScript::OpenFile(const QString &FN) {
  if (CheckAndSave()) LoadFile(FN);
}
