#include "ui/script_editor/timeline.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>

#include "debugger/debugger.h"
#include "ui/widgets/action_list.h"
#include "ui/widgets/code_editor.h"
#include "ui/widgets/ini_file.h"
#include "ui/widgets/screen_room.h"
#include "ui/widgets/settings_file.h"

namespace {

const std::string cSection = "Timeline";
const char *const cKeys[] = {"Left", "Top", "Width", "Height"};
// As fast as the eye follows a step or a travel. During a run each repaint of a
// second window costs a round trip to the window system, so the strip moves on
// a few times a second only.
constexpr int cPollMs = 30, cRunPollMs = 300;

} // namespace

TTimeline::TTimeline(TActionList *Actions, TScriptDebugger &Debugger, const TCodeEditor *Editor,
                     const TSettingsFile &Settings, QWidget *Owner)
    : QObject(Owner), Debugger(Debugger), Editor(Editor) {
  Window = new TTimelineWindow(*this, Owner);
  Window->setWindowFlag(Qt::Window);
  Restore(Settings);
  ActTimeline =
      new TAction(Actions, "View", "&Timeline",
                  "Show the run as a picture of its frames, to travel to any of them", {}, -1);
  ActTimeline->setCheckable(true);
  ActTimeline->SetHandler([this] {
    // Shown under the active window, it comes to the front; else the click toggles it, as the
    // idle update has set the check from the window already.
    const QWidget *Active = QApplication::activeWindow();
    if (Window->isVisible() && Active && Active != Window &&
        Active->frameGeometry().intersects(Window->frameGeometry()))
      return BringToFront(Window);
    Window->setVisible(!Window->isVisible());
  });
  connect(Actions, &TActionList::Update, this,
          [this] { ActTimeline->SetCheckedIf(Window->isVisible()); });
  Polling.setInterval(cPollMs);
  connect(&Polling, &QTimer::timeout, this, &TTimeline::Poll);
  Window->installEventFilter(this);
  TTimelineView *View = Window->View;
  connect(View, &TTimelineView::FrameChosen, this,
          [this](quint64 F) { this->Debugger.Travel(this->Debugger.History.RecordOfFrame(F)); });
  connect(View, &TTimelineView::StepChosen, this, &TTimeline::TravelBy);
  connect(View, &TTimelineView::MarkChosen, this,
          [this](bool Next) { this->Debugger.TravelToMark(Next); });
  connect(View, &TTimelineView::EndChosen, this, [this](bool Newest) {
    TScriptDebugger &D = this->Debugger;
    D.Travel(Newest ? D.History.Newest() : D.History.Oldest());
  });
}

void TTimeline::AddMenuItem(QMenu *View) {
  View->addSeparator();
  View->addAction(ActTimeline);
}

void TTimeline::TravelBy(int Delta) {
  const uint64_t At = Debugger.History.At();
  if (Delta < 0 && At == 0) return;
  Debugger.Travel(At + uint64_t(int64_t(Delta)));
}

bool TTimeline::eventFilter(QObject *Watched, QEvent *E) {
  if (Watched == Window && E->type() == QEvent::Show) {
    // First under the main window, where it hides neither it nor the watch window beside it.
    if (!Placed) PlaceBeside(Window, Window->parentWidget(), TSide::Below);
    Placed = true;
    KeepOnScreen(Window);
    Polling.start();
  }
  if (Watched == Window && E->type() == QEvent::Hide) Polling.stop();
  return QObject::eventFilter(Watched, E);
}

void TTimeline::Poll() {
  if (Debugger.TimerEnabled() && ++Skipped < cRunPollMs / cPollMs) return;
  Skipped = 0;
  const TDbgHistory &H = Debugger.History;
  const uint64_t Now[5] = {H.Recording(), H.FrameCount(), H.FirstFrame(), H.At(),
                           Debugger.Watches.Version()};
  if (std::equal(std::begin(Now), std::end(Now), std::begin(Seen))) return;
  const bool Anew = Now[0] != Seen[0] || Now[1] < Seen[1];
  std::copy(std::begin(Now), std::end(Now), std::begin(Seen));
  MarkFrames.clear();
  for (uint64_t N : Debugger.WatchMarks())
    MarkFrames.push_back(H.FramesUpTo(N));
  if (Anew) return Window->Reset();
  Window->Refresh();
}

uint64_t TTimeline::FrameCount() const {
  return Debugger.History.FrameCount();
}

uint64_t TTimeline::FirstFrame() const {
  return Debugger.History.FirstFrame();
}

TFrame TTimeline::Frame(uint64_t I) const {
  return Debugger.History.FrameAt(I);
}

int TTimeline::Line(uint64_t I) const {
  return Debugger.History.LineOf(Debugger.History.RecordOfFrame(I));
}

bool TTimeline::IsBreakpoint(int L) const {
  return Editor->IsBreakpoint(L);
}

uint64_t TTimeline::MarkerFrames() const {
  return Debugger.History.FramesUpTo(Debugger.History.At());
}

// A stored place is brought into view when the window shows, as the other windows' are.
void TTimeline::Restore(const TSettingsFile &Settings) {
  if (!Settings.Readable()) return;
  int V[4];
  for (int I = 0; I < 4; I++) {
    const auto Value = Settings.Ini().Read(cSection, cKeys[I]);
    if (!Value) return;
    V[I] = IniToInt(*Value);
  }
  Window->move(V[0], V[1]);
  Window->resize(std::max(V[2], 160), std::max(V[3], 80));
  KeepOnScreen(Window);
  Placed = true;
}

void TTimeline::Store(TSettingsFile &Settings) const {
  if (!Placed) return;
  TIniFile &Ini = Settings.Ini();
  const QRect R(Window->pos(), Window->size());
  const int V[4] = {R.left(), R.top(), R.width(), R.height()};
  for (int I = 0; I < 4; I++)
    Ini.Write(cSection, cKeys[I], std::to_string(V[I]));
}
