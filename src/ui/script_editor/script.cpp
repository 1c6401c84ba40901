/*
 * Builds the script window and ties its parts together through one action list, one debug session
 * and one settings file. The constructor's order counts: the editor and the speed slider come
 * before the debug session that takes them, the actions before the menus and the tool bar that
 * show them, and CreateParts after these, since it inserts into the menus and moves the editor
 * into a new layout. Later, ActionListUpdate derives what is enabled from the debugger and the
 * editor, and most status texts pass through StatusLong.
 */
#include "ui/script_editor/script.h"

#include "engine/grammar.h"
#include "ui/dbgview/dbg_form.h"
#include "ui/script_editor/animation_export.h"
#include "ui/script_editor/back_break_actions.h"
#include "ui/script_editor/debug_session.h"
#include "ui/script_editor/edit_commands.h"
#include "ui/script_editor/file_watch.h"
#include "ui/script_editor/find_bar.h"
#include "ui/script_editor/find_commands.h"
#include "ui/script_editor/help_menu.h"
#include "ui/script_editor/images.h"
#include "ui/script_editor/live_output.h"
#include "ui/script_editor/problems.h"
#include "ui/script_editor/recent_files.h"
#include "ui/script_editor/script_highlighter.h"
#include "ui/script_editor/timeline.h"
#include "ui/script_editor/view_switches.h"
#include "ui/script_editor/watch_actions.h"
#include "ui/widgets/action_list.h"
#include "ui/widgets/code_editor.h"
#include "ui/widgets/color_dialog.h"
#include "ui/widgets/completion_popup.h"
#include "ui/widgets/hint_router.h"
#include "ui/widgets/ini_prop_storage.h"
#include "ui/widgets/screen_room.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPainter>
#include <QSlider>
#include <QStatusBar>
#include <QStyleOption>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

QStringList CompletionWords() {
  QStringList Words;
  // A string_view need not end in a zero, so its size is handed over with it.
  for (std::string_view W : cCompletionWords)
    Words << QString::fromLatin1(W.data(), qsizetype(W.size()));
  return Words;
}

// A toolbar separator of a fixed width.
class TToolSeparator : public QWidget {
public:
  explicit TToolSeparator(int Width) { setFixedSize(Width, 30); }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter P(this);
    QStyleOption Opt;
    Opt.initFrom(this);
    // The flag tells the style which way the tool bar runs, not the line: in a horizontal bar the
    // separator is drawn upright. A plain widget does not get it from initFrom.
    Opt.state |= QStyle::State_Horizontal;
    style()->drawPrimitive(QStyle::PE_IndicatorToolBarSeparator, &Opt, &P, this);
  }
};

// Red takes the lowest byte, then green, then blue: (255, 128, 0) gives 255 + 128 * 256 = 33023,
// which is 0x0080FF. Transparency is dropped.
TColor FromQColor(QColor C) {
  return C.red() | C.green() << 8 | C.blue() << 16;
}

} // namespace

