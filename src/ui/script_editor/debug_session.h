// The debug session of the main window: the debugger with its machine, the Qt services it
// runs on (the run timer, repaint batching, the editor, the speed slider, the watch window),
// and the live feed that frames also go to.
#pragma once

#include "debugger/debugger.h"
#include "liveout/output.h"
#include "ui/script_editor/dbg_services.h"
#include "ui/widgets/frame_pace.h"
#include "ui/widgets/tick_timer.h"

#include <QObject>
#include <memory>

class QSlider;
class TCodeEditor;
class TDbgForm;
class TLiveFeed;

class TDebugSession : public QObject {
  Q_OBJECT
public:
  // The editor shows the run's line colours for as long as the session lasts.
  TDebugSession(TCodeEditor *Editor, QSlider *Speed);
  ~TDebugSession() override;

  TScriptDebugger &Debugger() { return Dbg; }
  const TScriptDebugger &Debugger() const { return Dbg; }
  TScriptMachine &Machine() { return Dbg.Machine(); }
  const TScriptMachine &Machine() const { return Dbg.Machine(); }
  bool Running() const;

  // Makes the watch window the debugger's view until it is destroyed.
  void AttachView(TDbgForm *Form);
  // The feed that every frame pushed to the LED row also goes to.
  TLiveFeed *MakeFeed(TSource Source);
  // The run timer's tick: the debugger's tick, whose repaints reach the screen at most once
  // per display frame.
  void RunTimerTick();

  TTickTimer *RunTimer;

private:
  TScriptDebugger Dbg;
  TCodeEditor *Editor;
  TFramePace Pace;
  TRepaintBatch TickRepaints;
  TEditorService EditorService;
  TTimerService TimerService;
  TSpeedService SpeedService;
  std::unique_ptr<TViewService> ViewService;
  TLiveFeed *Feed = nullptr;
};
