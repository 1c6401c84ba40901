/*
 * Turns the row's state, its frames and the chosen target into calls on a TLiveOutput that holds
 * at most one stream. Row is recorded even while output is off or the row is closed, so that
 * switching on or showing the row can push the current colours at once.
 */
#include "liveout/cycle.h"

namespace {

const char *const cRunEndNames[] = {"release", "keep", "black"};

} // namespace

const char *RunEndName(TRunEnd E) {
  return cRunEndNames[int(E)];
}

TRunEnd RunEndFromName(std::string_view Name) {
  for (int I = 0; I < 3; I++)
    if (Name == cRunEndNames[I]) return TRunEnd(I);
  return TRunEnd::Release;
}

TFeedCycle::TFeedCycle(TSource Source, std::function<TTime()> Now)
    : Output(std::move(Source), std::move(Now)) {
  Output.OnStatus = [this](size_t, const std::string &Error) {
    if (OnStatus) OnStatus(Error);
  };
}

bool TFeedCycle::Switch(const std::optional<TTarget> &To, std::string &Error) {
  // A repeated target counts as done only while output is on: a failed Start leaves Target set but
  // On() false, so giving it again tries again.
  if (To == Target && (!To || Output.On())) return true;
  Output.Stop();
  Held = false;
  Target = To;
  if (!To) return true;
  if (!Output.Start({*To}, Error)) return false;
  if (Shown) Output.Push(Row);
  return true;
}

void TFeedCycle::SetRunEnd(TRunEnd End) {
  if (End == AtEnd) return;
  AtEnd = End;
  // Changed settings: the stream that kept the last frame ends; nothing new starts while
  // the row is closed.
  if (Held) Output.End();
  Held = false;
}

void TFeedCycle::RowShown(bool S) {
  if (S == Shown) return;
  Shown = S;
  Held = false;
  if (!Output.On()) return;
  if (S)
    Output.Push(Row);
  else
    RunEnded();
}

void TFeedCycle::RowChanged(const TFrame &F) {
  Row = F;
  if (Shown && Output.On()) Output.Push(F);
}

void TFeedCycle::RunEnded() {
  Held = AtEnd != TRunEnd::Release;
  if (AtEnd == TRunEnd::Release) Output.End();
  if (AtEnd == TRunEnd::Black) Output.Push(TFrame{});
}