// Prompts passed in are only pointed to; without them the window makes a set and owns it. Prompts
// is initialised from OwnPrompts, so it has to be declared after it in the class.
TScript::TScript(const TScriptStart &Start)
    : Settings(Start.IniPath),
      OwnPrompts(Start.Prompts ? nullptr : std::make_unique<TQtScriptPrompts>()),
      Prompts(Start.Prompts ? Start.Prompts : OwnPrompts.get()) {
  setWindowTitle("Script");
  move(569, 242);
  resize(488, 267);
  CreateEditor();
  CreateRunSpeed();
  // The slider's handler reaches through DebugSession, so the slider must not change its value
  // before this line. CreateRunSpeed leaves it at 0, where setting the range sends no
  // valueChanged.
  DebugSession = std::make_unique<TDebugSession>(ScriptEditor, RunSpeed->value());
  CreateActions();
  CreateMenus();
  CreateToolBar();
  CreateStatusBar();

  AppProp = new THintRouter(qApp);
  // The window becomes the owner, so the router goes when the window does.
  AppProp->setParent(this);
  connect(AppProp, &THintRouter::HintChanged, this, &TScript::StatusLong);
  connect(AppProp, &THintRouter::ShowHint, this, [this] { StatusLong(AppProp->CurrentHint()); });

  ColorDlg = new TColorDialog(this);
  ScriptCompletion = new TCompletionPopup(ScriptEditor, CompletionWords());
  ScriptCompletion->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_Space));
  ScriptCompletion->SetEndOfTokenChars("()[].");
  ScriptCompletion->SetLinesInWindow(6);
  ScriptCompletion->SetWidth(262);

  // The parts get a function that reads AppProp, and TFileWatch below takes the action list they
  // have added to; both the menus and the router must exist by now.
  CreateParts();
  OpenDialog.Filter = "Zentrova script files|*.sc|Any files|*.*";
  FileWatch = new TFileWatch(
      this, ScriptEditor, ActionList, Prompts,
      {[this] { return DebugSession->Debugger().DbgMode; }, [this] { ReloadFile(); }});
  // Comes after the filter and the file watch: it copies the one to the save dialog and may tell
  // the other which file to follow. LiveOutput is not made yet while it runs.
  FormCreate(Start.Args);
  LiveOutput =
      new TLiveOutputControl(ActionList, MenuDebug, statusBar(), *DebugSession, Settings, this);
}

// The watch window reads this window's machine, so it does not outlive it.
TScript::~TScript() {
  // The body runs before the members are destroyed, so DebugSession and its machine are still
  // there while the watch window goes. With no such window the pointer is null and nothing
  // happens.
  delete WatchWindow;
}

// The mnemonic is taken off the caption asked for, so "&Open" and "Open" find the same action;
// null means there is none. ActionListUpdate switches one caption between Start and Stop, so the
// name to ask for there depends on the mode.
TAction *TScript::Action(const QString &Caption) const {
  for (TAction *A : ActionList->findChildren<TAction *>(Qt::FindDirectChildrenOnly))
    if (A->Caption() == WithoutMnemonic(Caption)) return A;
  return nullptr;
}

TScriptParts TScript::Parts() const {
  // The two file dialogs are members given out by address, so these pointers hold only as long as
  // the window.
  return {.StartStop = ActDbgStartStop,
          .ActionList = ActionList,
          .AppProp = AppProp,
          .Editor = ScriptEditor,
          .Completion = ScriptCompletion,
          .ColorDialog = ColorDlg,
          .OpenDialog = &OpenDialog,
          .SaveDialog = &SaveDialog,
          .StatusPanel = StatusPanel,
          .ToolBar = ToolBar,
          .RunSpeed = RunSpeed,
          .FindCommands = FindCommands,
          .Problems = Problems,
          .ViewSwitches = ViewSwitches,
          .HelpMenu = HelpMenu,
          .RecentFiles = RecentFiles,
          .LiveOutput = LiveOutput,
          .Timeline = Timeline,
          .WatchActions = WatchActions};
}

