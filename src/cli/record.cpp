/*
 * Turns a frame's colours and the state of the machine and debugger into JSON; AddState adds to
 * the record its caller passes and reads the host without changing it.
 */
#include "cli/record.h"

TJson FrameJson(const TFrame &Frame) {
  TJson Texts = TJson::array();
  for (TColor C : Frame)
    Texts.push_back(TScriptMachine::ColorToText(C));
  return Texts;
}

void AddState(TJson &Rec, const TCliHost &H) {
  const TScriptDebugger &D = H.Debugger();
  const TScriptMachine &M = D.Machine();
  Rec["DbgMode"] = D.DbgMode;
  Rec["CurStr"] = M.CurStr;
  Rec["CurPos"] = M.CurPos;
  Rec["ToStr"] = D.ToStr;
  Rec["TimerWait"] = D.TimerWait;
  Rec["Timer"] = D.TimerEnabled();
  Rec["StackHead"] = M.StackHead;
  // The reference is used up before the next key goes in, since adding a key to an ordered object
  // may move its values.
  TJson &Stack = Rec["Stack"] = TJson::array();
  for (const TStackRec &S : M.Stack)
    Stack.push_back(TJson::array({S.NumStr, S.PosStr}));
  Rec["CurV"] = M.CurV;
  Rec["CurColor"] = TScriptMachine::ColorToText(M.CurColor);
  Rec["CurFade"] = M.CurFade;
  Rec["CurBright"] = M.CurBright;
  Rec["Rev"] = M.Rev;
  TJson &Pixel = Rec["Pixel"] = TJson::array();
  for (const TPixel &P : M.Pixel)
    Pixel.push_back(TJson::array({P.Bright, P.Fade, TScriptMachine::ColorToText(P.Color)}));
}
