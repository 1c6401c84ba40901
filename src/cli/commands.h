// The subcommands of zscript; each registers itself and, when the command line
// selects it, leaves its runner in Chosen.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <functional>
#include <iostream>
#include <string>

// What the chosen subcommand runs; it returns the exit status.
using TRunner = std::function<int()>;

constexpr int cExitUsage = 2;

void AddTraceCommand(CLI::App &Root, TRunner &Chosen);
void AddRunCommand(CLI::App &Root, TRunner &Chosen);
void AddCheckCommand(CLI::App &Root, TRunner &Chosen);
void AddRenderCommand(CLI::App &Root, TRunner &Chosen);
void AddLspCommand(CLI::App &Root, TRunner &Chosen);
void AddDapCommand(CLI::App &Root, TRunner &Chosen);

// --seed S for RD and RP; an empty S is refused, as every empty number is.
CLI::Option *AddSeedOption(CLI::App *Sub, uint32_t &Seed);

inline int Fail(const std::string &Message) {
  std::cerr << "zscript: " << Message << '\n';
  return cExitUsage;
}
