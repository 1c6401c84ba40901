// The subcommands of zscript; each registers itself and, when the command line
// selects it, leaves its runner in Chosen.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <functional>
#include <iostream>
#include <string>
#include <string_view>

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

// Text that a terminal shows as it is: control characters (C0 but the line break, DEL, C1)
// and bytes that are no UTF-8 become \xHH, as script bytes in messages do.
std::string Visible(std::string_view Text);

// Integer options: "1e3" or "0x10" is no whole number, whatever the range says.
CLI::Validator WholeNumber();

// One line on stderr; every name and value it quotes is shown Visible.
inline int Fail(const std::string &Message) {
  std::cerr << "zscript: " << Visible(Message) << '\n';
  return cExitUsage;
}
