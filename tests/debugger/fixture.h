// The debugger on a plain source, told to a recording observer, with the helpers most tests share.
#pragma once

#include "debugger/debugger.h"
#include "fakes.h"

#include <gtest/gtest.h>

struct DebuggerTest : ::testing::Test {
  TPlainSource Source;
  TFakeObserver Observer{Source};
  TScriptDebugger D{Source, &Observer};
  TScriptMachine &M = D.Machine();

  DebuggerTest() { Observer.Watch(M); }
  void Start(std::vector<std::string> Lines) {
    Source.Lines = std::move(Lines);
    D.ActDbgStartStopExecute();
  }
  std::vector<int32_t> FrameBrights() const {
    std::vector<int32_t> B;
    for (const auto &F : Observer.Frames)
      B.push_back(F[0].Bright);
    return B;
  }
  // Each frame handed to the view is the LED row of the pixels at its push.
  bool PushedFramesMatchPixels() const {
    if (Observer.Pushed.size() != Observer.Frames.size()) return false;
    for (size_t F = 0; F < Observer.Frames.size(); F++)
      for (int I = 0; I < cTotalPix; I++)
        if (Observer.Pushed[F][I] !=
            AddBright(Observer.Frames[F][I].Color, Observer.Frames[F][I].Bright))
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
    for (; D.TimerEnabled() && N < Limit; N++)
      D.RunTimerTimer();
    return N;
  }
};
