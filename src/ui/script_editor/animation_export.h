// File > Export animation…: the run of the editor's script as a GIF or an animated PNG. The
// run is played and drawn beside the window, under a progress bar that can cancel it, and the
// file is written as safely as a script.
#pragma once

#include "ui/script_editor/animation_dialog.h"
#include "ui/script_editor/script_prompts.h"

#include <QObject>
#include <functional>

class QAction;
class QMenu;
class QWidget;
class TAction;
class TActionList;
class TCodeEditor;

class TAnimationExport : public QObject {
  Q_OBJECT
public:
  // The item goes into File above Before. Speed gives the speed slider's position, the first
  // choice of speed; ScriptName the script's file name, empty for none.
  TAnimationExport(TActionList *Actions, QMenu *File, QAction *Before, TCodeEditor *Editor,
                   std::function<int()> Speed, std::function<QString()> ScriptName,
                   IScriptPrompts *Prompts, QWidget *Window);

  TAction *ActExportAnimation;

private:
  void ActExportAnimationExecute();
  // The file's bytes; empty when there is nothing to write, after telling the user why.
  std::string Make(const TScriptLines &Lines, const TAnimationChoices &C);

  TCodeEditor *Editor;
  std::function<int()> Speed;
  std::function<QString()> ScriptName;
  IScriptPrompts *Prompts;
  QWidget *Window;
  TFileDialog Dialog;
  TAnimationChoices Last;
  bool Used = false; // Last holds the choices of an export
};
