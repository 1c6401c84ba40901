// A script host that records the calls a line makes, in order: "W5" for
// Wait(5), "S3" for SelectStr(3). It can be told to throw from either call.
#pragma once

#include "engine/machine.h"

#include <stdexcept>
#include <string>
#include <vector>

class TRecordingHost : public IScriptHost {
public:
  std::vector<std::string> Calls;
  bool ThrowOnWait = false;
  bool ThrowOnSelect = false;

  void Wait(int32_t WT) override {
    Calls.push_back("W" + std::to_string(WT));
    if (ThrowOnWait) throw std::runtime_error("wait failed");
  }
  void SelectStr(int32_t SN) override {
    Calls.push_back("S" + std::to_string(SN));
    if (ThrowOnSelect) throw std::runtime_error("select failed");
  }
  int Waits() const {
    int N = 0;
    for (const std::string &C : Calls)
      N += C[0] == 'W';
    return N;
  }
};

using TCalls = std::vector<std::string>;
