/*
 * Holds the completion words and splits a script line into coloured spans. ClassifyLine takes
 * tokens from TTokenWalk and hands each to TClassifier, which looks up the command, reads its
 * operands by the layout table and appends spans until a token ends the line.
 */
#include "engine/grammar.h"

// Kept in ascending byte order; the size must agree with the declaration in the header.
const std::array<std::string_view, 48> cCompletionWords = {
    "CLR", "GB=", "GC=", "GF=", "INF", "LV0", "LV1", "LV2", "LV3", "LV4", "LV5", "LV6",
    "LV7", "LV8", "LV9", "LVA", "LVB", "LVC", "LVD", "LVE", "LVF", "NEG", "PB=", "PC=",
    "PF=", "PNT", "RD",  "RP",  "RPT", "RST", "TP",  "V0",  "V1",  "V2",  "V3",  "V4",
    "V5",  "V6",  "V7",  "V8",  "V9",  "VA",  "VB",  "VC",  "VD",  "VE",  "VF",  "WT="};

namespace {

class TClassifier {
public:
  // Filled in text order without overlaps, since Add moves At past each piece.
  std::vector<TSpan> Spans;

  // Returns false when the rest of the line is not executed.
  bool Token(std::string_view Str, std::string_view Tok, int Off) {
    At = Off;
    const TWord *W = MatchWord(Str);
    if (!W) return Add(Tok.size(), TSpanKind::PassedOver), true;
    const TSpanKind Word = W->Loop ? TSpanKind::LoopWord : TSpanKind::Command;
    const TLayout &L = LayoutOf(*W);
    size_t Used = W->Key.size();
    switch (W->Operands) {
    case TOperands::None: Add(Used, Word); break;
    case TOperands::Colour:
      Add(Used, Word);
      if (ColourOk(Operand(Tok, L))) Add(L.Width, TSpanKind::Operand), Used += L.Width;
      break;
    case TOperands::Byte:
      Add(Used, Word);
      if (ByteOk(Operand(Tok, L))) Add(L.Width, TSpanKind::Operand), Used += L.Width;
      break;
    case TOperands::VarByte: {
      // "VG=05" matches the key V#=, but G is no hex digit, so the whole token is passed over.
      if (!IsHex(Tok[L.Digit])) return Add(Tok.size(), TSpanKind::PassedOver), true;
      Add(Used, Word);
      const std::string_view Op = Operand(Tok, L);
      // For "V3/00" the word keeps its colour and 00 falls to the passed-over tail.
      if (ByteOk(Op) && !DividesByZero(*W, Op)) Add(L.Width, TSpanKind::Operand), Used += L.Width;
      break;
    }
    case TOperands::LoopTest:
      if (Str.size() <= L.Digit || !IsHex(Str[L.Digit])) {
        Add(Used, Word);
        Add(Str.size() - Used, TSpanKind::PassedOver);
        return false;
      }
      // LV3>05 takes "LV3>" as the word and 05 as operand; in LV305 the word ends after the digit
      // and 05 is passed over.
      Used = L.Digit + 1u;
      if (Tok.size() > L.Condition &&
          cLoopConditions.find(Tok[L.Condition]) != std::string_view::npos)
        Used = L.Operand;
      Add(Used, Word);
      if (Used == L.Operand && ByteOk(Operand(Tok, L)))
        Add(L.Width, TSpanKind::Operand), Used += L.Width;
      break;
    case TOperands::PixelList:
      Add(Used, Word);
      // Past the token's end Operand is empty and so invalid, which ends the loop.
      for (size_t I = 0; ByteOk(Operand(Tok, L, I)); I++)
        Add(L.Width, TSpanKind::Operand), Used += L.Width;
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
  // Rest stays a view into Line, so the pointer difference is the token's byte offset.
  for (TTokenWalk Walk(Line); Walk.Next(); Walk.Skip())
    if (!C.Token(Walk.Rest, Walk.Token(), int(Walk.Rest.data() - Line.data()))) break;
  return std::move(C.Spans);
}
