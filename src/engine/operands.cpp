#include "engine/machine.h"

int32_t TScriptMachine::GetNum(char Ch) {
  if (Ch >= '0' && Ch <= '9') return Ch - '0';
  if (Ch >= 'A' && Ch <= 'F') return Ch - 'A' + 10;
  if (Ch >= 'a' && Ch <= 'f') return Ch - 'a' + 10;
  return -1;
}

int32_t TScriptMachine::GetByte(std::string_view Cmd) {
  if (Cmd.empty()) return -1;
  std::string_view Two = Cmd.substr(0, 2);
  if (Two == "TP") return 31;
  if (Two == "RD") return Random(256);
  if (Two == "RP") return Random(32);
  char Second = Two.size() > 1 ? Two[1] : '\0'; // a missing character reads as NUL
  if (Two[0] == 'V') {
    int32_t N = GetNum(Second);
    return N < 0 ? -1 : CurV[N];
  }
  int32_t H = GetNum(Two[0]), L = GetNum(Second);
  return H < 0 || L < 0 ? -1 : 16 * H + L;
}

static std::string_view Piece(std::string_view S, size_t Pos) {
  return Pos < S.size() ? S.substr(Pos, 2) : std::string_view{};
}

// All three channels are drawn, red first, before any is tested.
int32_t TScriptMachine::GetColor(std::string_view Cmd) {
  int32_t R = GetByte(Piece(Cmd, 0));
  int32_t G = GetByte(Piece(Cmd, 2));
  int32_t B = GetByte(Piece(Cmd, 4));
  if (R < 0 || G < 0 || B < 0) return -1;
  return R | G << 8 | B << 16;
}

std::string TScriptMachine::ColorToText(TColor AColor) {
  static const char Hex[] = "0123456789ABCDEF";
  std::string S(6, '0');
  for (int I = 0; I < 3; I++) {
    int Byte = (AColor >> (8 * I)) & 0xFF;
    S[2 * I] = Hex[Byte >> 4];
    S[2 * I + 1] = Hex[Byte & 15];
  }
  return S;
}
