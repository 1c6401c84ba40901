// Options that several commands share.
#include "cli/commands.h"

CLI::Option *AddSeedOption(CLI::App *Sub, uint32_t &Seed) {
  // The number conversion takes "" as 0, which would hide a variable that expanded to nothing.
  CLI::Validator NotEmpty(
      [](std::string &Value) {
        return Value.empty() ? std::string("an empty value is not a number") : "";
      },
      "");
  return Sub->add_option("--seed", Seed, "Seed for RD and RP (default: a fresh random seed)")
      ->type_name("S")
      ->check(NotEmpty);
}
