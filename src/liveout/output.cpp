#include "liveout/output.h"

#include <algorithm>

TLiveOutput::TLiveOutput(TSource Source, std::function<TTime()> Now)
    : Source(std::move(Source)), Now(std::move(Now)) {}

bool TLiveOutput::Start(const std::vector<TTarget> &Targets, std::string &Error) {
  Stop();
  std::vector<TStream> Opened;
  for (const TTarget &T : Targets) {
    TUdpSender Sender;
    if (!Sender.Open(DestinationHost(T), DestinationPort(T), Error)) {
      Error = TargetUrl(T) + ": " + Error;
      return false;
    }
    Opened.push_back({T, std::move(Sender), TPacer(std::chrono::milliseconds(T.PeriodMs))});
  }
  Streams = std::move(Opened);
  return true;
}

void TLiveOutput::Stop() {
  for (TStream &S : Streams)
    if (S.Target.Protocol == TProtocol::E131 && S.Pacer.AnySent())
      for (int I = 0; I < 3; I++) {
        uint8_t &Seq = Sequence(S.Target);
        Seq = NextSequence(S.Target.Protocol, Seq);
        std::string Error;
        S.Sender.Send(E131Packet(Source, S.Target.Universe, Seq, S.Target.Channel, Last, true),
                      Error);
      }
  Streams.clear();
}

void TLiveOutput::Push(const TFrame &Frame) {
  Last = Frame;
  TTime T = Now();
  for (size_t I = 0; I < Streams.size(); I++)
    if (Streams[I].Pacer.Offer(T)) Send(I);
}

void TLiveOutput::Poll() {
  TTime T = Now();
  for (size_t I = 0; I < Streams.size(); I++)
    if (Streams[I].Pacer.Poll(T)) Send(I);
}

TTime TLiveOutput::NextDue() const {
  TTime Due = TTime::max();
  for (const TStream &S : Streams)
    Due = std::min(Due, S.Pacer.NextDue());
  return Due;
}

bool TLiveOutput::Pending() const {
  return std::any_of(Streams.begin(), Streams.end(),
                     [](const TStream &S) { return S.Pacer.Pending(); });
}

// A refusal comes back one send late, so one send that went out after a failure proves
// nothing; two in a row do.
void TLiveOutput::Send(size_t Index) {
  TStream &S = Streams[Index];
  uint8_t &Seq = Sequence(S.Target);
  Seq = NextSequence(S.Target.Protocol, Seq);
  std::string Error;
  bool Ok = S.Sender.Send(FramePacket(S.Target, Source, Seq, Last), Error);
  if (!Ok) {
    S.Successes = 0;
    if (!S.Failing && OnStatus) OnStatus(Index, Error);
    S.Failing = true;
  } else if (S.Failing && ++S.Successes >= 2) {
    S.Failing = false;
    if (OnStatus) OnStatus(Index, "");
  }
}

uint8_t &TLiveOutput::Sequence(const TTarget &T) {
  return Sequences[{T.Protocol, DestinationHost(T), T.Universe}];
}
