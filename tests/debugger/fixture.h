// The debugger bound to the fakes, with the helpers most tests share.
#pragma once

#include "debugger/debugger.h"
#include "fakes.h"

#include <gtest/gtest.h>

struct DebuggerTest : ::testing::Test {
  TFakeEditor Editor;
  TFakeTimer Timer;
  TFakeSpeed Speed;
  TScriptDebugger D;
  TScriptMachine &M = D.Machine();
  TFakeView View{M};

  void SetUp() override {
    D.BindServices(&Editor, &Timer, &Speed);
    D.BindView(&View);
  }
  void Start(std::vector<std::string> Lines) {
    Editor.Lines = std::move(Lines);
    D.ActDbgStartStopExecute();
  }
  std::vector<int32_t> FrameBrights() const {
    std::vector<int32_t> B;
    for (const auto &F : View.Frames)
      B.push_back(F[0].Bright);
    return B;
  }
  // Each frame handed to the view is the LED row of the pixels at its push.
  bool PushedFramesMatchPixels() const {
    if (View.Pushed.size() != View.Frames.size()) return false;
    for (size_t F = 0; F < View.Frames.size(); F++)
      for (int I = 0; I < cTotalPix; I++)
        if (View.Pushed[F][I] != AddBright(View.Frames[F][I].Color, View.Frames[F][I].Bright))
          return false;
    return true;
  }
  void Ticks(int N) {
    for (int I = 0; I < N; I++)
      D.RunTimerTimer();
  }
  // Ticks until the timer stops; the number of ticks, at most Limit.
  int RunOut(int Limit = 1000) {
    int N = 0;
    for (; Timer.On && N < Limit; N++)
      D.RunTimerTimer();
    return N;
  }
};
