// The strip over a debugging session: it shows what the LED row shows whenever output is on
// and the row is shown, the same way for every protocol.
//
//   event                                   on the wire
//   output switched on                      the current row at once, if the row is shown
//   a frame reaches the row                 that frame (at most one a period, the newest)
//   a step back or a run back               the restored row, paced alike
//   the same settings accepted again        nothing
//   other settings accepted                 the old stream ends; the new one starts with the
//                                           current row if the row is shown
//   output switched off                     the stream ends
//   the row shows (debug mode begins)       the current row at once
//   the row closes (debug mode ends)        release: the stream ends; keep: the last frame
//                                           stays; black: a black frame, which stays
//   the choice changes while a frame stays  as other settings: the stream ends; the new
//                                           choice applies when the next run ends
//   a quiet second while a stream runs      its last frame again, so receivers keep it
//   the cycle is destroyed                  the stream ends
//
// A stream ends with three E1.31 packets marked terminated; Art-Net and DDP just stop.
#pragma once

#include "liveout/output.h"

#include <optional>
#include <string_view>

// What the strip does when the run ends.
enum class TRunEnd { Release, Keep, Black };
// The word a settings file keeps for E, and back; anything else reads as Release.
const char *RunEndName(TRunEnd E);
TRunEnd RunEndFromName(std::string_view Name);

class TFeedCycle {
public:
  explicit TFeedCycle(TSource Source, std::function<TTime()> Now = TClock::now);

  // Output on towards Target, or off without one. False with Error when the target cannot be
  // opened: nothing is sent then, and the same target given again tries again.
  bool Switch(const std::optional<TTarget> &Target, std::string &Error);
  void SetRunEnd(TRunEnd End);
  // The LED row is shown (debug mode) or closed; repeats of the same state change nothing.
  void RowShown(bool Shown);
  // The LED row took these colours: a frame, or the row a step back restored.
  void RowChanged(const TFrame &Row);

  // Sends what has become due; NextDue says when, TTime::max() for never.
  void Poll() { Output.Poll(); }
  TTime NextDue() const { return Output.NextDue(); }
  bool On() const { return Output.On(); }

  // Sends started failing (Error says why) or work again (Error empty).
  std::function<void(const std::string &Error)> OnStatus;

private:
  void RunEnded();

  TLiveOutput Output;
  std::optional<TTarget> Target;
  TRunEnd AtEnd = TRunEnd::Release;
  bool Shown = false;
  bool Held = false; // the row closed and the strip keeps a frame
  TFrame Row = {};
};
