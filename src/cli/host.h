// The debugger of the command line: it runs a script file's lines, which no editor shows, and
// hands on what the commands print.
#pragma once

#include "debugger/debugger.h"
#include "debugger/plain_source.h"
#include "engine/led.h"
#include "scriptfile/scriptfile.h"

#include <functional>
#include <string>

// Records no step-back history unless the debugger's RecordHistory is set.
class TCliHost : private IDbgObserver {
public:
  explicit TCliHost(TScriptLines Lines, int SpeedPosition = 2);
  TCliHost(const TCliHost &) = delete;
  TCliHost &operator=(const TCliHost &) = delete;

  TScriptDebugger &Debugger() { return Dbg; }
  const TScriptDebugger &Debugger() const { return Dbg; }
  TPlainSource &Source() { return Lines; }

  // Every Wait and SelectStr, before it acts.
  std::function<void(const char *Name, int32_t N)> OnCall;
  // Every push of the pixels to the LED row.
  std::function<void(const TFrame &Frame)> OnFrame;

private:
  void FrameWait(int32_t WT) override;
  void CaretMoved(int32_t Row, bool Restored) override;
  void FrameShown(const TFrame &Frame, bool Restored) override;

  TPlainSource Lines;
  TScriptDebugger Dbg;
};

// Reads a script file; on failure Error holds "cannot read 'PATH': reason".
bool LoadScript(const std::string &Path, TScriptLines &Lines, std::string &Error);
