#include "liveout/output.h"

#include <algorithm>

TLiveOutput::TLiveOutput(TSource Source, std::function<TTime()> Now)
    : Source(std::move(Source)), Now(std::move(Now)) {}

namespace {

TPacer PacerOf(const TTarget &T) {
  return TPacer(std::chrono::milliseconds(T.PeriodMs));
}

bool Open(TUdpSender &Sender, const TTarget &T, std::string &Error) {
  std::string Host = DestinationHost(T);
  if (NeverResolves(Host)) {
    Error = "cannot resolve '" + Host + "': no such name";
    return false;
  }
  return Sender.Open(Host, DestinationPort(T), Error, T.Interface);
}

} // namespace

bool CheckTarget(std::string_view Url, TTarget &T, std::string &Error) {
  if (!ParseTarget(Url, T, Error)) return false;
  if (T.Interface.empty() || HasInterface(T.Interface)) return true;
  Error = "no network interface '" + T.Interface + "' on this machine";
  return false;
}

bool TLiveOutput::Start(const std::vector<TTarget> &Targets, std::string &Error, size_t *Failed) {
  Stop();
  std::vector<TStream> Opened;
  for (const TTarget &T : Targets) {
    TUdpSender Sender;
    if (!Open(Sender, T, Error)) {
      if (Failed) *Failed = Opened.size();
      return false;
    }
    Opened.push_back({T, std::move(Sender), PacerOf(T)});
  }
  Streams = std::move(Opened);
  return true;
}

void TLiveOutput::Stop() {
  for (TStream &S : Streams)
    Terminate(S);
  Streams.clear();
}

void TLiveOutput::End() {
  for (TStream &S : Streams)
    if (S.Pacer.Pending())
      S.Ending = true;
    else
      Terminate(S);
}

// Receivers ignore the data of a terminated packet, so it repeats the last frame only to be
// whole.
void TLiveOutput::Terminate(TStream &S) {
  if (S.Target.Protocol == TProtocol::E131 && S.Pacer.AnySent())
    for (int I = 0; I < 3; I++) {
      uint8_t &Seq = Sequence(S.Target);
      Seq = NextSequence(S.Target.Protocol, Seq);
      std::string Error;
      S.Sender.Send(E131Packet(Source, S.Target.Universe, Seq, S.Target.Channel, Last, true),
                    Error);
    }
  S.Pacer = PacerOf(S.Target);
  S.Ending = false;
}

void TLiveOutput::Push(const TFrame &Frame) {
  Last = Frame;
  TTime T = Now();
  for (size_t I = 0; I < Streams.size(); I++) {
    Streams[I].Ending = false;
    if (Streams[I].Pacer.Offer(T)) Send(I);
  }
}

void TLiveOutput::Poll() {
  TTime T = Now();
  for (size_t I = 0; I < Streams.size(); I++) {
    if (Streams[I].Pacer.Poll(T)) Send(I);
    if (Streams[I].Ending && !Streams[I].Pacer.Pending()) Terminate(Streams[I]);
  }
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

// A refusal comes back one send late and takes the place of the packet that reports it, so
// that packet goes again once; and one send that went out after a failure proves nothing,
// two in a row do.
void TLiveOutput::Send(size_t Index) {
  TStream &S = Streams[Index];
  uint8_t &Seq = Sequence(S.Target);
  Seq = NextSequence(S.Target.Protocol, Seq);
  TBytes Packet = FramePacket(S.Target, Source, Seq, Last);
  std::string Error, Again;
  bool Ok = S.Sender.Send(Packet, Error);
  // The period runs from the packet's own send, not from the moment the round began.
  S.Pacer.SentAt(Now());
  if (!Ok) {
    S.Sender.Send(Packet, Again);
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
