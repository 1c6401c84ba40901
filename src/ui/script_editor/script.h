// The main window: the script editor with its actions, toolbar, menus and
// status bar, the file commands, and the debugger bound to all of them.
#pragma once

#include "debugger/debugger.h"
#include "ui/script_editor/dbg_services.h"
#include "ui/script_editor/recent_files.h"
#include "ui/script_editor/script_prompts.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QSlider;
class QTimer;
class QToolBar;
class TAction;
class TActionList;
class TCodeEditor;
class TColorDialog;
class TCompletionPopup;
class TDbgForm;
class TFindBar;
class THelpWindow;
class THintRouter;
class TIniPropStorage;
class TLiveOutputControl;
class TProblemChecker;
class TScriptHighlighter;
class TTimeline;

// The settings file, named like the executable with ".ini": beside the
// executable when that folder can be written (a portable copy), else in the
// user's configuration folder, as for a system-wide install.
QString SettingsFileName();
QString SettingsFileNameFor(const QString &ExePath);

// What the main window takes from the process it runs in.
struct TScriptStart {
  QStringList Args = QCoreApplication::arguments();
  QString IniPath = SettingsFileName();
  IScriptPrompts *Prompts = nullptr; // nullptr: the program's own dialogs and message boxes
};

class TScript : public QMainWindow, public TScriptDebugger {
  Q_OBJECT
public:
  explicit TScript(const TScriptStart &Start = {});
  ~TScript() override;

  // Makes the watch window the debugger's view and restores its settings.
  void AttachDbgForm(TDbgForm *Form);

  TAction *ActExit, *ActDbgStartStop, *ActDbgStop, *ActDbgStep, *ActNew, *ActSave, *ActSaveAs,
      *ActOpen, *ActRunTo, *ActAutoRun, *ActColor;
  TAction *ActStepBack, *ActRunBack, *ActToggleBreakpoint, *ActClearBreakpoints;
  TActionList *ActionList;
  THintRouter *AppProp;
  TColorDialog *ColorDlg;
  TIniPropStorage *PropStorage;
  TIniPropStorage *IniPropStorage1 = nullptr; // the watch window's settings
  QMenu *MenuFile, *MenuDebug;
  TFileDialog OpenDialog, SaveDialog;
  TCodeEditor *ScriptEditor;
  TCompletionPopup *ScriptCompletion;
  QLabel *StatusPanel[2];
  QTimer *RunTimer;
  QToolBar *ToolBar;
  QSlider *RunSpeed;
  QString ScriptFileName;
  TLiveOutputControl *LiveOutput;

  void ActionListUpdate();
  void StatusShort(const QString &S);
  void StatusLong(const QString &S);
  void AppPropHint(const QString &Hint);
  void FormShowHint();

  bool CheckAndSave();
  bool LoadFile(const QString &FN);
  void UpdateFileName();
  void ActNewExecute();
  void ActOpenExecute();
  // Both return false only when writing the file failed.
  bool ActSaveExecute();
  bool ActSaveAsExecute();
  void ActExitExecute();
  void FormCloseQuery(bool &CanClose);

  void ActColorExecute();
  // The run timer's tick: the debugger's tick, whose repaints reach the screen together at its end.
  void RunTimerTick();

  // Colours of the script language in the editor; on from the start.
  void SetSyntaxColours(bool On);
  bool SyntaxColours() const;
  // Enabled states of the step back and breakpoint actions, after ActionListUpdate.
  void BackActionsUpdate();

  // Editing, view and help commands, and the checker's findings as the script is written.
  TAction *ActUndo, *ActRedo, *ActCut, *ActCopy, *ActPaste, *ActSelectAll, *ActFind, *ActFindNext,
      *ActFindPrevious, *ActReplace, *ActGotoLine, *ActNextProblem, *ActPreviousProblem,
      *ActSyntaxColours, *ActShowProblems, *ActLanguage, *ActAbout;
  QMenu *MenuEdit, *MenuView, *MenuHelp, *MenuRecent;
  TFindBar *FindBar;
  TProblemChecker *Problems;
  QLabel *ProblemsPanel;
  THelpWindow *HelpWindow = nullptr;
  TRecentFiles RecentFiles;
  TTimeline *Timeline;

  // States of the commands above; runs on every idle update, after ActionListUpdate.
  void EditActionsUpdate();
  void SetShowProblems(bool On);
  // Opens FN as Open does once a file is chosen: the save question comes first.
  void OpenFile(const QString &FN);
  void OpenRecentFile(const QString &FN);
  void ActLanguageExecute();
  void ActAboutExecute();

protected:
  void closeEvent(QCloseEvent *Event) override;

private:
  void CreateActions();
  void CreateBackActions();
  void AddBackMenuItems();
  void CreateMenus();
  void CreateToolBar();
  void CreateStatusBar();
  void CreateEditor();
  void FormCreate(const QStringList &Args, const QString &IniPath);
  void CreatePropStorage(const QString &IniPath, bool Restore);
  bool WriteScript(const QString &FN);
  // An action of the commands added beside the debugger's and the file commands; no image.
  TAction *MakeAction(const char *Category, const QString &Caption, const QString &Hint,
                      QKeySequence Key, std::function<void()> Handler);
  void CreateEditCommands();
  void CreateProblems();
  void CreateViewMenu();
  void CreateHelpMenu();
  void CreateRecentFiles();
  void RestoreEditorSettings(const QString &IniPath);
  void SaveEditorSettings();
  void NoteRecentFile(const QString &FN);
  void FillRecentMenu();
  void ShowCaretProblem(int Id);

  TRepaintBatch TickRepaints;
  std::unique_ptr<IScriptPrompts> OwnPrompts;
  IScriptPrompts *Prompts;
  std::unique_ptr<TEditorService> EditorService;
  std::unique_ptr<TTimerService> TimerService;
  std::unique_ptr<TSpeedService> SpeedService;
  std::unique_ptr<TViewService> ViewService;
  QAction *RunSpeedItem;
  TScriptHighlighter *Highlighter;
};

extern TScript *Script;
extern TDbgForm *DbgForm;
