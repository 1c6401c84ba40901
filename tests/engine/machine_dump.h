// The whole visible state of a machine as text, so that a failed comparison
// shows which field differs.
#pragma once

#include "engine/machine.h"

#include <sstream>
#include <string>

inline std::string Dump(const TScriptMachine &M) {
  std::ostringstream Out;
  Out << "CurStr=" << M.CurStr << " CurPos=" << M.CurPos << " Stack=[";
  for (int I = 0; I < M.StackHead; I++)
    Out << " (" << M.Stack[I].NumStr << "," << M.Stack[I].PosStr << ")";
  Out << " ]\nV=";
  for (int32_t V : M.CurV)
    Out << " " << V;
  Out << "\nCurColor=" << M.CurColor << " CurFade=" << M.CurFade << " CurBright=" << M.CurBright
      << " Rev=" << M.Rev << "\n";
  for (int I = 0; I < cTotalPix; I++) {
    const TPixel &P = M.Pixel[I];
    Out << "P" << I << "=" << P.Bright << "/" << P.Fade << "/" << P.Color
        << (I % 8 == 7 ? "\n" : " ");
  }
  return Out.str();
}
