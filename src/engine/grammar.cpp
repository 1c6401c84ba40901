#include "engine/grammar.h"

const std::array<std::string_view, 48> cCompletionWords = {
    "CLR", "GB=", "GC=", "GF=", "INF", "LV0", "LV1", "LV2", "LV3", "LV4", "LV5", "LV6",
    "LV7", "LV8", "LV9", "LVA", "LVB", "LVC", "LVD", "LVE", "LVF", "NEG", "PB=", "PC=",
    "PF=", "PNT", "RD",  "RP",  "RPT", "RST", "TP",  "V0",  "V1",  "V2",  "V3",  "V4",
    "V5",  "V6",  "V7",  "V8",  "V9",  "VA",  "VB",  "VC",  "VD",  "VE",  "VF",  "WT="};

namespace {

class TClassifier {
public:
  std::vector<TSpan> Spans;

  // Returns false when the rest of the line is not executed.
  bool Token(std::string_view Str, std::string_view Tok, int Off) {
    At = Off;
    const TWord *W = MatchWord(Str);
    if (!W) return Add(Tok.size(), TSpanKind::PassedOver), true;
    const TSpanKind Word = W->Loop ? TSpanKind::LoopWord : TSpanKind::Command;
    size_t Used = W->Key.size();
    switch (W->Operands) {
    case TOperands::None: Add(Used, Word); break;
    case TOperands::Colour:
      Add(Used, Word);
      if (ColourOk(Part(Tok, Used, 6))) Add(6, TSpanKind::Operand), Used += 6;
      break;
    case TOperands::Byte:
      Add(Used, Word);
      if (ByteOk(Part(Tok, Used, 2))) Add(2, TSpanKind::Operand), Used += 2;
      break;
    case TOperands::VarByte: {
      if (!IsHex(Tok[1])) return Add(Tok.size(), TSpanKind::PassedOver), true;
      Add(Used, Word);
      const std::string_view Op = Part(Tok, Used, 2);
      const bool ByZero =
          (W->Command == TCommand::VDiv || W->Command == TCommand::VMod) && Op == "00";
      if (ByteOk(Op) && !ByZero) Add(2, TSpanKind::Operand), Used += 2;
      break;
    }
    case TOperands::LoopTest:
      if (Str.size() < 3 || !IsHex(Str[2])) {
        Add(Used, Word);
        Add(Str.size() - Used, TSpanKind::PassedOver);
        return false;
      }
      Used = 3;
      if (Tok.size() > 3 && cLoopConditions.find(Tok[3]) != std::string_view::npos) Used = 4;
      Add(Used, Word);
      if (Used == 4 && ByteOk(Part(Tok, 4, 2))) Add(2, TSpanKind::Operand), Used += 2;
      break;
    case TOperands::PixelList:
      Add(Used, Word);
      for (; ByteOk(Part(Tok, Used, 2)); Used += 2)
        Add(2, TSpanKind::Operand);
      break;
    }
    if (Tok.size() > Used) Add(Tok.size() - Used, TSpanKind::PassedOver);
    return true;
  }

private:
  int At = 0;
  void Add(size_t Length, TSpanKind Kind) {
    if (Length == 0) return;
    Spans.push_back({At, int(Length), Kind});
    At += int(Length);
  }
};

} // namespace

std::vector<TSpan> ClassifyLine(std::string_view Line) {
  TClassifier C;
  std::string_view Str = Line;
  for (;;) {
    TrimBlanks(Str);
    if (Str.empty()) break;
    size_t End = 0;
    while (End < Str.size() && !IsSep(Str[End]))
      End++;
    if (!C.Token(Str, Str.substr(0, End), int(Str.data() - Line.data()))) break;
    Str.remove_prefix(End);
    while (!Str.empty() && IsSep(Str.front()))
      Str.remove_prefix(1);
  }
  return std::move(C.Spans);
}
