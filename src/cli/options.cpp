// Options that several commands share.
#include "cli/commands.h"
#include "cli/utf.h"

#include <cstdio>

// Copies Text with control characters and bytes that are not UTF-8 written as hex: a tab becomes
// \x09, while a newline stays.
std::string Visible(std::string_view Text) {
  std::string Out;
  auto Hex = [&Out](unsigned char C) {
    char B[8];
    std::snprintf(B, sizeof B, "\\x%02X", C);
    Out += B;
  };
  for (size_t I = 0; I < Text.size();) {
    const unsigned char C = static_cast<unsigned char>(Text[I]);
    if (C < 0x80) {
      if ((C < 0x20 && C != '\n') || C == 0x7F)
        Hex(C);
      else
        Out += char(C);
      I++;
      continue;
    }
    char32_t Cp;
    const size_t N = size_t(DecodeUtf8(Text.substr(I), Cp));
    // Bytes that are not UTF-8 and the C1 controls U+0080..U+009F.
    if (N == 0 || Cp < 0xA0) {
      // With N 0 one byte is written and skipped, so the loop moves on; U+0085 gives \xC2\x85.
      for (size_t K = 0; K < (N ? N : 1); K++)
        Hex(static_cast<unsigned char>(Text[I + K]));
      I += N ? N : 1;
      continue;
    }
    Out.append(Text.substr(I, N));
    I += N;
  }
  return Out;
}

CLI::Validator WholeNumber() {
  return CLI::Validator(
      [](std::string &Value) {
        // CLI11 takes an empty result as accepted. One minus may precede the digits: -5 passes, a
        // lone - or 1e3 does not.
        size_t Digits = Value.starts_with('-') ? 1 : 0;
        if (Value.size() > Digits &&
            Value.find_first_not_of("0123456789", Digits) == std::string::npos)
          return std::string();
        return "'" + Value + "' is not a whole number";
      },
      "");
}

// Seed keeps the caller's value when the option is absent, and must outlive the parse, as CLI11
// writes through the reference.
CLI::Option *AddSeedOption(CLI::App *Sub, uint32_t &Seed) {
  // The number conversion takes "" as 0, which would hide a variable that expanded to nothing.
  CLI::Validator NotEmpty(
      [](std::string &Value) {
        return Value.empty() ? std::string("an empty value is not a number") : "";
      },
      "");
  return Sub->add_option("--seed", Seed, "Seed for RD and RP (default: a fresh random seed)")
      ->type_name("S")
      ->check(NotEmpty)
      ->check(WholeNumber());
}