void TScript::CreateActions() {
  ActionList = new TActionList(this);
  ActionList->SetImages(ScriptImages());
  connect(ActionList, &TActionList::Update, this, &TScript::ActionListUpdate);
  auto Make = [this](const char *Category, const QString &Caption, const char *Hint,
                     QKeySequence Key, int Image, std::function<void()> Handler) {
    return MakeAction(ActionList, Category, Caption, Hint, Key, Image, std::move(Handler));
  };
  // The debug handlers keep this pointer, so DebugSession must not be replaced while the actions
  // exist.
  TScriptDebugger *D = &DebugSession->Debugger();
  ActExit = Make("File", "E&xit", "Close application", {}, 14, [this] { ActExitExecute(); });
  // F7 stands beside the other debug keys and no other command uses it.
  ActDbgStartStop = Make("Debug", "&Start", "Script debug mode on/off", Qt::Key_F7, 5,
                         [D] { D->ActDbgStartStopExecute(); });
  // A click turns the check mark over by itself; ActionListUpdate then sets it to what DbgMode
  // says.
  ActDbgStartStop->setCheckable(true);
  ActDbgStop = Make("Debug", "&Pause", "Pause auto-execute script", Qt::Key_F11, 12,
                    [D] { D->ActDbgStopExecute(); });
  ActDbgStep = Make("Debug", "S&tep", "Execute current script line", Qt::Key_F8, 6,
                    [D] { D->ActDbgStepExecute(); });
  ActNew = Make("File", "&New", "Create new script", Qt::CTRL | Qt::Key_N, 0,
                [this] { ActNewExecute(); });
  ActSave = Make("File", "&Save", "Save script to file", Qt::CTRL | Qt::Key_S, 2,
                 [this] { ActSaveExecute(); });
  ActSaveAs = Make("File", "Save &As...", "Save script as other file", {}, 3,
                   [this] { ActSaveAsExecute(); });
  ActOpen = Make("File", "&Open", "Open script file from disk", Qt::CTRL | Qt::Key_O, 1,
                 [this] { ActOpenExecute(); });
  ActRunTo = Make("Debug", "&Run to line", "Execute scripto to current line", Qt::Key_F9, 7,
                  [D] { D->ActRunToExecute(); });
  ActAutoRun = Make("Debug", "Run scr&ipt", "Run auto-execute script", Qt::Key_F10, 8,
                    [D] { D->ActAutoRunExecute(); });
  // It has no menu item; the key reaches it without the mouse.
  ActColor = Make("", "Выбрать цвет", "Color select helper", Qt::CTRL | Qt::SHIFT | Qt::Key_C, 13,
                  [this] { ActColorExecute(); });
  // The slider keeps its value within 0 to 4, so a step past either end changes nothing but still
  // shows the speed. A real change sends valueChanged, and that handler passes the speed to the
  // debugger.
  auto MoveSpeed = [this](int By) {
    RunSpeed->setValue(RunSpeed->value() + By);
    StatusLong(SpeedText());
  };
  ActFaster = Make("Debug", "&Faster", "Run script at the next higher speed",
                   Qt::CTRL | Qt::Key_Period, -1, [MoveSpeed] { MoveSpeed(1); });
  ActSlower = Make("Debug", "Slo&wer", "Run script at the next lower speed",
                   Qt::CTRL | Qt::Key_Comma, -1, [MoveSpeed] { MoveSpeed(-1); });
  // Made here because both CreateMenus and CreateToolBar take items from it.
  BackBreakActions = new TBackBreakActions(ActionList, *D, ScriptEditor);
}

void TScript::CreateMenus() {
  MenuFile = menuBar()->addMenu("&File");
  MenuFile->menuAction()->setStatusTip("Файловые команды");
  MenuFile->addActions({ActNew, ActOpen, ActSave, ActSaveAs});
  MenuFile->addSeparator();
  MenuFile->addAction(ActExit);
  // Edit and Search come later, in CreateParts, which uses this menu as the mark to insert them
  // before.
  MenuDebug = menuBar()->addMenu("&Debug");
  MenuDebug->menuAction()->setStatusTip("Команды отладки скрипта");
  MenuDebug->addActions({ActDbgStartStop, ActDbgStep, ActRunTo, ActAutoRun, ActDbgStop});
  BackBreakActions->AddMenuItems(MenuDebug);
}

void TScript::CreateEditor() {
  ScriptEditor = new TCodeEditor(this);
  // The problem checker is made while this text stands, so it finds no fault with it until the
  // text is edited or a file replaces it.
  ScriptEditor->SetLines({"r"});
  ScriptEditor->setStatusTip("Script commands");
  ScriptEditor->setAccessibleName("Script");
  Highlighter = new TScriptHighlighter(ScriptEditor);
  setCentralWidget(ScriptEditor);
}

