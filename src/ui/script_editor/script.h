// The main window: the script editor with its actions, toolbar, menus and status bar, and the
// file commands. It owns the debug session the debugger's actions drive, the settings file, and
// one object for each feature beside them.
#pragma once

#include "ui/script_editor/script_prompts.h"
#include "ui/widgets/settings_file.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <memory>

class QLabel;
class QMenu;
class QSlider;
class QToolBar;
class TAction;
class TActionList;
class TAnimationExport;
class TBackBreakActions;
class TCodeEditor;
class TColorDialog;
class TCompletionPopup;
class TDbgForm;
class TDebugSession;
class TEditCommands;
class TFileWatch;
class TFindCommands;
class THelpMenu;
class THintRouter;
class TIniPropStorage;
class TLiveOutputControl;
class TProblems;
class TRecentFiles;
class TScriptHighlighter;
class TTimeline;
class TViewSwitches;
class TWatchActions;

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

// The window's widgets and parts, as the tests and the timing programs reach them.
struct TScriptParts {
  // Found by no single caption: it reads "Start" or "Stop" with the mode.
  TAction *StartStop;
  TActionList *ActionList;
  THintRouter *AppProp;
  TCodeEditor *Editor;
  TCompletionPopup *Completion;
  TColorDialog *ColorDialog;
  const TFileDialog *OpenDialog, *SaveDialog;
  QLabel *const *StatusPanel;
  QToolBar *ToolBar;
  QSlider *RunSpeed;
  TFindCommands *FindCommands;
  TProblems *Problems;
  TViewSwitches *ViewSwitches;
  THelpMenu *HelpMenu;
  TRecentFiles *RecentFiles;
  TLiveOutputControl *LiveOutput;
  TTimeline *Timeline;
  TWatchActions *WatchActions;
};

class TScript : public QMainWindow {
  Q_OBJECT
public:
  explicit TScript(const TScriptStart &Start = {});
  ~TScript() override;

  // Makes the watch window the debugger's view and restores its settings.
  void AttachDbgForm(TDbgForm *Form);
  TDebugSession &Session() const { return *DebugSession; }
  // Any action of the window or its parts, by its caption; nullptr when there is none.
  TAction *Action(const QString &Caption) const;

  // What the tests and the timing programs look at; the window keeps and owns every part.
  TScriptParts Parts() const;
  QString FileName() const { return ScriptFileName; }

  void ActionListUpdate();
  void StatusShort(const QString &S);
  void StatusLong(const QString &S);
  // The auto-run speed the slider stands at, as "100 ms per tick".
  QString SpeedText() const;

  bool CheckAndSave();
  bool LoadFile(const QString &FN);
  void UpdateFileName();
  void ActNewExecute();
  void ActOpenExecute();
  // Both return false only when the file was not written: the write failed, or the user
  // cancelled a save that could keep no copy of the old text.
  bool ActSaveExecute();
  bool ActSaveAsExecute();
  void ActExitExecute();
  void FormCloseQuery(bool &CanClose);
  // Opens FN as Open does once a file is chosen: the save question comes first.
  void OpenFile(const QString &FN);

  void ActColorExecute();

protected:
  void closeEvent(QCloseEvent *Event) override;

private:
  void CreateEditor();
  void CreateRunSpeed();
  void CreateActions();
  void CreateMenus();
  void CreateToolBar();
  void CreateStatusBar();
  void CreateParts();
  void FormCreate(const QStringList &Args);
  void CreatePropStorage(bool Restore);
  // Every part puts its settings into the file, which is then written once.
  void SaveSettings();
  bool WriteScript(const QString &FN);
  enum class TLoad { Loaded, Failed, Cancelled };
  TLoad OpenScript(const QString &FN);
  void ReloadFile();
  // After New and Open: what was recorded on the old text goes.
  void TextReplaced();

  TAction *ActExit, *ActDbgStartStop, *ActDbgStop, *ActDbgStep, *ActNew, *ActSave, *ActSaveAs,
      *ActOpen, *ActRunTo, *ActAutoRun, *ActColor;
  // Debug > Faster and Slower move the speed slider, also while it is hidden.
  TAction *ActFaster, *ActSlower;
  // View > Watch window brings the watch window to the front while debug mode shows it.
  TAction *ActWatchWindow;
  TActionList *ActionList;
  THintRouter *AppProp;
  TColorDialog *ColorDlg;
  QMenu *MenuFile, *MenuEdit, *MenuSearch, *MenuDebug;
  TFileDialog OpenDialog, SaveDialog;
  TCodeEditor *ScriptEditor;
  TCompletionPopup *ScriptCompletion;
  QLabel *StatusPanel[2];
  QToolBar *ToolBar;
  QSlider *RunSpeed;
  QString ScriptFileName;

  // The parts beside the file and debugger commands.
  TBackBreakActions *BackBreakActions;
  TEditCommands *EditCommands;
  TFindCommands *FindCommands;
  TProblems *Problems;
  TViewSwitches *ViewSwitches;
  THelpMenu *HelpMenu;
  TRecentFiles *RecentFiles;
  TLiveOutputControl *LiveOutput;
  TTimeline *Timeline;
  TAnimationExport *AnimationExport;
  TWatchActions *WatchActions;

  TSettingsFile Settings;
  std::unique_ptr<IScriptPrompts> OwnPrompts;
  IScriptPrompts *Prompts;
  std::unique_ptr<TDebugSession> DebugSession;
  TIniPropStorage *PropStorage = nullptr, *IniPropStorage1 = nullptr;
  QPointer<TDbgForm> WatchWindow;
  QAction *RunSpeedItem;
  TScriptHighlighter *Highlighter;
  TFileWatch *FileWatch;
};
