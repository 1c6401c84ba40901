// The debug session of the main window: the debugger with its machine, reading the script from
// the editor and observed by the session, which shows what it is told on the editor, the run
// timer, the watch window and the live feed.
#pragma once

#include "debugger/debugger.h"
#include "liveout/output.h"
#include "ui/widgets/frame_pace.h"
#include "ui/widgets/tick_timer.h"

#include <QObject>
#include <QPointer>

class TCodeEditor;
class TDbgForm;
class TLiveFeed;

class TDebugSession : public QObject, private IDbgSource, private IDbgObserver {
  Q_OBJECT
public:
  // The editor shows the run's line colours for as long as the session lasts. SpeedPosition:
  // the speed slider's position when the session starts.
  TDebugSession(TCodeEditor *Editor, int SpeedPosition);
  ~TDebugSession() override;

  TScriptDebugger &Debugger() { return Dbg; }
  const TScriptDebugger &Debugger() const { return Dbg; }
  TScriptMachine &Machine() { return Dbg.Machine(); }
  const TScriptMachine &Machine() const { return Dbg.Machine(); }
  bool Running() const;

  // Makes the watch window a view of the run until it is destroyed.
  void AttachView(TDbgForm *Form);
  // The feed that every frame pushed to the LED row also goes to.
  TLiveFeed *MakeFeed(TSource Source);
  // The run timer's tick: the debugger's tick. It paints the views at once; while the timer
  // runs, the windows reach the screen at most once per display frame.
  void RunTimerTick();

  TTickTimer *RunTimer;

private:
  int LineCount() const override;
  std::string LineText(int Index) const override;
  bool IsBreakpoint(int Line) const override;
  int CaretRow() const override;

  void CaretMoved(int32_t Row, bool Restored) override;
  void FrameShown(const TFrame &Frame, bool Restored) override;
  void ViewsChanged(bool Shown) override;
  void ReadOnlyChanged(bool ReadOnly) override;
  void LineColorsChanged() override;
  void TimerWanted(bool On, int IntervalMs) override;

  // Inside a tick the editor is read-only and its text unchanged, so only the lines whose
  // colours changed differ from a full repaint; the caret marks its own area when it moves.
  void RepaintEditor();

  TCodeEditor *Editor;
  QPointer<TDbgForm> View;
  TLiveFeed *Feed = nullptr;
  // A tick is running: its repaints paint the widgets and leave the trip to the screen to the
  // window's next paint cycle, which the pace holds to the display's frames during a run.
  bool InTick = false;
  TFramePace Pace;
  TScriptDebugger Dbg;
};
