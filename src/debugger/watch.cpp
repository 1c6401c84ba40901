/*
 * Reads watches and breakpoint rules from text, writes them back, and tests them against packed
 * debugger states. ParseWatch builds a TWatch; ReadValue then fetches its value through StateSpan,
 * and TCondition compares that with the number. A session's list answers steps with Fired and
 * breakpoint lines with Reach, which counts hits, or Allows, which does not. Each edit of the list
 * moves its version, by which TWatchMarks::Update knows that its cached records are stale.
 */
#include "debugger/watch.h"

#include "engine/machine.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {

const char *const cValues = "V0..VF, Pnn.Bright, Pnn.Fade, Pnn.Color, LED0..LED31, PB, PF or PC";
// Matched against upper-cased input, while cPixelNames is for output; both keep the order of Kinds
// in ParseValue.
const char *const cPixelFields[] = {"BRIGHT", "FADE", "COLOR"};
const char *const cPixelNames[] = {"Bright", "Fade", "Color"};
// Indexed by TCompare, so the order must follow the enum.
const char *const cOps[] = {"", "=", "!=", "<", "<=", ">", ">="};

std::string_view Trim(std::string_view S) {
  while (!S.empty() && S.front() == ' ')
    S.remove_prefix(1);
  while (!S.empty() && S.back() == ' ')
    S.remove_suffix(1);
  return S;
}

// Empty text fails, so callers need no separate test for a missing number.
bool AllOf(std::string_view S, int (*Is)(int)) {
  return !S.empty() && std::all_of(S.begin(), S.end(), [Is](char C) { return Is(C) != 0; });
}

// Callers check the digits first and pass at most six, so the value fits an int.
int Hex(std::string_view S) {
  int N = 0;
  std::from_chars(S.data(), S.data() + S.size(), N, 16);
  return N;
}

// A decimal in 1..999999999, or 0 when S is none.
int Count(std::string_view S) {
  // Nine digits keep the value inside a 32-bit int. A written zero also returns 0, so callers
  // refuse it like text that is no number.
  if (!AllOf(S, isdigit) || S.size() > 9) return 0;
  int N = 0;
  std::from_chars(S.data(), S.data() + S.size(), N);
  return N;
}

// Expects trimmed, upper-case text. Variables and pixels are numbered in hex, LEDs in decimal: VA
// is variable 10, P1F.FADE is pixel 31, LED10 is LED 10.
std::optional<TWatchValue> ParseValue(std::string_view S) {
  if (S == "PB") return TWatchValue{TWatchKind::PaintBright, 0};
  if (S == "PF") return TWatchValue{TWatchKind::PaintFade, 0};
  if (S == "PC") return TWatchValue{TWatchKind::PaintColor, 0};
  if (S.size() == 2 && S[0] == 'V' && isxdigit(S[1]))
    return TWatchValue{TWatchKind::Var, Hex(S.substr(1))};
  if (S.substr(0, 3) == "LED") {
    const std::string_view N = Trim(S.substr(3));
    // The length is tested before stoi, which throws on a number too large for int.
    if (AllOf(N, isdigit) && N.size() <= 2 && std::stoi(std::string(N)) < cTotalPix)
      return TWatchValue{TWatchKind::Led, std::stoi(std::string(N))};
    return std::nullopt;
  }
  if (S.size() > 4 && S[0] == 'P' && AllOf(S.substr(1, 2), isxdigit) && S[3] == '.' &&
      Hex(S.substr(1, 2)) < cTotalPix) {
    const TWatchKind Kinds[] = {TWatchKind::Bright, TWatchKind::Fade, TWatchKind::Color};
    for (int F = 0; F < 3; F++)
      if (S.substr(4) == cPixelFields[F]) return TWatchValue{Kinds[F], Hex(S.substr(1, 2))};
  }
  return std::nullopt;
}

