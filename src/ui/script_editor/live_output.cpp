#include "ui/script_editor/live_output.h"

#include "ui/script_editor/debug_session.h"
#include "ui/script_editor/live_output_dialog.h"
#include "ui/widgets/action_list.h"
#include "ui/widgets/ini_prop_storage.h"

#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>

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

  LiveFeed = Session.MakeFeed({"zscript-studio", Cid});
  connect(LiveFeed, &TLiveFeed::SendStatus, this, &TLiveOutputControl::ShowStatus);
  ActLiveOutput = MakeAction(Actions, "Debug", "Live output...",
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

// The panel says only whether frames go out, leaving panel 1 its room at the designed width;
// the target and the error are its hint.
void TLiveOutputControl::ShowStatus(const QString &Error) {
  QString Text = "Live output to " + Current.Url;
  Panel->setText(Error.isEmpty() ? "Live" : "Live: error");
  Panel->setStatusTip(Error.isEmpty() ? Text : Text + ": " + Error);
}

void TLiveOutputControl::ActLiveOutputExecute() {
  TLiveOutputDialog Dialog(Current, Window);
  if (Dialog.exec() == QDialog::Accepted) Apply(Dialog.Settings());
}
