#include "cli/record.h"

TJson FrameJson(const TFrame &Frame) {
  TJson Texts = TJson::array();
  for (TColor C : Frame)
    Texts.push_back(TScriptMachine::ColorToText(C));
  return Texts;
}

void AddState(TJson &Rec, const TCliHost &H) {
  Rec["DbgMode"] = H.DbgMode;
  Rec["CurStr"] = H.CurStr;
  Rec["CurPos"] = H.CurPos;
  Rec["ToStr"] = H.ToStr;
  Rec["TimerWait"] = H.TimerWait;
  Rec["Timer"] = H.TimerEnabled();
  Rec["StackHead"] = H.StackHead;
  TJson &Stack = Rec["Stack"] = TJson::array();
  for (const TStackRec &S : H.Stack)
    Stack.push_back(TJson::array({S.NumStr, S.PosStr}));
  Rec["CurV"] = H.CurV;
  Rec["CurColor"] = TScriptMachine::ColorToText(H.CurColor);
  Rec["CurFade"] = H.CurFade;
  Rec["CurBright"] = H.CurBright;
  Rec["Rev"] = H.Rev;
  TJson &Pixel = Rec["Pixel"] = TJson::array();
  for (const TPixel &P : H.Pixel)
    Pixel.push_back(TJson::array({P.Bright, P.Fade, TScriptMachine::ColorToText(P.Color)}));
}
