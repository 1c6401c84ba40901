// Watches and breakpoint conditions: a value the watch window shows, compared
// between the states of the history, and the text they are written in.
//
//   watch:VALUE           stops where VALUE changes
//   watch:VALUE OP NUMBER stops where VALUE changes and the comparison then holds
//   break:LINE?VALUE OP NUMBER, break:LINE#COUNT, break:LINE?...#COUNT
//                         the breakpoint on LINE stops only when the comparison
//                         holds, and only the COUNT-th time a run reaches it
//
// VALUE: V0..VF, Pnn.Bright, Pnn.Fade, Pnn.Color (nn the pixel, two hex digits),
// LEDn (the colour LED n shows, n in 0..31), PB, PF, PC (the paint registers).
// OP: = != < <= > >=, only = and != for colours. NUMBER: hex, one or two digits
// for a byte, six (RRGGBB) for a colour. Blanks around the parts are allowed.
#pragma once

#include "debugger/history.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class TWatchKind : uint8_t {
  Var,
  Bright,
  Fade,
  Color,
  Led,
  PaintBright,
  PaintFade,
  PaintColor
};

// One value of the machine or the LED row; Index is the variable, pixel or LED.
struct TWatchValue {
  TWatchKind Kind = TWatchKind::Var;
  int Index = 0;
  friend bool operator==(const TWatchValue &, const TWatchValue &) = default;
};

bool IsColour(TWatchKind Kind);
// Where a value sits in the packed state; the layout is the debugger's (stepback.cpp).
struct TStateSpan {
  size_t At = 0;
  int Bytes = 0;
};
TStateSpan StateSpan(const TWatchValue &V);
int32_t ReadValue(const TWatchValue &V, const TDbgState &S);
// "V3", "P05.Fade", "LED5", "PC".
std::string ValueText(const TWatchValue &V);
// The value as the watch window writes it: two hex digits, or six for a colour.
std::string NumberText(const TWatchValue &V, int32_t N);

enum class TCompare : uint8_t { Any, Eq, Ne, Lt, Le, Gt, Ge };

// A value, and what it must be; Any holds whatever the value.
struct TCondition {
  TWatchValue Value;
  TCompare Op = TCompare::Any;
  int32_t Number = 0;
  bool Holds(const TDbgState &S) const;
  std::string Text() const;
};

// A watch (Line 0) or the rule of the breakpoint on Line.
struct TWatch {
  int Line = 0;
  // A watch's value; a rule's comparison, Any when it has none.
  TCondition Cond;
  // A rule stops on this hit of its line only; 0: on every hit.
  int Count = 0;
  bool On = true;
  // A rule's hits in this debug session.
  int Hits = 0;
  bool IsWatch() const { return Line == 0; }
  // Fires in the step from Before to After: the value changed and the comparison holds.
  bool Fires(const TDbgState &Before, const TDbgState &After) const;
  // "watch:V3=0A", "break:12?V3>10#5".
  std::string Text() const;
};

// Reads "watch:..." or "break:LINE?...", "break:LINE#N"; Error says what is wrong.
std::optional<TWatch> ParseWatch(std::string_view Text, std::string &Error);

// Where a watch fired or a breakpoint stopped: the record, the line then, and the watch.
struct TWatchHit {
  uint64_t Record = 0;
  int Line = 0;
  // The watch as written, and the name of its value (a rule's: that of its comparison).
  std::string Watch, Value;
};
TWatchHit MakeHit(const TWatch &W, uint64_t Record, int Line);

// The watches and rules of a debug session, with the counts of the rules' hits.
class TWatchList {
public:
  const std::vector<TWatch> &Items() const { return List; }
  void Add(const TWatch &W);
  void Replace(size_t I, const TWatch &W);
  void SetOn(size_t I, bool On);
  void Remove(size_t I);
  void Clear();
  // Changes with every change of the list: the marks it made are stale.
  uint64_t Version() const { return Changes; }

  // Some watch is switched on.
  bool Watching() const { return AnyOn; }
  // The first watch switched on that fires in the step from Before to After.
  const TWatch *Fired(const TDbgState &Before, const TDbgState &After) const;
  // Going back: the rules of Line let a run stop in state S; counts play no part.
  bool Allows(int Line, const TDbgState &S) const;
  // A run reached Line in state S: each rule whose comparison holds counts a hit. True when
  // every rule of the line lets the run stop there.
  bool Reach(int Line, const TDbgState &S);
  // The first rule of Line switched on: a stop there needs the state.
  const TWatch *Rule(int Line) const;
  // A new debug session counts hits from 0.
  void ResetHits();

private:
  void Changed();

  std::vector<TWatch> List;
  bool AnyOn = false;
  uint64_t Changes = 0;
};

// The records where a watch fired, oldest first, kept up to date as the history grows:
// only records not seen before are scanned, and all of them again when the list or the
// recording changes. Records ahead of the cursor may be recorded anew, so they are scanned
// again whenever the cursor stands behind the newest.
class TWatchMarks {
public:
  const std::vector<uint64_t> &Update(const TDbgHistory &H, const TWatchList &W);

private:
  std::vector<uint64_t> Marks;
  uint64_t Recording = ~uint64_t(0), Version = 0, Scanned = 0;
};
