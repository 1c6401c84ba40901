// Writes the TextMate grammar to the file its one argument names, for the editor extensions.
#include "cli/textmate.h"

#include <fstream>
#include <iostream>

int main(int argc, char **argv) {
  if (argc != 2) {
    std::cerr << "usage: zs_textmate OUTPUT.json\n";
    return 2;
  }
  std::ofstream Out(argv[1], std::ios::binary);
  Out << TextMateGrammar().dump(2) << '\n';
  if (!Out.flush()) {
    std::cerr << "zs_textmate: cannot write '" << argv[1] << "'\n";
    return 2;
  }
  return 0;
}