void TScript::CreateRunSpeed() {
  // It has no parent until CreateToolBar puts it into the bar.
  RunSpeed = new QSlider(Qt::Horizontal);
  // The value is one of five steps, not a time; RunSpeedInterval turns it into the milliseconds of
  // a tick.
  RunSpeed->setRange(0, 4);
  RunSpeed->setPageStep(1);
  RunSpeed->setTickPosition(QSlider::TicksBelow);
  RunSpeed->setFixedSize(100, 30);
  // Tab reaches it while it is shown; Debug > Faster and Slower move it at any time.
  RunSpeed->setFocusPolicy(Qt::TabFocus);
  RunSpeed->setStatusTip("Auto-execute speed");
  RunSpeed->setAccessibleName("Auto-execute speed");
  connect(RunSpeed, &QSlider::valueChanged, this, [this] {
    DebugSession->Debugger().RunSpeedChange(RunSpeed->value());
    RunSpeed->setAccessibleDescription(SpeedText());
    // Only a slider moved by the keyboard focus it holds reports here; Faster and Slower write the
    // same text themselves, as the slider need not have the focus then.
    if (RunSpeed->hasFocus()) StatusLong(SpeedText());
  });
  // Set once by hand, since valueChanged has not come for the starting value.
  RunSpeed->setAccessibleDescription(SpeedText());
}

void TScript::CreateToolBar() {
  ToolBar = addToolBar("ToolBar");
  ToolBar->setMovable(false);
  ToolBar->setFloatable(false);
  ToolBar->setContextMenuPolicy(Qt::PreventContextMenu);
  ToolBar->setIconSize(QSize(cImageSize, cImageSize));
  ToolBar->setFixedHeight(32);
  ToolBar->layout()->setSpacing(0);
  ToolBar->layout()->setContentsMargins(1, 1, 1, 1);
  auto Button = [this](TAction *Action) {
    ToolBar->addAction(Action);
    // The button exists only once addAction has made it, so the order of these two lines matters.
    ToolBar->widgetForAction(Action)->setFixedSize(30, 30);
  };
  Button(ActNew);
  Button(ActOpen);
  Button(ActSave);
  ToolBar->addWidget(new TToolSeparator(10));
  Button(ActDbgStartStop);
  Button(ActDbgStep);
  Button(BackBreakActions->ActStepBack);
  Button(ActRunTo);
  Button(ActAutoRun);
  Button(ActDbgStop);
  // A widget in a tool bar is shown and hidden through the action addWidget returns, not through
  // the widget. ActionListUpdate does so, showing the slider only while a script runs.
  RunSpeedItem = ToolBar->addWidget(RunSpeed);
  RunSpeedItem->setVisible(false);
  ToolBar->addWidget(new TToolSeparator(8));
  Button(ActColor);
}

void TScript::CreateStatusBar() {
  QStatusBar *Bar = statusBar();
  Bar->setFixedHeight(23);
  Bar->setStatusTip("Сведения об объекте под курсором");
  for (QLabel *&Panel : StatusPanel) {
    Panel = new QLabel;
    // Keeps a "<" in a message or a file name from being read as markup.
    Panel->setTextFormat(Qt::PlainText);
    Panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel->setContentsMargins(3, 0, 3, 0);
  }
  StatusPanel[0]->setFixedWidth(100);
  StatusPanel[1]->setMinimumWidth(50);
  Bar->addWidget(StatusPanel[0]);
  // The stretch gives this panel the width the others leave. The problem count, which TProblems
  // adds later, stands to its right.
  Bar->addWidget(StatusPanel[1], 1);
}

