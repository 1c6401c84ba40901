// The script language described once: the lexical classes, the forms of a byte
// operand and the table of command words with the operands each reads. The
// interpreter, the checker and the editor's colours all read this description.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

// Separators end a token; every blank (codes 0..32) is trimmed where a token may start.
constexpr bool IsSep(char C) {
  return C == '\t' || C == '\n' || C == '\r' || C == ' ';
}
constexpr bool IsBlank(char C) {
  return static_cast<unsigned char>(C) <= 32;
}
// 0..15 for a hexadecimal digit of either case, else -1.
constexpr int32_t HexValue(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  return -1;
}
constexpr bool IsHex(char C) {
  return HexValue(C) >= 0;
}

inline void TrimBlanks(std::string_view &Str) {
  while (!Str.empty() && IsBlank(Str.front()))
    Str.remove_prefix(1);
  while (!Str.empty() && IsBlank(Str.back()))
    Str.remove_suffix(1);
}
// The text from Pos on, at most Count bytes; empty past the end.
constexpr std::string_view Part(std::string_view Str, size_t Pos,
                                size_t Count = std::string_view::npos) {
  return Pos < Str.size() ? Str.substr(Pos, Count) : std::string_view{};
}

// What the first two characters of a byte operand are.
enum class TByteForm : uint8_t { Invalid, Top, Random, RandomPixel, Variable, Literal };

constexpr TByteForm ByteForm(std::string_view Two) {
  if (Two.size() < 2) return TByteForm::Invalid;
  const char A = Two[0], B = Two[1];
  if (A == 'T' && B == 'P') return TByteForm::Top;
  if (A == 'R' && B == 'D') return TByteForm::Random;
  if (A == 'R' && B == 'P') return TByteForm::RandomPixel;
  if (A == 'V') return IsHex(B) ? TByteForm::Variable : TByteForm::Invalid;
  return IsHex(A) && IsHex(B) ? TByteForm::Literal : TByteForm::Invalid;
}
constexpr bool ByteOk(std::string_view Two) {
  return ByteForm(Two) != TByteForm::Invalid;
}
constexpr bool ColourOk(std::string_view Six) {
  return ByteOk(Part(Six, 0, 2)) && ByteOk(Part(Six, 2, 2)) && ByteOk(Part(Six, 4, 2));
}

enum class TCommand : uint8_t {
  PC,
  GC,
  GF,
  PF,
  PB,
  GB,
  VSet,
  VAdd,
  VSub,
  VMul,
  VDiv,
  VMod,
  CLR,
  NEG,
  REV,
  RPT,
  RST,
  LV,
  INF,
  WT,
  PNT,
  PM
};

// How a command reads the text glued after its word.
enum class TOperands : uint8_t {
  None,     // nothing
  Colour,   // a colour operand of six characters
  Byte,     // a byte operand of two characters
  VarByte,  // the word holds a variable digit; a byte operand follows
  LoopTest, // a variable digit, an optional condition and a byte operand
  PixelList // byte operands one after another while they are valid
};

struct TWord {
  std::string_view Key; // what a token starts with; '#' stands for any byte but a separator
  TCommand Command;
  TOperands Operands;
  bool Loop; // opens or closes a loop
};

