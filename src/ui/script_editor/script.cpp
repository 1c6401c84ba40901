#include "ui/script_editor/script.h"

#include "engine/grammar.h"
#include "ui/script_editor/images.h"
#include "ui/script_editor/live_output.h"
#include "ui/script_editor/script_highlighter.h"
#include "ui/widgets/action_list.h"
#include "ui/widgets/code_editor.h"
#include "ui/widgets/color_dialog.h"
#include "ui/widgets/completion_popup.h"
#include "ui/widgets/hint_router.h"
#include "ui/widgets/ini_prop_storage.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPainter>
#include <QSlider>
#include <QStatusBar>
#include <QStyleOption>
#include <QTimer>
#include <QToolBar>

TScript *Script = nullptr;
TDbgForm *DbgForm = nullptr;

namespace {

QStringList CompletionWords() {
  QStringList Words;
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
    Opt.state |= QStyle::State_Horizontal;
    style()->drawPrimitive(QStyle::PE_IndicatorToolBarSeparator, &Opt, &P, this);
  }
};

QColor ToQColor(TColor C) {
  return QColor(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF);
}

TColor FromQColor(QColor C) {
  return C.red() | C.green() << 8 | C.blue() << 16;
}

} // namespace

TScript::TScript(const TScriptStart &Start)
    : OwnPrompts(Start.Prompts ? nullptr : std::make_unique<TQtScriptPrompts>()),
      Prompts(Start.Prompts ? Start.Prompts : OwnPrompts.get()) {
  setWindowTitle("Script");
  move(569, 242);
  resize(488, 267);
  CreateActions();
  CreateMenus();
  CreateEditor();
  CreateToolBar();
  CreateStatusBar();

  AppProp = new THintRouter(qApp);
  AppProp->setParent(this);
  connect(AppProp, &THintRouter::HintChanged, this, &TScript::AppPropHint);
  connect(AppProp, &THintRouter::ShowHint, this, &TScript::FormShowHint);

  RunTimer = new QTimer(this);
  RunTimer->setTimerType(Qt::PreciseTimer);
  RunTimer->setInterval(1);
  connect(RunTimer, &QTimer::timeout, this, &TScript::RunTimerTick);

  ColorDlg = new TColorDialog(this);
  ScriptCompletion = new TCompletionPopup(ScriptEditor, CompletionWords());
  ScriptCompletion->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_Space));
  ScriptCompletion->SetEndOfTokenChars("()[].");
  ScriptCompletion->SetLinesInWindow(6);
  ScriptCompletion->SetWidth(262);

  EditorService = std::make_unique<TEditorService>(ScriptEditor, TickRepaints);
  TimerService = std::make_unique<TTimerService>(RunTimer);
  SpeedService = std::make_unique<TSpeedService>(RunSpeed);
  BindServices(EditorService.get(), TimerService.get(), SpeedService.get());

  CreateEditCommands();
  CreateProblems();
  CreateViewMenu();
  CreateHelpMenu();
  CreateRecentFiles();
  RestoreEditorSettings(Start.IniPath);

  OpenDialog.Filter = "Zentrova script files|*.sc|Any files|*.*";
  FormCreate(Start.Args, Start.IniPath);
  LiveOutput = new TLiveOutputControl(*this, Start.IniPath);
}

// The window system may still ask the editor for line colours while the window is torn down,
// when the debugger's part of this object is already gone.
TScript::~TScript() {
  ScriptEditor->SetLineColors({});
}

void TScript::CreateActions() {
  ActionList = new TActionList(this);
  ActionList->SetImages(ScriptImages());
  connect(ActionList, &TActionList::Update, this, &TScript::ActionListUpdate);
  auto Make = [this](const char *Category, const QString &Caption, const char *Hint,
                     QKeySequence Key, int Image, std::function<void()> Handler) {
    auto *Action = new TAction(ActionList, Category, Caption, Hint, Key, Image);
    Action->SetHandler(std::move(Handler));
    return Action;
  };
  ActExit = Make("File", "Exit", "Close application", {}, 14, [this] { ActExitExecute(); });
  ActDbgStartStop = Make("Debug", "Start", "Script debug mode on/off", {}, 5,
                         [this] { ActDbgStartStopExecute(); });
  ActDbgStartStop->setCheckable(true);
  ActDbgStop = Make("Debug", "Pause", "Pause auto-execute script", Qt::Key_F11, 12,
                    [this] { ActDbgStopExecute(); });
  ActDbgStep = Make("Debug", "Step", "Execute current script line", Qt::Key_F8, 6,
                    [this] { ActDbgStepExecute(); });
  ActNew = Make("File", "New", "Create new script", Qt::CTRL | Qt::Key_N, 0,
                [this] { ActNewExecute(); });
  ActSave = Make("File", "Save", "Save script to file", Qt::CTRL | Qt::Key_S, 2,
                 [this] { ActSaveExecute(); });
  ActSaveAs = Make("File", "Save As...", "Save script as other file", {}, 3,
                   [this] { ActSaveAsExecute(); });
  ActOpen = Make("File", "Open", "Open script file from disk", Qt::CTRL | Qt::Key_O, 1,
                 [this] { ActOpenExecute(); });
  ActRunTo = Make("Debug", "Run to line", "Execute scripto to current line", Qt::Key_F9, 7,
                  [this] { ActRunToExecute(); });
  ActAutoRun = Make("Debug", "Run script", "Run auto-execute script", Qt::Key_F10, 8,
                    [this] { ActAutoRunExecute(); });
  ActColor = Make("", "Выбрать цвет", "Color select helper", {}, 13, [this] { ActColorExecute(); });
  CreateBackActions();
}

