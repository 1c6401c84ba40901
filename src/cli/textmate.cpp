#include "cli/textmate.h"

#include "engine/grammar.h"

#include <cctype>
#include <string>

namespace {

// The scope of each TSpanKind, in its order.
const char *const cScopes[] = {"support.function.command.zscript", "keyword.control.loop.zscript",
                               "constant.numeric.operand.zscript", "comment.passed-over.zscript"};

std::string Scope(TSpanKind K) {
  return cScopes[size_t(K)];
}

const std::string cHex = "[0-9A-Fa-f]";
// A byte operand in each of its forms.
const std::string cByte = "(?:TP|RD|RP|V" + cHex + "|" + cHex + "{2})";
// Where a token may start: at the line's start or after a separator, with the other blanks
// before it trimmed.
const std::string cStart = R"((?<![^\t\n\r ])[\x01-\x08\x0B\x0C\x0E-\x1F]*)";
// The rest of a token after what its command reads: up to a separator, or to the blanks that
// end the line, which are trimmed.
const std::string cTokenRest = R"([^\t\n\r ]*?)", cTokenEnd = R"((?=[\x00-\x20]*$|[\t\n\r ]))";
const std::string cRest = "(" + cTokenRest + ")" + cTokenEnd;

// A key as a pattern: its '#' is the variable digit, which must be a hex digit for the command
// to run.
std::string KeyPattern(std::string_view Key) {
  std::string P;
  for (char C : Key) {
    if (C == '#')
      P += cHex;
    else if (std::isalnum(static_cast<unsigned char>(C)))
      P += C;
    else
      P += std::string("\\") + C;
  }
  return P;
}

TJson Rule(const std::string &Match, std::initializer_list<TSpanKind> Captures) {
  TJson Caps = TJson::object();
  int N = 1;
  for (TSpanKind K : Captures)
    Caps[std::to_string(N++)] = {{"name", Scope(K)}};
  return {{"match", Match}, {"captures", Caps}};
}

void AddWord(TJson &Patterns, const TWord &W) {
  const TSpanKind Word = W.Loop ? TSpanKind::LoopWord : TSpanKind::Command;
  const std::string Key = "(" + KeyPattern(W.Key) + ")";
  auto Operand = [&](const std::string &Op) {
    Patterns.push_back(Rule(cStart + Key + "(" + Op + ")?" + cRest,
                            {Word, TSpanKind::Operand, TSpanKind::PassedOver}));
  };
  switch (W.Operands) {
  case TOperands::None:
    Patterns.push_back(Rule(cStart + Key + cRest, {Word, TSpanKind::PassedOver}));
    break;
  case TOperands::Colour: Operand(cByte + "{3}"); break;
  case TOperands::Byte: Operand(cByte); break;
  case TOperands::VarByte:
    // A division or remainder by the literal 00 is left undone, its operand passed over.
    Operand(W.Command == TCommand::VDiv || W.Command == TCommand::VMod ? "(?!00)" + cByte : cByte);
    break;
  case TOperands::PixelList:
    Patterns.push_back(Rule(cStart + Key + "(" + cByte + "*)" + cRest,
                            {Word, TSpanKind::Operand, TSpanKind::PassedOver}));
    break;
  case TOperands::LoopTest: {
    const std::string Digit = "(" + KeyPattern(W.Key) + cHex;
    Patterns.push_back(
        Rule(cStart + Digit + "[" + std::string(cLoopConditions) + "])(" + cByte + ")?" + cRest,
             {Word, TSpanKind::Operand, TSpanKind::PassedOver}));
    Patterns.push_back(Rule(cStart + Digit + ")" + cRest, {Word, TSpanKind::PassedOver}));
    // Without its digit the word abandons the rest of the line.
    Patterns.push_back(
        Rule(cStart + Key + "(?!" + cHex + R"()(.*[^\x00-\x20])?)", {Word, TSpanKind::PassedOver}));
    break;
  }
  }
}

} // namespace

TJson TextMateGrammar() {
  TJson Patterns = TJson::array();
  for (const TWord &W : cWordTable)
    AddWord(Patterns, W);
  Patterns.push_back(
      Rule(cStart + R"(([^\x00-\x20])" + cTokenRest + ")" + cTokenEnd, {TSpanKind::PassedOver}));
  return {{"name", "zscript"},
          {"scopeName", "source.zscript"},
          {"fileTypes", {"sc"}},
          {"patterns", Patterns}};
}
