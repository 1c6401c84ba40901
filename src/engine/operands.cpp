/*
 * Turns operand text into numbers. GetColor calls GetByte once per channel, and GetByte resolves
 * random and variable forms at the moment of the call, so reading the same text twice can give
 * different results. A rejected operand yields -1, which no colour built from three byte values
 * can equal.
 */
#include "engine/grammar.h"
#include "engine/machine.h"

int32_t TScriptMachine::GetNum(char Ch) {
  return HexValue(Ch);
}

int32_t TScriptMachine::GetByte(std::string_view Cmd) {
  const TByteOperand B = ReadByte(Cmd);
  switch (B.Form) {
  case TByteForm::Random: return Random(256);
  case TByteForm::RandomPixel: return Random(32);
  case TByteForm::Variable: return CurV[B.Value];
  case TByteForm::Top:
  case TByteForm::Literal: return B.Value;
  case TByteForm::Invalid: break;
  }
  return -1;
}

// All three channels are drawn, red first, before any is tested.
int32_t TScriptMachine::GetColor(std::string_view Cmd) {
  int32_t R = GetByte(Channel(Cmd, 0));
  int32_t G = GetByte(Channel(Cmd, 1));
  int32_t B = GetByte(Channel(Cmd, 2));
  if (R < 0 || G < 0 || B < 0) return -1;
  return R | G << 8 | B << 16;
}

std::string TScriptMachine::ColorToText(TColor AColor) {
  static const char Hex[] = "0123456789ABCDEF";
  std::string S(6, '0');
  for (int I = 0; I < 3; I++) {
    // Red sits in the low byte and is written first, so 0x0000FF gives "FF0000".
    int Byte = (AColor >> (8 * I)) & 0xFF;
    S[2 * I] = Hex[Byte >> 4];
    S[2 * I + 1] = Hex[Byte & 15];
  }
  return S;
}
