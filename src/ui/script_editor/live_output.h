// Live output in the editor: the frames that reach the LED row also go to a LED strip on the
// network, with a timer that lets held-back frames and keep-alive repeats out on time.
#pragma once

#include "liveout/output.h"

#include <QObject>
#include <QString>

class QLabel;
class QTimer;
class TAction;
class TIniPropStorage;
class TScript;

class TLiveFeed : public QObject {
  Q_OBJECT
public:
  explicit TLiveFeed(TSource Source, QObject *Parent = nullptr);

  // Resolves the target's host; false with Error when it cannot be reached at all.
  bool Start(const TTarget &Target, std::string &Error);
  void Stop();
  bool On() const { return Output.On(); }
  // The LED row has just taken Frame.
  void FramePushed(const TFrame &Frame);

signals:
  // Sends to the target fail (Error says why) or work again (Error empty).
  void SendStatus(const QString &Error);

private:
  void Arm();

  TLiveOutput Output;
  QTimer *Timer;
};

// What the live output dialog edits and the settings file keeps.
struct TLiveSettings {
  bool Enabled = false;
  QString Url = "e131://127.0.0.1/1";
  int PeriodMs = cDefaultPeriodMs;
};

// The Debug menu's "Live output..." item, the status panel that says where frames go, and
// the section [LiveOutput] of the settings file, written when the window goes if it was used.
class TLiveOutputControl : public QObject {
  Q_OBJECT
public:
  TLiveOutputControl(TScript &Window, const QString &IniPath);
  ~TLiveOutputControl() override;

  TLiveFeed *Feed() const { return LiveFeed; }
  const TLiveSettings &Settings() const { return Current; }
  // Switches output on or off as S says.
  void Apply(const TLiveSettings &S);

  TAction *ActLiveOutput;
  QLabel *Panel;

private:
  void ActLiveOutputExecute();
  void ShowStatus(const QString &Error);

  TScript &Window;
  TLiveFeed *LiveFeed;
  TIniPropStorage *Storage;
  TLiveSettings Current;
  TCid Cid;
  bool Used = false; // the section was read or the dialog accepted: it is written back
};
