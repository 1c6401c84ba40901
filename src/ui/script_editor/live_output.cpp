#include "ui/script_editor/live_output.h"

#include "ui/script_editor/debug_session.h"
#include "ui/script_editor/live_output_dialog.h"
#include "ui/widgets/action_list.h"
#include "ui/widgets/ini_prop_storage.h"

#include <QLabel>
#include <QMenu>
#include <QStatusBar>

TLiveOutputControl::TLiveOutputControl(TActionList *Actions, QMenu *Debug, QStatusBar *Bar,
                                       TDebugSession &Session, TSettingsFile &Settings,
                                       QWidget *Window)
    : QObject(Actions), Window(Window), Storage(new TIniPropStorage(this, Settings, "LiveOutput")),
      Cid(InstallationCid("zscript-studio")) {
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
  Storage->AddText(
      "PeriodMs", [this] { return QString::number(Current.PeriodMs); },
      [this](const QString &V) {
        Used = true;
        Current.PeriodMs = PeriodFromSetting(V.toStdString());
      });
  Storage->AddText(
      "Cid", [this] { return QString::fromStdString(CidText(Cid)); },
      [this](const QString &V) {
        Used = true;
        ParseCid(V.toStdString(), Cid);
      });
  Storage->AddText(
      "WhenRunEnds", [this] { return QString(RunEndName(Current.AtEnd)); },
      [this](const QString &V) {
        Used = true;
        Current.AtEnd = RunEndFromName(V.toStdString());
      });
  // An unreadable file is reported by the main window's own settings.
  Storage->Restore(nullptr);

  LiveFeed = Session.MakeFeed({"zscript-studio", Cid});
  connect(LiveFeed, &TLiveFeed::SendStatus, this, &TLiveOutputControl::ShowStatus);
  ActLiveOutput = MakeAction(Actions, "Debug", "&Live output...",
                             "Send the frames of the LED row to a LED strip on the network", {}, -1,
                             [this] { ActLiveOutputExecute(); });
  Debug->addSeparator();
  Debug->addAction(ActLiveOutput);
  Panel = new QLabel;
  Panel->setTextFormat(Qt::PlainText);
  Panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel->setContentsMargins(3, 0, 3, 0);
  Panel->setVisible(false);
  Bar->addWidget(Panel);
  bool WasUsed = Used;
  Apply(TLiveSettings(Current));
  Used = WasUsed;
}

void TLiveOutputControl::Store() {
  if (Used) Storage->Store();
}

// Accepting the settings as they are changes nothing on the wire, and a failure stays shown;
// other settings end the old stream and start the new one.
void TLiveOutputControl::Apply(const TLiveSettings &S) {
  bool Same = S.Enabled == Current.Enabled && S.Url == Current.Url &&
              S.PeriodMs == Current.PeriodMs && LiveFeed->On() == S.Enabled;
  Current = S;
  Used = true;
  LiveFeed->SetRunEnd(S.AtEnd);
  if (Same) return;
  Panel->setVisible(S.Enabled);
  std::optional<TTarget> Target;
  std::string Error;
  if (S.Enabled) {
    TTarget T;
    T.PeriodMs = S.PeriodMs;
    if (ParseTarget(S.Url.toStdString(), T, Error)) Target = T;
  }
  std::string Failed;
  if (!LiveFeed->Switch(Target, Failed)) Error = Failed;
  ShowStatus(QString::fromStdString(Error));
}

// The panel says only whether frames go out, leaving panel 1 its room at the designed width;
// the target and the error are its hint, and the dialog shows the error whole.
void TLiveOutputControl::ShowStatus(const QString &Error) {
  Problem = Error;
  QString Text = "Live output to " + Current.Url;
  Panel->setText(Error.isEmpty() ? "Live" : "Live: error");
  Panel->setStatusTip(Error.isEmpty() ? Text : Text + ": " + Error);
}

void TLiveOutputControl::ActLiveOutputExecute() {
  TLiveOutputDialog Dialog(Current, Problem, Window);
  if (Dialog.exec() == QDialog::Accepted) Apply(Dialog.Settings());
}
