// ExecCmd: one line of a script, token by token.
#include "engine/machine.h"

#include <algorithm>

static bool IsSep(char C) {
  return C == '\t' || C == '\n' || C == '\r' || C == ' ';
}
static bool IsBlank(char C) {
  return static_cast<unsigned char>(C) <= 32;
}

static void Trim(std::string_view &Str) {
  while (!Str.empty() && IsBlank(Str.front()))
    Str.remove_prefix(1);
  while (!Str.empty() && IsBlank(Str.back()))
    Str.remove_suffix(1);
}

static std::string_view From(std::string_view Str, size_t Pos) {
  return Pos < Str.size() ? Str.substr(Pos) : std::string_view{};
}

static std::string_view Pair(std::string_view Str, size_t Pos) {
  return From(Str, Pos).substr(0, 2);
}

void TScriptMachine::ExecCmd(const std::string &S) {
  std::string_view Str = S;
  int64_t PO = 0; // grows by the line length on every in-place restart
  int Restarts = 0;
  if (CurPos != 0) {
    size_t Start = CurPos > 0 ? size_t(CurPos) - 1 : 0;
    Str = Start < S.size() ? std::string_view(S).substr(Start, 255) : std::string_view{};
    CurPos = 0;
  }
  for (;;) {
    Trim(Str);
    if (Str.empty()) return;
    bool GoOn = true;
    try {
      GoOn = ExecToken(Str, PO, S, Restarts);
    } catch (...) {
      // A failing command is skipped like any other; what it did stays done.
    }
    if (!GoOn) return;
    while (!Str.empty() && !IsSep(Str.front()))
      Str.remove_prefix(1), PO++;
    while (!Str.empty() && IsSep(Str.front()))
      Str.remove_prefix(1), PO++;
    if (Str.empty()) return;
  }
}

// Executes the command Str begins with; false abandons the rest of the line.
bool TScriptMachine::ExecToken(std::string_view &Str, int64_t PO, const std::string &S,
                               int &Restarts) {
  // Byte by byte: most keys differ in the first byte, and memcmp calls dominated the time.
  auto Starts = [&](std::string_view Key) {
    if (Str.size() < Key.size()) return false;
    for (size_t I = 0; I < Key.size(); I++)
      if (Str[I] != Key[I]) return false;
    return true;
  };
  if (Starts("PC=")) {
    if (int32_t C = GetColor(From(Str, 3)); C >= 0) CurColor = C;
  } else if (Starts("GC=")) {
    if (int32_t C = GetColor(From(Str, 3)); C >= 0)
      for (TPixel &P : Pixel)
        P.Color = C;
  } else if (Starts("GF=")) {
    if (int32_t V = GetByte(From(Str, 3)); V >= 0)
      for (TPixel &P : Pixel)
        P.Fade = V;
  } else if (Starts("PF=")) {
    if (int32_t V = GetByte(From(Str, 3)); V >= 0) CurFade = V;
  } else if (Starts("PB=")) {
    if (int32_t V = GetByte(From(Str, 3)); V >= 0) CurBright = V;
  } else if (Starts("GB=")) {
    if (int32_t V = GetByte(From(Str, 3)); V >= 0)
      for (TPixel &P : Pixel)
        P.Bright = V;
  } else if (Str.size() >= 3 && Str[0] == 'V' && !IsSep(Str[1]) &&
             std::string_view("=+-*/%").find(Str[2]) != std::string_view::npos) {
    int32_t N = GetNum(Str[1]);
    int32_t V = GetByte(From(Str, 3));
    if (N < 0 || V < 0) return true;
    int32_t &X = CurV[N];
    switch (Str[2]) {
    case '=': X = V; break;
    case '+': X = SatAdd(X, V); break;
    case '-': X = SatSub(X, V); break;
    case '*': X = SatMul(X, V); break;
    case '/':
      if (V != 0) X = X / V;
      break;
    case '%':
      if (V != 0) X = X % V;
      break;
    }
  } else if (Starts("CLR")) {
    Clear();
  } else if (Starts("NEG")) {
    for (TPixel &P : Pixel)
      P.Bright ^= 255;
  } else if (Starts("REV")) {
    Rev = !Rev;
  } else if (Starts("RPT")) {
    // The loop resumes at RPT's last letter, which matches no command.
    if (Str.size() > 3)
      PushStack(CurStr - 1, int32_t(std::min<int64_t>(PO + 3, INT32_MAX)));
    else
      PushStack(CurStr, 0);
  } else if (Starts("RST")) {
    CurStr = 1;
    Host.SelectStr(1);
  } else if (Starts("LV")) {
    int32_t Value = GetByte(From(Str, 4));
    int32_t N = GetNum(Str.size() > 2 ? Str[2] : '\0');
    if (N < 0) return false;
    int32_t &X = CurV[N];
    char Cond = Str.size() > 3 ? Str[3] : '\0';
    bool Again;
    switch (Cond) {
    case '=': Again = X == Value; break;
    case '>': Again = X > Value; break;
    case '<': Again = X < Value; break;
    case '!': Again = X != Value; break;
    default:
      Again = X != 0;
      if (Again) X = SatSub(X, 1);
    }
    if (Again)
      LoopBack(Str, S, Restarts);
    else
      PopStack();
  } else if (Starts("INF")) {
    LoopBack(Str, S, Restarts);
  } else if (Starts("WT=")) {
    if (int32_t V = GetByte(From(Str, 3)); V >= 0) Host.Wait(V);
  } else if (Starts("PNT")) {
    Host.Wait(1);
  } else if (Starts("PM=")) {
    size_t I = 3;
    for (int32_t D = GetByte(Pair(Str, I)); D >= 0; D = GetByte(Pair(Str, I))) {
      if (D <= 31) {
        TPixel &P = Pixel[Rev ? 31 - D : D];
        P.Fade = CurFade;
        P.Bright = CurBright;
        P.Color = CurColor;
      }
      I += 2;
    }
  }
  return true;
}

void TScriptMachine::LoopBack(std::string_view &Str, const std::string &S, int &Restarts) {
  TStackRec ST = PopStack();
  if (CurStr == ST.NumStr) {
    PushStack(ST);
    // Restarting the same line in place: run it again from its start.
    Str = ++Restarts > cMaxInPlaceRestarts ? std::string_view{} : std::string_view(S);
    return;
  }
  CurStr = ST.NumStr;
  CurPos = ST.PosStr;
  PushStack(CurStr, CurPos);
  Host.SelectStr(CurStr);
  Str = {};
}