void TScript::CreateMenus() {
  MenuFile = menuBar()->addMenu("File");
  MenuFile->menuAction()->setStatusTip("Файловые команды");
  MenuFile->addActions({ActNew, ActOpen, ActSave, ActSaveAs});
  MenuFile->addSeparator();
  MenuFile->addAction(ActExit);
  MenuDebug = menuBar()->addMenu("Debug");
  MenuDebug->menuAction()->setStatusTip("Команды отладки скрипта");
  MenuDebug->addActions({ActDbgStartStop, ActDbgStep, ActRunTo, ActAutoRun, ActDbgStop});
  AddBackMenuItems();
}

void TScript::CreateEditor() {
  ScriptEditor = new TCodeEditor(this);
  ScriptEditor->SetLines({"r"});
  ScriptEditor->setStatusTip("Script commands");
  Highlighter = new TScriptHighlighter(ScriptEditor);
  ScriptEditor->SetLineColors([this](int Line, QColor &FG, QColor &BG) {
    bool Special = false;
    TColor Text = 0, Back = 0;
    ScriptEditorSpecialLineColors(Line, CurStr, ToStr, Special, Text, Back);
    if (Special) {
      FG = ToQColor(Text);
      BG = ToQColor(Back);
    }
    return Special;
  });
  setCentralWidget(ScriptEditor);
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
    ToolBar->widgetForAction(Action)->setFixedSize(30, 30);
  };
  Button(ActNew);
  Button(ActOpen);
  Button(ActSave);
  ToolBar->addWidget(new TToolSeparator(10));
  Button(ActDbgStartStop);
  Button(ActDbgStep);
  Button(ActStepBack);
  Button(ActRunTo);
  Button(ActAutoRun);
  Button(ActDbgStop);
  RunSpeed = new QSlider(Qt::Horizontal);
  RunSpeed->setRange(0, 4);
  RunSpeed->setPageStep(1);
  RunSpeed->setTickPosition(QSlider::TicksBelow);
  RunSpeed->setFixedSize(100, 30);
  RunSpeed->setFocusPolicy(Qt::NoFocus);
  RunSpeed->setStatusTip("Auto-execute speed");
  connect(RunSpeed, &QSlider::valueChanged, this, [this] { RunSpeedChange(); });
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
    Panel->setTextFormat(Qt::PlainText);
    Panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel->setContentsMargins(3, 0, 3, 0);
  }
  StatusPanel[0]->setFixedWidth(100);
  StatusPanel[1]->setMinimumWidth(50);
  Bar->addWidget(StatusPanel[0]);
  Bar->addWidget(StatusPanel[1], 1);
}

void TScript::FormCreate(const QStringList &Args, const QString &IniPath) {
  Seed(uint32_t(QDateTime::currentMSecsSinceEpoch()));
  SaveDialog.Filter = OpenDialog.Filter;
  bool Loaded = true;
  QString FN = Args.value(1);
  if (!FN.isEmpty() && !LoadFile(FN)) {
    Loaded = false;
    ScriptFileName = FN;
  }
  UpdateFileName();
  StatusShort("Edit");
  CreatePropStorage(IniPath, Loaded);
}

void TScript::ActionListUpdate() {
  const TEnabledActions Enabled = EnabledActions();
  ActDbgStartStop->SetEnabledIf(!ScriptEditor->IsBlank());
  ActDbgStartStop->SetCheckedIf(DbgMode);
  ActDbgStartStop->SetCaptionIf(DbgMode ? "Stop" : "Start");
  ActAutoRun->SetEnabledIf(Enabled.Run);
  ActDbgStop->SetEnabledIf(Enabled.Pause);
  ActDbgStep->SetEnabledIf(Enabled.Step);
  ActRunTo->SetEnabledIf(Enabled.RunTo);
  ActSave->SetEnabledIf(ScriptEditor->Modified());
  ActSaveAs->SetEnabledIf(ActDbgStartStop->isEnabled());
  StatusShort(DbgMode ? "Debug" : "Edit");
  RunSpeedItem->setVisible(RunTimer->isActive());
  ActColor->SetEnabledIf(!DbgMode);
}

void TScript::StatusShort(const QString &S) {
  StatusPanel[0]->setText(S);
}

void TScript::StatusLong(const QString &S) {
  StatusPanel[1]->setText(S);
}

void TScript::AppPropHint(const QString &Hint) {
  StatusLong(Hint);
}

void TScript::FormShowHint() {
  StatusLong(AppProp->CurrentHint());
}

void TScript::ActColorExecute() {
  if (!ColorDlg->Execute()) return;
  ScriptEditor->InsertAtCaret(
      QString::fromStdString(ColorToText(FromQColor(ColorDlg->SelectedColor()))));
}

void TScript::RunTimerTick() {
  TickRepaints.Begin();
  RunTimerTimer();
  TickRepaints.End();
}

void TScript::closeEvent(QCloseEvent *Event) {
  bool CanClose = true;
  FormCloseQuery(CanClose);
  if (!CanClose) {
    Event->ignore();
    return;
  }
  PropStorage->Save();
  SaveEditorSettings();
  Event->accept();
}
