#include "ui/script_editor/live_output.h"

#include "ui/script_editor/live_output_dialog.h"
#include "ui/script_editor/script.h"
#include "ui/widgets/action_list.h"
#include "ui/widgets/ini_prop_storage.h"

#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>

TLiveFeed::TLiveFeed(TSource Source, QObject *Parent)
    : QObject(Parent), Output(std::move(Source)), Timer(new QTimer(this)) {
  Timer->setSingleShot(true);
  Timer->setTimerType(Qt::PreciseTimer);
  connect(Timer, &QTimer::timeout, this, [this] {
    Output.Poll();
    Arm();
  });
  Output.OnStatus = [this](size_t, const std::string &Error) {
    emit SendStatus(QString::fromStdString(Error));
  };
}

bool TLiveFeed::Start(const TTarget &Target, std::string &Error) {
  Timer->stop();
  return Output.Start({Target}, Error);
}

void TLiveFeed::Stop() {
  Output.Stop();
  Timer->stop();
}

void TLiveFeed::FramePushed(const TFrame &Frame) {
  if (!Output.On()) return;
  Output.Push(Frame);
  Arm();
}

// One single-shot timer, set for the earliest moment the output has something to send.
void TLiveFeed::Arm() {
  TTime Due = Output.NextDue();
  if (Due == TTime::max()) return Timer->stop();
  auto Ms = std::chrono::ceil<std::chrono::milliseconds>(Due - TClock::now()).count();
  Ms = std::max<decltype(Ms)>(Ms, 0);
  if (Timer->isActive() && Timer->remainingTime() <= Ms) return;
  Timer->start(int(Ms));
}

TLiveOutputControl::TLiveOutputControl(TScript &Window, const QString &IniPath)
    : QObject(&Window), Window(Window), Storage(new TIniPropStorage(nullptr, "LiveOutput")),
      Cid(InstallationCid("zscript-studio")) {
  Storage->setParent(this);
  Storage->SetFileName(IniPath);
  Storage->AddInt(
      "Enabled", [this] { return int(Current.Enabled); },
      [this](int V) {
        Used = true;
        Current.Enabled = V != 0;
      });
  Storage->AddText(
      "Target", [this] { return Current.Url; },
      [this](const QString &V) {
        Used = true;
        Current.Url = V;
      });
  Storage->AddInt(
      "PeriodMs", [this] { return Current.PeriodMs; },
      [this](int V) {
        Used = true;
        Current.PeriodMs = std::clamp(V, 0, 1000);
      });
  Storage->AddText(
      "Cid", [this] { return QString::fromStdString(CidText(Cid)); },
      [this](const QString &V) {
        Used = true;
        ParseCid(V.toStdString(), Cid);
      });
  // An unreadable file is reported by the main window's own settings.
  Storage->Restore(nullptr);

  LiveFeed = new TLiveFeed({"zscript-studio", Cid}, this);
  connect(LiveFeed, &TLiveFeed::SendStatus, this, &TLiveOutputControl::ShowStatus);
  ActLiveOutput =
      new TAction(Window.ActionList, "Debug", "Live output...",
                  "Send the frames of the LED row to a LED strip on the network", {}, -1);
  ActLiveOutput->SetHandler([this] { ActLiveOutputExecute(); });
  Window.MenuDebug->addSeparator();
  Window.MenuDebug->addAction(ActLiveOutput);
  Panel = new QLabel;
  Panel->setTextFormat(Qt::PlainText);
  Panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel->setContentsMargins(3, 0, 3, 0);
  Panel->setVisible(false);
  Window.statusBar()->addWidget(Panel);
  bool WasUsed = Used;
  Apply(TLiveSettings(Current));
  Used = WasUsed;
}

TLiveOutputControl::~TLiveOutputControl() {
  if (Used) Storage->Save();
}

void TLiveOutputControl::Apply(const TLiveSettings &S) {
  Current = S;
  Used = true;
  LiveFeed->Stop();
  Panel->setVisible(S.Enabled);
  if (!S.Enabled) return;
  TTarget T;
  T.PeriodMs = S.PeriodMs;
  std::string Error;
  if (!ParseTarget(S.Url.toStdString(), T, Error) || !LiveFeed->Start(T, Error))
    return ShowStatus(QString::fromStdString(Error));
  ShowStatus("");
}

void TLiveOutputControl::ShowStatus(const QString &Error) {
  QString Text = "Live output to " + Current.Url;
  Panel->setText(Error.isEmpty() ? Text : Text + ": " + Error);
}

void TLiveOutputControl::ActLiveOutputExecute() {
  TLiveOutputDialog Dialog(Current, &Window);
  if (Dialog.exec() == QDialog::Accepted) Apply(Dialog.Settings());
}
