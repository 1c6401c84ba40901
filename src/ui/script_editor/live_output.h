// Live output in the editor: its menu item, status panel and settings.
#pragma once

#include "ui/script_editor/live_feed.h"
#include "ui/script_editor/live_settings.h"

#include <QObject>
#include <QString>

class QLabel;
class QMenu;
class QStatusBar;
class QWidget;
class TAction;
class TActionList;
class TDebugSession;
class TIniPropStorage;
class TSettingsFile;

// The Debug menu's "Live output..." item, the status panel that says where frames go, and
// the section [LiveOutput] of the settings file, written with it if it was used. The frames go
// out through the session's feed.
class TLiveOutputControl : public QObject {
  Q_OBJECT
public:
  // The dialog belongs to Window.
  TLiveOutputControl(TActionList *Actions, QMenu *Debug, QStatusBar *Bar, TDebugSession &Session,
                     TSettingsFile &Settings, QWidget *Window);
  void Store();

  TLiveFeed *Feed() const { return LiveFeed; }
  const TLiveSettings &Settings() const { return Current; }
  // Switches output on or off as S says.
  void Apply(const TLiveSettings &S);

  TAction *ActLiveOutput;
  QLabel *Panel;

private:
  void ActLiveOutputExecute();
  void ShowStatus(const QString &Error);

  QWidget *Window;
  TLiveFeed *LiveFeed;
  TIniPropStorage *Storage;
  TLiveSettings Current;
  QString Problem; // what failed, in full; empty while frames go out
  TCid Cid;
  bool Used = false; // the section was read or the dialog accepted: it is written back
};