// VALUE, then OP NUMBER, which only a watch (MayBeBare) may leave out; Op stays Any then.
bool ParseCondition(std::string_view S, bool MayBeBare, TCondition &C, std::string &Error) {
  const size_t OpAt = S.find_first_of("=!<>");
  const std::string_view Name = Trim(S.substr(0, OpAt));
  const auto V = ParseValue(Name);
  if (!V) {
    Error = "unknown value '" + std::string(Name) + "' (expected " + cValues + ")";
    return false;
  }
  C.Value = *V;
  if (OpAt == std::string_view::npos) {
    if (MayBeBare) return true;
    Error = "'" + std::string(Trim(S)) + "' compares with nothing (expected, e.g., V3>10)";
    return false;
  }
  S.remove_prefix(OpAt);
  C.Op = TCompare::Any;
  // For "<=10", Le matches first; "<" matches later but is shorter, so Le stays and "10" is left
  // as the number. A lone "!" matches nothing and leaves Any, the error below.
  for (int Op = int(TCompare::Ge); Op > int(TCompare::Any); Op--) {
    const std::string_view Sym = cOps[Op];
    if (S.substr(0, Sym.size()) != Sym) continue;
    // "<=" is tried before "<", and "!=" before "=".
    if (C.Op == TCompare::Any || Sym.size() > std::string_view(cOps[int(C.Op)]).size())
      C.Op = TCompare(Op);
  }
  if (C.Op == TCompare::Any) {
    Error = "unknown comparison in '" + std::string(Trim(S)) + "' (expected = != < <= > >=)";
    return false;
  }
  const std::string_view Number = Trim(S.substr(std::string_view(cOps[int(C.Op)]).size()));
  const bool Colour = IsColour(C.Value.Kind);
  if (Colour && C.Op != TCompare::Eq && C.Op != TCompare::Ne) {
    Error = "a colour is compared only with = or != (in '" + std::string(Trim(S)) + "')";
    return false;
  }
  const bool Fits = Colour ? Number.size() == 6 : Number.size() == 1 || Number.size() == 2;
  if (!AllOf(Number, isxdigit) || !Fits) {
    Error = "'" + std::string(Number) + "' is no " +
            (Colour ? "colour (expected six hex digits RRGGBB)" : "byte (expected hex 00..FF)");
    return false;
  }
  // The colour FF8000 is 0xFF8000 here and 0x0080FF after the swap below, the byte order ReadValue
  // yields.
  C.Number = Hex(Number);
  // Colours are written red first but held red in the low byte.
  if (Colour) C.Number = (C.Number >> 16 & 0xFF) | (C.Number & 0xFF00) | (C.Number & 0xFF) << 16;
  return true;
}

} // namespace

bool IsColour(TWatchKind Kind) {
  return Kind == TWatchKind::Color || Kind == TWatchKind::Led || Kind == TWatchKind::PaintColor;
}

// Bytes are joined little end first, as TPacker wrote them. The widest value has three, so the
// result is never negative and bytes compare as 0..255.
int32_t ReadValue(const TWatchValue &V, const TDbgState &S) {
  const TStateSpan Span = StateSpan(V);
  int32_t N = 0;
  for (int I = 0; I < Span.Bytes; I++)
    N |= int32_t(S[Span.At + size_t(I)]) << (8 * I);
  return N;
}

std::string ValueText(const TWatchValue &V) {
  // The Var kind is passed only to get two hex digits: index 5 gives "P05.".
  const std::string Pixel = "P" + NumberText({TWatchKind::Var, 0}, V.Index) + ".";
  switch (V.Kind) {
  case TWatchKind::Var: return "V" + NumberText({}, V.Index).substr(1);
  case TWatchKind::Bright: return Pixel + cPixelNames[0];
  case TWatchKind::Fade: return Pixel + cPixelNames[1];
  case TWatchKind::Color: return Pixel + cPixelNames[2];
  case TWatchKind::Led: return "LED" + std::to_string(V.Index);
  case TWatchKind::PaintBright: return "PB";
  case TWatchKind::PaintFade: return "PF";
  case TWatchKind::PaintColor: return "PC";
  }
  return {};
}

