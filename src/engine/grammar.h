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
namespace grammar_detail {
constexpr std::array<int8_t, 256> MakeHexTable() {
  std::array<int8_t, 256> T{};
  T.fill(-1);
  for (int C = 0; C < 10; C++)
    T[size_t('0' + C)] = int8_t(C);
  for (int C = 0; C < 6; C++)
    T[size_t('A' + C)] = T[size_t('a' + C)] = int8_t(10 + C);
  return T;
}
inline constexpr std::array<int8_t, 256> cHexValue = MakeHexTable();
} // namespace grammar_detail

// 0..15 for a hexadecimal digit of either case, else -1.
constexpr int32_t HexValue(char C) {
  return grammar_detail::cHexValue[static_cast<unsigned char>(C)];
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

struct TByteOperand {
  TByteForm Form = TByteForm::Invalid;
  int32_t Value = 0; // a literal's value, a variable's number
};

constexpr TByteOperand ReadByte(std::string_view Two) {
  if (Two.size() < 2) return {};
  const char A = Two[0], B = Two[1];
  switch (A) {
  case 'T': return B == 'P' ? TByteOperand{TByteForm::Top, 31} : TByteOperand{};
  case 'R':
    if (B == 'D') return {TByteForm::Random};
    if (B == 'P') return {TByteForm::RandomPixel};
    return {};
  case 'V': {
    const int32_t N = HexValue(B);
    return N < 0 ? TByteOperand{} : TByteOperand{TByteForm::Variable, N};
  }
  default: {
    const int32_t H = HexValue(A), L = HexValue(B);
    return H < 0 || L < 0 ? TByteOperand{} : TByteOperand{TByteForm::Literal, 16 * H + L};
  }
  }
}
constexpr TByteForm ByteForm(std::string_view Two) {
  return ReadByte(Two).Form;
}
constexpr bool ByteOk(std::string_view Two) {
  return ByteForm(Two) != TByteForm::Invalid;
}
// Channel I of a colour operand: red, green, blue, a byte operand each.
constexpr std::string_view Channel(std::string_view Six, size_t I) {
  return Part(Six, 2 * I, 2);
}
constexpr bool ColourOk(std::string_view Six) {
  return ByteOk(Channel(Six, 0)) && ByteOk(Channel(Six, 1)) && ByteOk(Channel(Six, 2));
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

// The conditions of the LV form that compares: LV0=05, LV0>05, LV0<05, LV0!05.
constexpr std::string_view cLoopConditions = "=><!";

// Where the parts of a command sit, counted from its first byte.
struct TLayout {
  uint8_t Digit = 0;     // the variable digit; 0 when the command has none
  uint8_t Condition = 0; // an optional condition character; 0 when there is none
  uint8_t Operand = 3;   // the first operand; the next ones of a list follow without a gap
  uint8_t Width = 0;     // bytes of one operand; 0 when the command reads none
};

// Indexed by TOperands.
inline constexpr std::array<TLayout, 6> cLayouts = {{
    {0, 0, 3, 0}, // None
    {0, 0, 3, 6}, // Colour
    {0, 0, 3, 2}, // Byte
    {1, 0, 3, 2}, // VarByte
    {2, 3, 4, 2}, // LoopTest
    {0, 0, 3, 2}, // PixelList
}};

constexpr const TLayout &LayoutOf(const TWord &W) {
  return cLayouts[size_t(W.Operands)];
}

// Operand I of a command that Str begins with; shorter or empty where Str ends.
constexpr std::string_view Operand(std::string_view Str, const TLayout &L, size_t I = 0) {
  return Part(Str, L.Operand + I * L.Width, L.Width);
}

// A division or remainder by the literal 00 is left undone.
constexpr bool DividesByZero(const TWord &W, std::string_view Op) {
  const TByteOperand B = ReadByte(Op);
  return (W.Command == TCommand::VDiv || W.Command == TCommand::VMod) &&
         B.Form == TByteForm::Literal && B.Value == 0;
}

constexpr const TWord &WordOf(TCommand C) {
  for (const TWord &W : cWordTable)
    if (W.Command == C) return W;
  return cWordTable[0];
}

// The 1-based position in its line where the loop of the RPT that Str begins with
// resumes: RPT's last letter, which matches no command; 0, the next line, when
// nothing follows RPT. Counted is what the walk had counted before RPT.
constexpr int64_t LoopResume(std::string_view Str, int64_t Counted) {
  constexpr size_t cKey = WordOf(TCommand::RPT).Key.size();
  return Str.size() > cKey ? Counted + int64_t(cKey) : 0;
}

// A line resumed at a loop's position runs at most this many bytes from there.
constexpr size_t cResumedBytes = 255;

// The walk over a line's tokens as the interpreter makes it: blanks are trimmed at
// both ends of what is left before each token, a token ends at a separator, and the
// separators after it are passed.
class TTokenWalk {
public:
  explicit TTokenWalk(std::string_view Line) : Rest(Line) {}

  // Trims the blanks before the next token; false when none is left.
  bool Next() {
    TrimBlanks(Rest);
    return !Rest.empty();
  }
  // The current token: what is left up to its first separator.
  std::string_view Token() const {
    size_t End = 0;
    while (End < Rest.size() && !IsSep(Rest[End]))
      End++;
    return Rest.substr(0, End);
  }
  // Passes the current token and the separators after it.
  // Counts in a local: a byte read could alias the members and reload them each time.
  void Skip() {
    size_t N = 0;
    while (N < Rest.size() && !IsSep(Rest[N]))
      N++;
    while (N < Rest.size() && IsSep(Rest[N]))
      N++;
    Rest.remove_prefix(N);
    Counted += int64_t(N);
  }

  std::string_view Rest; // the line from the current token on
  int64_t Counted = 0;   // bytes Skip has passed; the trims count none
};

namespace grammar_detail {
// The first bytes of a text as one number, byte I in bits 8I..8I+7, zero past its end.
constexpr uint32_t Packed(std::string_view S) {
  uint32_t P = 0;
  for (size_t I = 0; I < S.size() && I < 3; I++)
    P |= uint32_t(static_cast<unsigned char>(S[I])) << (8 * I);
  return P;
}
// Each row as a packed key and the mask of the bytes it fixes; rows are linked by first byte.
struct TIndex {
  std::array<uint8_t, 256> First{};
  std::array<uint8_t, cWordTable.size()> Next{};
  std::array<uint32_t, cWordTable.size()> Key{}, Mask{};
};
constexpr uint8_t cNoRow = 0xFF;
constexpr TIndex MakeIndex() {
  TIndex I;
  I.First.fill(cNoRow);
  I.Next.fill(cNoRow);
  for (size_t R = cWordTable.size(); R-- > 0;) {
    const std::string_view K = cWordTable[R].Key;
    for (size_t B = 0; B < K.size(); B++)
      if (K[B] != '#') I.Mask[R] |= 0xFFu << (8 * B);
    I.Key[R] = Packed(K) & I.Mask[R];
    const auto C = static_cast<unsigned char>(K[0]);
    I.Next[R] = I.First[C];
    I.First[C] = uint8_t(R);
  }
  return I;
}
inline constexpr TIndex cIndex = MakeIndex();
} // namespace grammar_detail

// The command the text begins with, or nullptr: a switch on the first byte into the rows.
// A '#' of a key is the second byte in every row that has one.
inline const TWord *MatchWord(std::string_view Str) {
  if (Str.empty()) return nullptr;
  using namespace grammar_detail;
  uint32_t P = static_cast<unsigned char>(Str[0]);
  if (Str.size() > 1) P |= uint32_t(static_cast<unsigned char>(Str[1])) << 8;
  if (Str.size() > 2) P |= uint32_t(static_cast<unsigned char>(Str[2])) << 16;
  for (uint8_t R = cIndex.First[P & 0xFF]; R != cNoRow; R = cIndex.Next[R]) {
    const TWord &W = cWordTable[R];
    if ((P & cIndex.Mask[R]) != cIndex.Key[R] || Str.size() < W.Key.size()) continue;
    if (W.Key[1] == '#' && IsSep(Str[1])) continue;
    return &W;
  }
  return nullptr;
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
