// Live output: every frame that reaches the LED row goes to each target, paced per target.
#pragma once

#include "liveout/pacer.h"
#include "liveout/packets.h"
#include "liveout/udp.h"

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

// The one check of a URL that the dialog and the command line make: ParseTarget, and then
// that a multicast interface it names is on this machine. No name is looked up.
bool CheckTarget(std::string_view Url, TTarget &Target, std::string &Error);

class TLiveOutput {
public:
  explicit TLiveOutput(TSource Source, std::function<TTime()> Now = TClock::now);
  ~TLiveOutput() { Stop(); }
  TLiveOutput(const TLiveOutput &) = delete;
  TLiveOutput &operator=(const TLiveOutput &) = delete;

  // Resolves and opens every target; on failure none is kept, Error says why and Failed, when
  // given, gets the index of the target.
  bool Start(const std::vector<TTarget> &Targets, std::string &Error, size_t *Failed = nullptr);
  // Ends the streams at once and closes the targets.
  void Stop();
  // Ends every stream but keeps the targets open: a frame still held back by the period goes
  // first, at its time; then E1.31 sends three packets marked terminated, as the protocol
  // asks, so that receivers drop the source and take the next stream's sequence numbers from
  // the start; every protocol then sends nothing until the next Push.
  void End();
  bool On() const { return !Streams.empty(); }

  // A frame reached the LED row.
  void Push(const TFrame &Frame);
  // Sends what has become due: frames held back by the period, keep-alive repeats.
  void Poll();
  // The earliest moment Poll has something to send; TTime::max() when nothing will be.
  TTime NextDue() const;
  // Whether some target still holds a frame back.
  bool Pending() const;

  // A target's sends started failing (Error says why) or work again (Error empty).
  std::function<void(size_t Target, const std::string &Error)> OnStatus;

private:
  struct TStream {
    TTarget Target;
    TUdpSender Sender;
    TPacer Pacer;
    bool Failing = false;
    int Successes = 0;   // sends in a row that went out since the last failure
    bool Ending = false; // the stream ends once the frame held back is out
  };

  void Send(size_t Index);
  void Terminate(TStream &S);
  uint8_t &Sequence(const TTarget &T);

  TSource Source;
  std::function<TTime()> Now;
  std::vector<TStream> Streams;
  // One count a universe a receiver sees, shared by targets that differ only in the channel.
  std::map<std::tuple<TProtocol, std::string, int>, uint8_t> Sequences;
  TFrame Last = {};
};
