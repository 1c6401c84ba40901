// The debug adapter: launches a script in a debugger of its own and drives it by the requests
// of an editor; steps back exactly, from the debugger's history; tells the editor where the
// run stands and what the LED row shows.
#pragma once

#include "cli/dap_debuggee.h"
#include "cli/jsonrpc.h"
#include "liveout/pacer.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TDapAdapter {
public:
  using TSend = std::function<void(const TJson &)>;
  explicit TDapAdapter(TSend Send);
  ~TDapAdapter();

  void Receive(const std::string &Body);
  void BadHeader();

  // When Poll next has something to do: a tick, a frame to tell, live output; max when nothing.
  TTime NextDue() const;
  void Poll();
  // The editor disconnected.
  bool Done() const { return Disconnected; }

private:
  struct TSession;

  void Dispatch(const TJson &Request);
  // The body of a request's answer; throws when the request cannot be done.
  TJson Answer(const std::string &Command, const TJson &Args);
  void Reply(const TJson &Request, bool Success, const std::string &Message, TJson Body);
  void Event(const std::string &Name, TJson Body = TJson::object());
  // An event told once the answer is out.
  void Later(const std::string &Name, TJson Body);

  void Launch(const TJson &Args);
  TJson Source() const;
  TJson SetBreakpoints(const TJson &Args);
  // The watch text of a value in the variables, empty for one that is not watched.
  std::string WatchValue(int Reference, const std::string &Name) const;
  TJson DataBreakpointInfo(int Reference, const std::string &Name) const;
  TJson SetDataBreakpoints(const TJson &Args);
  TJson StackTrace() const;
  void StartRun(bool Back);
  // Tells the editor where a request or a run left the script: How is "start" (configured),
  // "run" (the timer stopped), or the reason of the stop.
  void Settled(const std::string &How);
  void Stopped(const std::string &Reason, const std::string &Description);
  void Frame(const TFrame &F);
  void SendFrame();

  TJson Variables(int Reference) const;
  TJson SetVariable(int Reference, const std::string &Name, const std::string &Value);

  TSend Send;
  int Seq = 1;
  bool Disconnected = false;
  std::vector<TJson> After;
  std::string Settle;
  std::unique_ptr<TSession> S;
};