std::string NumberText(const TWatchValue &V, int32_t N) {
  if (IsColour(V.Kind)) return TScriptMachine::ColorToText(N);
  const char *const Digits = "0123456789ABCDEF";
  return {Digits[N >> 4 & 15], Digits[N & 15]};
}

bool TCondition::Holds(const TDbgState &S) const {
  // A bare watch, or a rule with only a count, passes without the state being read.
  if (Op == TCompare::Any) return true;
  const int32_t V = ReadValue(Value, S);
  switch (Op) {
  case TCompare::Any: return true;
  case TCompare::Eq: return V == Number;
  case TCompare::Ne: return V != Number;
  case TCompare::Lt: return V < Number;
  case TCompare::Le: return V <= Number;
  case TCompare::Gt: return V > Number;
  case TCompare::Ge: return V >= Number;
  }
  return false;
}

std::string TCondition::Text() const {
  std::string T = ValueText(Value);
  if (Op != TCompare::Any) T += cOps[int(Op)] + NumberText(Value, Number);
  return T;
}

// Needs a change as well as the comparison: with V3>10, a step from 11 to 12 fires again, while
// one that leaves V3 at 11 does not.
bool TWatch::Fires(const TDbgState &Before, const TDbgState &After) const {
  return ReadValue(Cond.Value, Before) != ReadValue(Cond.Value, After) && Cond.Holds(After);
}

// Gives text that ParseWatch accepts; On and Hits are not part of it.
std::string TWatch::Text() const {
  if (IsWatch()) return "watch:" + Cond.Text();
  std::string T = "break:" + std::to_string(Line);
  if (Cond.Op != TCompare::Any) T += "?" + Cond.Text();
  if (Count) T += "#" + std::to_string(Count);
  return T;
}

TWatchHit MakeHit(const TWatch &W, uint64_t Record, int Line) {
  // A rule with only a count still holds the default value V0, which it does not compare, so the
  // hit names no value.
  const bool Compares = W.IsWatch() || W.Cond.Op != TCompare::Any;
  return {Record, Line, W.Text(), Compares ? ValueText(W.Cond.Value) : std::string()};
}

std::optional<TWatch> ParseWatch(std::string_view Text, std::string &Error) {
  // S views this copy, so Upper must outlive the parsing.
  std::string Upper(Trim(Text));
  std::transform(Upper.begin(), Upper.end(), Upper.begin(),
                 [](char C) { return char(std::toupper(static_cast<unsigned char>(C))); });
  std::string_view S = Upper;
  TWatch W;
  if (S.substr(0, 6) == "WATCH:") {
    if (!ParseCondition(S.substr(6), true, W.Cond, Error)) return std::nullopt;
    return W;
  }
  if (S.substr(0, 6) != "BREAK:") {
    Error = "'" + std::string(Trim(Text)) + "' is neither watch:VALUE nor break:LINE?CONDITION";
    return std::nullopt;
  }
  S.remove_prefix(6);
  const size_t Hash = S.find('#');
  if (Hash != std::string_view::npos) {
    W.Count = Count(Trim(S.substr(Hash + 1)));
    if (!W.Count) {
      Error =
          "'" + std::string(Trim(S.substr(Hash + 1))) + "' is no hit count (expected 1 or more)";
      return std::nullopt;
    }
    S = S.substr(0, Hash);
  }
  const size_t Query = S.find('?');
  W.Line = Count(Trim(S.substr(0, Query)));
  if (!W.Line) {
    Error =
        "'" + std::string(Trim(S.substr(0, Query))) + "' is no line number (expected 1 or more)";
    return std::nullopt;
  }
  if (Query != std::string_view::npos) {
    if (!ParseCondition(S.substr(Query + 1), false, W.Cond, Error)) return std::nullopt;
  } else if (!W.Count) {
    Error = "break:" + std::to_string(W.Line) + " has no ?CONDITION and no #COUNT";
    return std::nullopt;
  }
  return W;
}

