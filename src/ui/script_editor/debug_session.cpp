#include "ui/script_editor/debug_session.h"

#include "ui/dbgview/dbg_form.h"
#include "ui/script_editor/live_feed.h"
#include "ui/widgets/code_editor.h"

#include "ui/widgets/tick_timer.h"

// Ticks due at whole intervals from the start: a run at 1 ms makes 1000 ticks a second.
static TTickTimer *MakeRunTimer(QObject *Parent) {
  auto *Timer = new TTickTimer(Parent);
  Timer->setInterval(1);
  return Timer;
}

static QColor ToQColor(TColor C) {
  return QColor(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF);
}

TDebugSession::TDebugSession(TCodeEditor *Editor, QSlider *Speed)
    : RunTimer(MakeRunTimer(this)), Editor(Editor), EditorService(Editor, TickRepaints),
      TimerService(RunTimer, Pace), SpeedService(Speed) {
  connect(RunTimer, &TTickTimer::timeout, this, &TDebugSession::RunTimerTick);
  Dbg.BindServices(&EditorService, &TimerService, &SpeedService);
  Editor->SetLineColors([this](int Line, QColor &FG, QColor &BG) {
    bool Special = false;
    TColor Text = 0, Back = 0;
    ScriptEditorSpecialLineColors(Line, Dbg.Machine().CurStr, Dbg.ToStr, Special, Text, Back);
    if (Special) {
      FG = ToQColor(Text);
      BG = ToQColor(Back);
    }
    return Special;
  });
}

TDebugSession::~TDebugSession() {
  Editor->SetLineColors({});
}

bool TDebugSession::Running() const {
  return RunTimer->isActive();
}

void TDebugSession::AttachView(TDbgForm *Form) {
  ViewService = std::make_unique<TViewService>(Form, TickRepaints);
  ViewService->SetFeed(Feed);
  Dbg.BindView(ViewService.get());
  connect(Form, &QObject::destroyed, this, [this] { Dbg.BindView(nullptr); });
}

TLiveFeed *TDebugSession::MakeFeed(TSource Source) {
  Feed = new TLiveFeed(std::move(Source), this);
  if (ViewService) ViewService->SetFeed(Feed);
  return Feed;
}

void TDebugSession::RunTimerTick() {
  TickRepaints.Begin();
  Dbg.RunTimerTimer();
  TickRepaints.End();
}
