// zscript run --output: the frames it prints also go to LED strips on the network.
#pragma once

#include "liveout/output.h"

#include <CLI/CLI.hpp>
#include <csignal>
#include <string>
#include <vector>

struct TOutputOptions {
  std::vector<std::string> Urls;
  int PeriodMs = cDefaultPeriodMs;
};

void AddOutputOptions(CLI::App *Sub, TOutputOptions &O);
// Resolves and opens every target; a send error later is one line on stderr per target.
bool StartOutput(const TOutputOptions &O, TLiveOutput &Live, std::string &Error);
// Lets the frames still held back by a period go out.
void FinishOutput(TLiveOutput &Live, const volatile std::sig_atomic_t &Interrupted);
