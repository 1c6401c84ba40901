#include "ui/script_editor/debug_session.h"
#include "ui/script_editor/file_caption.h"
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

// The text from before a cut-off save, when one remains and the user takes it; it then
// counts as unsaved, to be saved under the file's own name.
static bool TakeInterruptedSave(const QString &FN, IScriptPrompts &Prompts, QWidget *Parent,
                                TScriptLines &Lines) {
  auto Copy = InterruptedSaveCopy(FN);
  if (!Copy ||
      Prompts.AskSave(Parent, "Warning", InterruptedSaveQuestion(FN, *Copy)) != TSaveAnswer::Yes)
    return false;
  if (auto Error = ReadScriptFile(*Copy, Lines)) {
    Prompts.ShowError(Parent, *Error);
    return false;
  }
  return true;
}

bool TScript::LoadFile(const QString &FN) {
  TScriptLines Lines;
  bool FromCopy = TakeInterruptedSave(FN, *Prompts, this, Lines);
  if (!FromCopy)
    if (auto Error = ReadScriptFile(FN, Lines)) {
      Prompts->ShowError(this, *Error);
      return false;
    }
  ScriptEditor->SetLines(Lines);
  TextReplaced();
  if (FromCopy) ScriptEditor->SetModified(true);
  ScriptFileName = FN;
  UpdateFileName();
  RecentFiles->Add(FN);
  return true;
}

void TScript::UpdateFileName() {
  setWindowTitle(ScriptCaption(ScriptFileName));
}

void TScript::ActNewExecute() {
  if (!CheckAndSave()) return;
  ScriptFileName.clear();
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
  ScriptFileName = SaveDialog.FileName;
  return WriteScript(ScriptFileName);
}

// A failed write keeps the changes counted as unsaved.
bool TScript::WriteScript(const QString &FN) {
  if (auto Error = WriteScriptFile(FN, ScriptEditor->Lines())) {
    Prompts->ShowError(this, *Error);
    return false;
  }
  ScriptEditor->SetModified(false);
  ScriptEditor->MarkSaved();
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