// The parts beside the file and debugger commands, each handed what it works on.
void TScript::CreateParts() {
  // Asked at each use, since the mode changes long after the parts were made.
  auto Editable = [this] { return !DebugSession->Debugger().DbgMode; };
  MenuEdit = new QMenu("&Edit", this);
  MenuEdit->menuAction()->setStatusTip("Editing commands");
  EditCommands = new TEditCommands(ActionList, ScriptEditor, MenuEdit, Editable);
  // Kept apart from Edit so that neither menu reaches over the status bar at the designed height.
  MenuSearch = new QMenu("&Search", this);
  MenuSearch->menuAction()->setStatusTip("Finding text, lines and problems");
  FindCommands = new TFindCommands(ActionList, ScriptEditor, MenuSearch, Editable);
  Problems = new TProblems(
      ActionList, ScriptEditor, MenuSearch, this, [this](const QString &S) { StatusLong(S); },
      [this] { return AppProp->CurrentHint(); });
  // Both go directly before Debug, so inserting them in this order reads Edit, Search, Debug.
  menuBar()->insertMenu(MenuDebug->menuAction(), MenuEdit);
  menuBar()->insertMenu(MenuDebug->menuAction(), MenuSearch);
  // The find bar sits under the editor, inside the space the editor had.
  auto *Central = new QWidget(this);
  auto *Layout = new QVBoxLayout(Central);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(0);
  // takeCentralWidget releases the editor first; setCentralWidget alone would delete the widget it
  // replaces, and with it the editor the other parts point to.
  Layout->addWidget(takeCentralWidget());
  Layout->addWidget(FindCommands->FindBar);
  setCentralWidget(Central);

  // Takes Problems, so it has to follow it, and brings the View menu that the timeline, the watch
  // window and the speed commands add to below.
  ViewSwitches =
      new TViewSwitches(ActionList, menuBar(), ScriptEditor, Highlighter, *Problems, Settings);
  Timeline = new TTimeline(ActionList, DebugSession->Debugger(), ScriptEditor, Settings, this);
  Timeline->AddMenuItem(ViewSwitches->MenuView);
  WatchActions = new TWatchActions(
      ActionList, DebugSession->Debugger(), ScriptEditor,
      [this](const QString &S) { StatusLong(S); }, [this] { return StatusPanel[1]->text(); }, this);
  WatchActions->AddMenuItems(MenuDebug);
  // WatchWindow is read when the action runs, not now. ActionListUpdate enables the action only
  // while that window exists and is visible.
  ActWatchWindow =
      MakeAction(ActionList, "View", "&Watch window", "Bring the watch window to the front", {}, -1,
                 [this] { BringToFront(WatchWindow); });
  ViewSwitches->MenuView->addAction(ActWatchWindow);
  // In the View menu: one more item would take the Debug menu over the status bar, whose panel
  // shows the items' hints, at the window's designed height.
  QMenu *Speed = ViewSwitches->MenuView->addMenu("Run sp&eed");
  Speed->menuAction()->setStatusTip("How fast Run script goes");
  Speed->addActions({ActFaster, ActSlower});
  HelpMenu = new THelpMenu(ActionList, menuBar(), this);
  // Above the separator that sets Exit apart.
  const QList<QAction *> Items = MenuFile->actions();
  // The menu holds New, Open, Save, Save As, a separator and Exit at this point, so Exit is at 5
  // and the separator at 4. An item put between those two in CreateMenus would be taken for the
  // separator.
  QAction *ExitSeparator = Items.value(Items.indexOf(static_cast<QAction *>(ActExit)) - 1);
  AnimationExport = new TAnimationExport(
      ActionList, MenuFile, ExitSeparator, ScriptEditor, [this] { return RunSpeed->value(); },
      [this] { return ScriptFileName; }, Prompts, this);
  // Drag events over the text arrive at the editor's viewport, not at the editor, so the viewport
  // is watched beside the window.
  RecentFiles = new TRecentFiles(MenuFile, ExitSeparator, {this, ScriptEditor->viewport()}, Prompts,
                                 this, Settings);
  connect(RecentFiles, &TRecentFiles::FileChosen, this, &TScript::OpenFile);
}

