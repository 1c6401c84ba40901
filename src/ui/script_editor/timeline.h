// View > Timeline: the debug session's recording as a strip chart in a window of
// its own, to travel along; its place and size are kept in the section
// [Timeline] of the settings file.
#pragma once

#include <QObject>
#include <QTimer>

#include "ui/dbgview/timeline_window.h"

class QMenu;
class TAction;
class TActionList;
class TCodeEditor;
class TSettingsFile;
class TScriptDebugger;

class TTimeline : public QObject, private ITimelineFrames {
  Q_OBJECT
public:
  // The window belongs to Owner, so that it goes with it.
  TTimeline(TActionList *Actions, TScriptDebugger &Debugger, const TCodeEditor *Editor,
            const TSettingsFile &Settings, QWidget *Owner);

  void AddMenuItem(QMenu *View);
  // Written once the window has been placed or shown.
  void Store(TSettingsFile &Settings) const;

  TAction *ActTimeline;
  TTimelineWindow *Window;

protected:
  // Polls only while the window is shown, so a closed timeline costs the program nothing.
  bool eventFilter(QObject *Watched, QEvent *E) override;

private:
  uint64_t FrameCount() const override;
  uint64_t FirstFrame() const override;
  TFrame Frame(uint64_t I) const override;
  int Line(uint64_t I) const override;
  bool IsBreakpoint(int L) const override;
  uint64_t MarkerFrames() const override;
  const std::vector<uint64_t> &WatchMarks() const override { return MarkFrames; }

  // Looks for news of the history while the window is shown: the run is not slowed
  // by a call per frame, and the strip follows at a steady rate.
  void Poll();
  void TravelBy(int Delta);
  void Restore(const TSettingsFile &Settings);

  TScriptDebugger &Debugger;
  const TCodeEditor *Editor;
  QTimer Polling;
  uint64_t Seen[5] = {};
  // Where a watch fired, as frames pushed up to there.
  std::vector<uint64_t> MarkFrames;
  int Skipped = 0;
  // The window was placed from the settings or shown: its place is worth keeping.
  bool Placed = false;
};
