/*
 * Turns the words and operands of the script language into the short English texts of the
 * completion list and the hovers. Commands are looked up by their TCommand in one table, whose
 * effect serves as the completion hint and, with the written form, as the hover. Operands are read
 * by ReadByte, one byte at a time, and described by the form it reports.
 */
#include "cli/lsp_words.h"

#include <array>
#include <utility>

namespace {

struct TCommandText {
  TCommand Command;
  std::string_view Form, Effect;
};

// The size must equal the number of rows: too many do not compile, and missing ones would be
// filled with empty rows that carry the enum's zero value. TextOf finds rows by Command, so apart
// from the first, their order is free.
constexpr std::array<TCommandText, 22> cCommandTexts = {{
    {TCommand::PC, "PC=rrggbb", "set the paint colour"},
    {TCommand::GC, "GC=rrggbb", "colour of all 32 pixels"},
    {TCommand::GF, "GF=bb", "fade step of all 32 pixels"},
    {TCommand::PF, "PF=bb", "set the paint fade step"},
    {TCommand::PB, "PB=bb", "set the paint brightness"},
    {TCommand::GB, "GB=bb", "brightness of all 32 pixels"},
    {TCommand::VSet, "Vn=bb", "set variable n"},
    {TCommand::VAdd, "Vn+bb", "add to variable n; the result stops at 255"},
    {TCommand::VSub, "Vn-bb", "subtract from variable n; a result below 0 becomes 255"},
    {TCommand::VMul, "Vn*bb", "multiply variable n; the result stops at 255"},
    {TCommand::VDiv, "Vn/bb",
     "divide variable n, dropping the remainder; dividing by 00 leaves it as it is"},
    {TCommand::VMod, "Vn%bb", "remainder of variable n divided by bb; by 00 leaves it as it is"},
    {TCommand::CLR, "CLR",
     "reset: paint colour black, paint fade step 0, paint brightness 255, every pixel black, "
     "dark and without fade, all variables 0, every open loop forgotten"},
    {TCommand::NEG, "NEG", "turn every brightness upside down: 255 - brightness"},
    {TCommand::REV, "REV", "flip the reverse flag: PM= counts pixels from the other end"},
    {TCommand::RPT, "RPT", "mark the start of a loop"},
    {TCommand::RST, "RST", "make line 1 the next line to run; the rest of this line runs first"},
    {TCommand::LV, "LVn",
     "end of a loop: if Vn is not 0, lower it by 1 and go back (LVn=bb, LVn!bb, LVn<bb, LVn>bb: "
     "go back while Vn is equal, not equal, less than, greater than bb)"},
    {TCommand::INF, "INF", "endless end of a loop: always go back"},
    {TCommand::WT, "WT=bb", "wait that many frames, 0 ... 255"},
    {TCommand::PNT, "PNT", "wait one frame"},
    {TCommand::PM, "PM=bb...",
     "paint the listed pixels with the paint registers; numbers 20 ... FF paint nothing"},
}};

const TCommandText &TextOf(TCommand C) {
  for (const TCommandText &T : cCommandTexts)
    if (T.Command == C) return T;
  // A command without a row gets the first row's text, so a new command needs its own row in the
  // table.
  return cCommandTexts[0];
}

// The operand words' own hints, beside those of the variables and loop ends.
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> cOperandWords = {{
    {"TP", "31, the number of the top pixel"},
    {"RD", "a random number 0 ... 255, drawn afresh each time it is read"},
    {"RP", "a random pixel number 0 ... 31, drawn afresh each time it is read"},
}};

std::string ByteHelp(std::string_view Two) {
  const TByteOperand B = ReadByte(Two);
  switch (B.Form) {
  case TByteForm::Literal: return std::to_string(B.Value);
  // Value is the variable's number here, an index from 0 to 15: 10 gives variable VA.
  case TByteForm::Variable: return "variable V" + std::string(1, "0123456789ABCDEF"[B.Value]);
  case TByteForm::Top: return "31, the top pixel";
  case TByteForm::Random: return "a random number 0 ... 255";
  case TByteForm::RandomPixel: return "a random pixel number 0 ... 31";
  case TByteForm::Invalid: break;
  }
  return "invalid";
}

} // namespace

std::string_view CompletionHint(std::string_view Word) {
  for (auto [W, Hint] : cOperandWords)
    if (W == Word) return Hint;
  // Tested before MatchWord, so a bare variable name gets this hint and not a command's.
  if (Word.size() == 2 && Word[0] == 'V') return "a variable, 0 ... 255";
  if (const TWord *W = MatchWord(Word)) return TextOf(W->Command).Effect;
  // An unknown word has an empty hint.
  return {};
}

std::string CommandHelp(const TWord &W) {
  const TCommandText &T = TextOf(W.Command);
  return "`" + std::string(T.Form) + "`: " + std::string(T.Effect);
}

std::string OperandHelp(std::string_view Operand) {
  // Length alone tells the kinds apart: FF8000 reads as red 255, green 128, blue 0, while 1F gives
  // byte 1F: 31.
  if (Operand.size() != 6) return "byte " + std::string(Operand) + ": " + ByteHelp(Operand);
  return "colour " + std::string(Operand) + ": red " + ByteHelp(Channel(Operand, 0)) + ", green " +
         ByteHelp(Channel(Operand, 1)) + ", blue " + ByteHelp(Channel(Operand, 2));
}