void TScript::FormCreate(const QStringList &Args) {
  // The low 32 bits of the clock in milliseconds, so that starts at different times give different
  // seeds.
  DebugSession->Machine().Seed(uint32_t(QDateTime::currentMSecsSinceEpoch()));
  SaveDialog.Filter = OpenDialog.Filter;
  // Stays true when no file was named and when the question was cancelled; only a failed load
  // clears it.
  bool Loaded = true;
  // A name from the command line may use the system's own separator; inside it is '/'.
  QString FN = QDir::fromNativeSeparators(Args.value(1));
  // Cancel in the question about an interrupted save starts without a file.
  if (!FN.isEmpty() && OpenScript(FN) == TLoad::Failed) {
    Loaded = false;
    // The name is kept although nothing was loaded, and the watch follows it, so the window still
    // stands for the file that was asked for.
    ScriptFileName = FN;
    FileWatch->Follow(FN);
  }
  // Has to come after the lines above, which may just have set ScriptFileName.
  UpdateFileName();
  StatusShort("Edit");
  CreatePropStorage(Loaded);
}

// Works everything out afresh at each Update of the action list, so no command has to report what
// it changed. Parts with actions of their own, such as TProblems, answer the same signal for
// themselves.
void TScript::ActionListUpdate() {
  const TScriptDebugger &Debugger = DebugSession->Debugger();
  const TEnabledActions Enabled = Debugger.EnabledActions();
  const bool DbgMode = Debugger.DbgMode;
  const bool HasText = !ScriptEditor->IsBlank();
  // Debug mode can always be left, also when New has left no text to debug.
  ActDbgStartStop->SetEnabledIf(HasText || DbgMode);
  ActDbgStartStop->SetCheckedIf(DbgMode);
  ActDbgStartStop->SetCaptionIf(DbgMode ? "&Stop" : "&Start");
  ActAutoRun->SetEnabledIf(Enabled.Run);
  ActDbgStop->SetEnabledIf(Enabled.Pause);
  ActDbgStep->SetEnabledIf(Enabled.Step);
  ActRunTo->SetEnabledIf(Enabled.RunTo);
  ActSave->SetEnabledIf(ScriptEditor->Modified());
  ActSaveAs->SetEnabledIf(HasText);
  StatusShort(DbgMode ? "Debug" : "Edit");
  RunSpeedItem->setVisible(DebugSession->Running());
  // Cut lines hold the text read-only outside debug mode too: nothing could be typed in.
  const bool Cut = ScriptEditor->HasCutLines();
  ActColor->SetEnabledIf(!DbgMode && !Cut);
  // In debug mode the plain hint stays even with cut lines, because the helper is then off for the
  // mode as well and the longer text would name the wrong way out.
  ActColor->setStatusTip(Cut && !DbgMode ? "Color select helper: off while a line is shown cut "
                                           "and the text is read-only"
                                         : "Color select helper");
  ScriptEditor->setStatusTip(Cut ? "Script commands: read-only while a line is shown cut, so "
                                   "the colour helper and the completion list are off"
                                 : "Script commands");
  ActWatchWindow->SetEnabledIf(WatchWindow && WatchWindow->isVisible());
}

QString TScript::SpeedText() const {
  return QString("%1 ms per tick").arg(RunSpeedInterval(RunSpeed->value()));
}

void TScript::StatusShort(const QString &S) {
  StatusPanel[0]->setText(S);
}

// Hints, problem messages and speed texts share this panel; the latest replaces whatever stood
// there.
void TScript::StatusLong(const QString &S) {
  StatusPanel[1]->setText(S);
}

void TScript::ActColorExecute() {
  // Cancel leaves the text as it is. A chosen colour is turned into the machine's number and then
  // into script text; ActionListUpdate keeps the command off in debug mode and while lines are
  // cut, when the text may not change.
  if (!ColorDlg->Execute()) return;
  ScriptEditor->InsertAtCaret(
      QString::fromStdString(TScriptMachine::ColorToText(FromQColor(ColorDlg->SelectedColor()))));
}

void TScript::closeEvent(QCloseEvent *Event) {
  bool CanClose = true;
  // Clears CanClose to keep the window open; an event that is not ignored then would close it all
  // the same.
  FormCloseQuery(CanClose);
  if (!CanClose) {
    Event->ignore();
    return;
  }
  // Saved only once closing is settled, and while the parts whose state is kept still exist.
  SaveSettings();
  Event->accept();
}