void TWatchList::Add(const TWatch &W) {
  List.push_back(W);
  Changed();
}

void TWatchList::Replace(size_t I, const TWatch &W) {
  // An index past the end throws here, before the version moves.
  List.at(I) = W;
  Changed();
}

void TWatchList::SetOn(size_t I, bool On) {
  List.at(I).On = On;
  Changed();
}

void TWatchList::Remove(size_t I) {
  List.erase(List.begin() + std::ptrdiff_t(I));
  Changed();
}

void TWatchList::Clear() {
  List.clear();
  Changed();
}

// Must follow every edit of the list, or cached marks and AnyOn go stale. Rules do not count for
// AnyOn: a list of rules alone leaves Watching false.
void TWatchList::Changed() {
  Changes++;
  AnyOn =
      std::any_of(List.begin(), List.end(), [](const TWatch &W) { return W.On && W.IsWatch(); });
}

// List order decides when several watches fire. The pointer leads into List, so it holds only
// until the list is edited.
const TWatch *TWatchList::Fired(const TDbgState &Before, const TDbgState &After) const {
  for (const TWatch &W : List)
    if (W.On && W.IsWatch() && W.Fires(Before, After)) return &W;
  return nullptr;
}

const TWatch *TWatchList::Rule(int Line) const {
  for (const TWatch &W : List)
    if (W.On && W.Line == Line) return &W;
  return nullptr;
}

bool TWatchList::Allows(int Line, const TDbgState &S) const {
  return std::all_of(List.begin(), List.end(),
                     [&](const TWatch &W) { return !W.On || W.Line != Line || W.Cond.Holds(S); });
}

// A rule whose comparison fails counts no hit.
bool TWatchList::Reach(int Line, const TDbgState &S) {
  bool Stop = true;
  // The loop goes on after a refusal, so that the line's other rules still count this hit.
  for (TWatch &W : List) {
    if (!W.On || W.Line != Line) continue;
    if (!W.Cond.Holds(S)) {
      Stop = false;
      continue;
    }
    W.Hits++;
    // With count 3 the rule lets the run stop on hit 3 alone; hits 1, 2, 4 and later pass.
    if (W.Count && W.Hits != W.Count) Stop = false;
  }
  return Stop;
}

void TWatchList::ResetHits() {
  for (TWatch &W : List)
    W.Hits = 0;
}

// Brings the marks up to the newest record; the returned reference shows the list as of the latest
// call.
const std::vector<uint64_t> &TWatchMarks::Update(const TDbgHistory &H, const TWatchList &W) {
  if (H.Recording() != Recording || W.Version() != Version) {
    Recording = H.Recording();
    Version = W.Version();
    Marks.clear();
    Scanned = H.Oldest();
  }
  // Resumes where the last scan ended, or at the cursor if that is earlier, but not before the
  // oldest record. Scanned to 40 with the cursor at 25, it starts from 25.
  const uint64_t From = std::max(std::min(Scanned, H.At()), H.Oldest());
  // Marks after From go, since the scan below finds them again; keeping them would give duplicates
  // and break the ascending order the binary searches need.
  Marks.erase(std::upper_bound(Marks.begin(), Marks.end(), From), Marks.end());
  Marks.erase(Marks.begin(), std::upper_bound(Marks.begin(), Marks.end(), H.Oldest()));
  if (W.Watching())
    H.FindForward(From, H.Newest(),
                  [&](uint64_t N, const TDbgState &Before, const TDbgState &After) {
                    if (W.Fired(Before, After)) Marks.push_back(N);
                    // Returning false keeps the scan going to the newest record.
                    return false;
                  });
  // Set even when no watch is on: switching one on moves the version, which forces a full scan.
  Scanned = H.Newest();
  return Marks;
}