// In the order the interpreter tests them; no two keys match the same text.
inline constexpr std::array<TWord, 22> cWordTable = {{
    {"PC=", TCommand::PC, TOperands::Colour, false},
    {"GC=", TCommand::GC, TOperands::Colour, false},
    {"GF=", TCommand::GF, TOperands::Byte, false},
    {"PF=", TCommand::PF, TOperands::Byte, false},
    {"PB=", TCommand::PB, TOperands::Byte, false},
    {"GB=", TCommand::GB, TOperands::Byte, false},
    {"V#=", TCommand::VSet, TOperands::VarByte, false},
    {"V#+", TCommand::VAdd, TOperands::VarByte, false},
    {"V#-", TCommand::VSub, TOperands::VarByte, false},
    {"V#*", TCommand::VMul, TOperands::VarByte, false},
    {"V#/", TCommand::VDiv, TOperands::VarByte, false},
    {"V#%", TCommand::VMod, TOperands::VarByte, false},
    {"CLR", TCommand::CLR, TOperands::None, false},
    {"NEG", TCommand::NEG, TOperands::None, false},
    {"REV", TCommand::REV, TOperands::None, false},
    {"RPT", TCommand::RPT, TOperands::None, true},
    {"RST", TCommand::RST, TOperands::None, false},
    {"LV", TCommand::LV, TOperands::LoopTest, true},
    {"INF", TCommand::INF, TOperands::None, true},
    {"WT=", TCommand::WT, TOperands::Byte, false},
    {"PNT", TCommand::PNT, TOperands::None, false},
    {"PM=", TCommand::PM, TOperands::PixelList, false},
}};

// Where the operand of a Colour, Byte, VarByte or PixelList word starts.
constexpr size_t cOperandAt = 3;
// The conditions of the LV form that compares: LV0=05, LV0>05, LV0<05, LV0!05.
constexpr std::string_view cLoopConditions = "=><!";

namespace grammar_detail {
// Rows of the table by first byte, each row linked to the next with the same first byte.
struct TIndex {
  std::array<uint8_t, 256> First{};
  std::array<uint8_t, cWordTable.size()> Next{};
};
constexpr uint8_t cNoRow = 0xFF;
constexpr TIndex MakeIndex() {
  TIndex I;
  I.First.fill(cNoRow);
  I.Next.fill(cNoRow);
  for (size_t R = cWordTable.size(); R-- > 0;) {
    const auto C = static_cast<unsigned char>(cWordTable[R].Key[0]);
    I.Next[R] = I.First[C];
    I.First[C] = uint8_t(R);
  }
  return I;
}
inline constexpr TIndex cIndex = MakeIndex();
} // namespace grammar_detail

// The command the text begins with, or nullptr: a switch on the first byte into the rows.
inline const TWord *MatchWord(std::string_view Str) {
  if (Str.empty()) return nullptr;
  using namespace grammar_detail;
  for (uint8_t R = cIndex.First[static_cast<unsigned char>(Str[0])]; R != cNoRow;
       R = cIndex.Next[R]) {
    const std::string_view Key = cWordTable[R].Key;
    if (Str.size() < Key.size()) continue;
    size_t I = 1;
    while (I < Key.size() && (Key[I] == '#' ? !IsSep(Str[I]) : Str[I] == Key[I]))
      I++;
    if (I == Key.size()) return &cWordTable[R];
  }
  return nullptr;
}

// A variable as an operand and in the completion list: "V" and a hexadecimal digit.
constexpr bool IsVariable(std::string_view Text) {
  return Text.size() == 2 && ByteForm(Text) == TByteForm::Variable;
}
// "TP", "RD" and "RP".
constexpr bool IsOperandSymbol(std::string_view Text) {
  const TByteForm F = Text.size() == 2 ? ByteForm(Text) : TByteForm::Invalid;
  return F == TByteForm::Top || F == TByteForm::Random || F == TByteForm::RandomPixel;
}

// The editor's completion list: a fixed list of words, in this order.
extern const std::array<std::string_view, 48> cCompletionWords;

// What a piece of a line is to the interpreter, for colouring.
enum class TSpanKind : uint8_t { Command, LoopWord, Operand, PassedOver };

struct TSpan {
  int Start = 0; // 0-based byte offset in the line
  int Length = 0;
  TSpanKind Kind = TSpanKind::Command;
  friend bool operator==(const TSpan &, const TSpan &) = default;
};

// The pieces of a line executed from its start, in order; blanks between tokens belong to none.
std::vector<TSpan> ClassifyLine(std::string_view Line);
