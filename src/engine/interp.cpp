// ExecCmd: one line of a script, token by token.
#include "engine/grammar.h"
#include "engine/machine.h"

#include <algorithm>

// Runs a whole line or, when CurPos is nonzero, a piece of it from that 1-based position: CurPos 5
// starts at index 4. ExecToken gets Walk.Rest by reference, so a loop command can replace the text
// still to be run.
void TScriptMachine::ExecCmd(const std::string &S) {
  std::string_view Str = S;
  int Restarts = 0;
  if (CurPos != 0) {
    size_t Start = CurPos > 0 ? size_t(CurPos) - 1 : 0;
    Str = Part(S, Start, cResumedBytes);
    // Consumed before any command runs, so that a jump made by this line can leave a new position
    // for the next call.
    CurPos = 0;
  }
  // Counted grows by the line length on every in-place restart.
  for (TTokenWalk Walk(Str); Walk.Next(); Walk.Skip()) {
    bool GoOn = true;
    try {
      GoOn = ExecToken(Walk.Rest, Walk.Counted, S, Restarts);
    } catch (...) {
      // A failing command is skipped like any other; what it did stays done.
    }
    if (!GoOn) return;
  }
}

// Executes the command Str begins with; false abandons the rest of the line.
bool TScriptMachine::ExecToken(std::string_view &Str, int64_t PO, const std::string &S,
                               int &Restarts) {
  const TWord *W = MatchWord(Str);
  if (!W) return true;
  const TLayout &L = LayoutOf(*W);
  switch (W->Command) {
  case TCommand::PC:
    if (int32_t C = GetColor(Operand(Str, L)); C >= 0) CurColor = C;
    break;
  case TCommand::GC:
    if (int32_t C = GetColor(Operand(Str, L)); C >= 0)
      for (TPixel &P : Pixel)
        P.Color = C;
    break;
  case TCommand::GF:
    if (int32_t V = GetByte(Operand(Str, L)); V >= 0)
      for (TPixel &P : Pixel)
        P.Fade = V;
    break;
  case TCommand::PF:
    if (int32_t V = GetByte(Operand(Str, L)); V >= 0) CurFade = V;
    break;
  case TCommand::PB:
    if (int32_t V = GetByte(Operand(Str, L)); V >= 0) CurBright = V;
    break;
  case TCommand::GB:
    if (int32_t V = GetByte(Operand(Str, L)); V >= 0)
      for (TPixel &P : Pixel)
        P.Bright = V;
    break;
  case TCommand::VSet:
  case TCommand::VAdd:
  case TCommand::VSub:
  case TCommand::VMul:
  case TCommand::VDiv:
  case TCommand::VMod: {
    int32_t N = GetNum(Str[L.Digit]);
    // The operand is read before either check, so a random one advances the generator even when
    // the digit is invalid.
    int32_t V = GetByte(Operand(Str, L));
    if (N < 0 || V < 0) return true;
    int32_t &X = CurV[N];
    switch (W->Command) {
    case TCommand::VSet: X = V; break;
    case TCommand::VAdd: X = SatAdd(X, V); break;
    case TCommand::VSub: X = SatSub(X, V); break;
    case TCommand::VMul: X = SatMul(X, V); break;
    case TCommand::VDiv:
      if (V != 0) X = X / V;
      break;
    default:
      if (V != 0) X = X % V;
      break;
    }
    break;
  }
  case TCommand::CLR: Clear(); break;
  case TCommand::NEG:
    // For a brightness in 0..255 this is 255 minus it: 200 becomes 55.
    for (TPixel &P : Pixel)
      P.Bright ^= 255;
    break;
  case TCommand::REV: Rev = !Rev; break;
  case TCommand::RPT:
    // A nonzero Resume stores line CurStr - 1 with that position, clamped because PosStr has 32
    // bits; zero stores CurStr from its start.
    if (const int64_t Resume = LoopResume(Str, PO))
      PushStack(CurStr - 1, int32_t(std::min<int64_t>(Resume, INT32_MAX)));
    else
      PushStack(CurStr, 0);
    break;
  case TCommand::RST:
    CurStr = 1;
    Host.SelectStr(1);
    break;
  case TCommand::LV: {
    int32_t Value = GetByte(Operand(Str, L));
    int32_t N = GetNum(Str.size() > L.Digit ? Str[L.Digit] : '\0');
    if (N < 0) return false;
    int32_t &X = CurV[N];
    char Cond = Str.size() > L.Condition ? Str[L.Condition] : '\0';
    bool Again;
    switch (Cond) {
    case '=': Again = X == Value; break;
    case '>': Again = X > Value; break;
    case '<': Again = X < Value; break;
    case '!': Again = X != Value; break;
    default:
      // Tested before it drops, so a counter at 0 is not wrapped to 255 by SatSub. Starting at 2,
      // LV loops back at 2 and at 1, then ends the loop at 0.
      Again = X != 0;
      if (Again) X = SatSub(X, 1);
    }
    // Ending the loop drops its entry, which puts the enclosing loop's entry on top again.
    if (Again)
      LoopBack(Str, S, Restarts);
    else
      PopStack();
    break;
  }
  case TCommand::INF: LoopBack(Str, S, Restarts); break;
  case TCommand::WT:
    if (int32_t V = GetByte(Operand(Str, L)); V >= 0) Host.Wait(V);
    break;
  case TCommand::PNT: Host.Wait(1); break;
  case TCommand::PM: {
    // The list ends at the first operand GetByte rejects, while numbers above 31 are passed over.
    // With Rev set, position 5 paints pixel 26.
    for (size_t I = 0;; I++) {
      const int32_t D = GetByte(Operand(Str, L, I));
      if (D < 0) break;
      if (D <= 31) {
        TPixel &P = Pixel[Rev ? 31 - D : D];
        P.Fade = CurFade;
        P.Bright = CurBright;
        P.Color = CurColor;
      }
    }
    break;
  }
  }
  return true;
}

// Pops the innermost loop entry and pushes it back, so the loop stays open for its next pass.
void TScriptMachine::LoopBack(std::string_view &Str, const std::string &S, int &Restarts) {
  TStackRec ST = PopStack();
  if (CurStr == ST.NumStr) {
    // S is the whole line, even if ExecCmd resumed partway. The 4097th restart within one ExecCmd
    // call empties Str instead.
    PushStack(ST);
    // Restarting the same line in place: run it again from its start.
    Str = ++Restarts > cMaxInPlaceRestarts ? std::string_view{} : std::string_view(S);
    return;
  }
  CurStr = ST.NumStr;
  // The next ExecCmd call starts from this position.
  CurPos = ST.PosStr;
  PushStack(CurStr, CurPos);
  Host.SelectStr(CurStr);
  Str = {};
}
