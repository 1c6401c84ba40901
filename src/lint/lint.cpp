// Each line is walked token by token as ExecCmd walks a line from its start;
// loops are paired in text order against a loop stack of four, as PushStack keeps.
#include "lint/lint.h"

#include "engine/grammar.h"
#include "engine/machine.h"

#include <algorithm>
#include <cstdio>

namespace {

// Lets Judge look at the digit and condition of an LV that stands at the very end of a line.
char At(std::string_view Str, size_t Pos) {
  return Pos < Str.size() ? Str[Pos] : '\0';
}

// A literal operand's value, -1 for any other form.
int Literal(std::string_view Two) {
  const TByteOperand B = ReadByte(Two);
  return B.Form == TByteForm::Literal ? B.Value : -1;
}

// Blanks other than the space are written as hex so that they show in a message. The cast keeps a
// byte from 0x80 up at two hex digits, where a signed char would be widened to eight.
std::string Quote(std::string_view Text) {
  std::string Q = "\"";
  for (char C : Text) {
    if (IsBlank(C) && C != ' ') {
      char Hex[8];
      std::snprintf(Hex, sizeof Hex, "\\x%02X", static_cast<unsigned char>(C));
      Q += Hex;
    } else {
      Q += C;
    }
  }
  return Q + '"';
}

// Unknown means MatchWord found no word, and Plain that the loops are not touched. INF and LV
// share Close, as both take the innermost loop off the stack; Abandon ends the walk of the line.
enum class TKind { Unknown, Plain, Rpt, Close, Clear, Restart, Abandon };

// What the command that Str begins with does, as ExecToken decides it.
struct TVerdict {
  TKind Kind = TKind::Unknown;
  std::string Name;    // the command as written: "WT=", "V0+", "LV3"
  std::string Problem; // why it does nothing or not what it seems; empty when fine
  bool Inert = false;  // the command does nothing at all
  size_t Used = 0;     // bytes of the token the command reads
};

// Str is the rest of the line and Tok the token it begins with. Colours, bytes and pixel lists are
// judged within Tok, but the operands of variable commands and LV are judged in Str, so they may
// reach past the token.
TVerdict Judge(std::string_view Str, std::string_view Tok) {
  TVerdict V;
  const TWord *W = MatchWord(Str);
  if (!W) return V;
  // Besides the reason this sets the flag that keeps TLinter::Token from also reporting leftover
  // characters.
  auto Inert = [&](std::string Why) {
    V.Problem = std::move(Why);
    V.Inert = true;
  };
  const TLayout &L = LayoutOf(*W);
  const size_t End = L.Operand + L.Width; // where a command of one operand ends
  V.Kind = TKind::Plain;
  V.Name = std::string(Tok.substr(0, W->Key.size()));
  switch (W->Operands) {
  case TOperands::Colour:
    V.Used = End;
    if (!ColourOk(Operand(Tok, L)))
      Inert(V.Name + " does nothing: invalid colour " + Quote(Operand(Tok, L)));
    break;
  case TOperands::Byte:
    V.Used = End;
    if (!ByteOk(Operand(Tok, L)))
      Inert(V.Name + " does nothing: invalid byte " + Quote(Operand(Tok, L)));
    break;
  case TOperands::VarByte: {
    V.Used = End;
    std::string_view Op = Operand(Str, L);
    // The first failed test gives the only message, and the division test sees only an operand
    // that passed ByteOk.
    if (!IsHex(Str[L.Digit]))
      Inert(Quote(Str.substr(0, W->Key.size())) + " does nothing: invalid variable digit " +
            Quote(Str.substr(L.Digit, 1)));
    else if (!ByteOk(Op))
      Inert(V.Name + " does nothing: invalid byte " + Quote(Operand(Tok, L)));
    else if (DividesByZero(*W, Op))
      Inert(V.Name + std::string(Op) + " does nothing: division by zero");
    break;
  }
  case TOperands::None:
    V.Used = W->Key.size();
    switch (W->Command) {
    case TCommand::CLR: V.Kind = TKind::Clear; break;
    case TCommand::RPT: V.Kind = TKind::Rpt; break;
    case TCommand::INF: V.Kind = TKind::Close; break;
    case TCommand::RST: V.Kind = TKind::Restart; break;
    default: break;
    }
    break;
  case TOperands::LoopTest: {
    char Digit = At(Str, L.Digit), Cond = At(Str, L.Condition);
    if (!IsHex(Digit)) {
      V.Kind = TKind::Abandon;
      V.Problem = "LV has no variable digit (it reads " + Quote(Part(Str, L.Digit, 1)) +
                  "): the rest of the line is abandoned and no loop is closed";
      return V;
    }
    // A digit alone is enough to close a loop. With Digit at 2, "LV3" has Used 3; a known
    // condition after it extends the name and moves Used to End. An invalid value is only a
    // problem, since the command still acts as a close.
    V.Kind = TKind::Close;
    V.Used = L.Digit + 1u;
    V.Name = std::string(Str.substr(0, V.Used));
    if (cLoopConditions.find(Cond) != std::string_view::npos) {
      V.Used = End;
      V.Name += Cond;
      if (!ByteOk(Operand(Str, L)))
        V.Problem = V.Name + " compares with -1 (invalid value " + Quote(Operand(Tok, L)) +
                    "), so it " + (Cond == '>' || Cond == '!' ? "always" : "never") + " loops back";
    }
    break;
  }
  case TOperands::PixelList: {
    std::string Passed;
    size_t Count = 0;
    // Stops at the first operand that is no valid byte; a pixel above 31 is noted but does not
    // stop the count. With Operand 3 and Width 2, "PM=001F20" gives Count 3, Used 9 and Passed "
    // 20". Forms other than a literal yield -1 and are never listed.
    for (; ByteOk(Operand(Tok, L, Count)); Count++)
      if (std::string_view D = Operand(Tok, L, Count); Literal(D) > 31)
        Passed += (Passed.empty() ? " " : ", ") + std::string(D);
    V.Used = L.Operand + Count * L.Width;
    if (Count == 0)
      Inert("PM= paints nothing: invalid pixel number " + Quote(Operand(Tok, L)));
    else if (!Passed.empty())
      V.Problem = "PM= passes over pixel" + Passed + " (pixels are 00..1F)";
    break;
  }
  }
  return V;
}

// True when Text is one known command, free of problems and with no bytes left over; this is what
// makes a joined pair of tokens worth suggesting.
bool Clean(const std::string &Text) {
  TVerdict V = Judge(Text, Text);
  return V.Kind != TKind::Unknown && V.Problem.empty() && V.Used >= Text.size();
}

// Changes ASCII letters only, whatever the locale, and leaves other bytes as they are.
std::string Upper(std::string_view Text) {
  std::string U(Text);
  for (char &C : U)
    if (C >= 'a' && C <= 'z') C = char(C - 'a' + 'A');
  return U;
}

// Whether a line holds a token that would close a loop.
bool HoldsClose(std::string_view Line) {
  for (TTokenWalk Walk(Line); Walk.Next(); Walk.Skip()) {
    const TWord *W = MatchWord(Walk.Rest);
    if (W && W->Loop && W->Command != TCommand::RPT) return true;
  }
  return false;
}

// Call Line for the lines in text order, then Finish once. The strings given to Line must stay in
// place until Finish, because open loops point at them. Out is not in position order: a warning
// about an RPT may come only when a later line closes or clears its loop.
class TLinter {
public:
  std::vector<TWarning> Out;

  void Line(int Number, const std::string &S) {
    // Settles an RST of the previous line while Open still shows the loops as that line left them.
    EndLine();
    LineNo = Number;
    LineLoop = {};
    std::string_view Prev;
    for (TTokenWalk Walk(S); Walk.Next(); Walk.Skip()) {
      // Off counts every byte before the token, whereas Walk.Counted leaves out trimmed ones; Push
      // takes the difference between the two.
      const size_t Off = size_t(Walk.Rest.data() - S.data());
      const std::string_view Tok = Walk.Token();
      if (!Token(S, Walk.Rest, Tok, Off, int(Walk.Counted), Prev)) return;
      Prev = Tok;
    }
  }

  // Reports the loops still open, then rewords the warnings on lone closes if Stale was set
  // anywhere in the script, even after them. EndLine has to run before Open is cleared, since it
  // looks for open loops.
  void Finish(bool LastLineCloses) {
    EndLine();
    for (const TOpen &O : Open)
      Warn(O.Line, O.Column,
           std::string("RPT has no LV or INF after it") +
               (LastLineCloses ? " (the one on the last line never runs)" : ""));
    Open.clear();
    // Entries the text does not account for may be on the stack when a lone LV runs.
    if (Stale)
      for (auto [Index, Name] : LoneCloses)
        Out[Index].Message = Name + " closes no open RPT: " +
                             (Name == "INF" ? "it returns" : "when it loops back it returns") +
                             " to an entry left on the loop stack, or to line 0 when there is none";
  }

  // Column counts from 1. The default length of 3 covers the word RPT, which the warnings raised
  // later from a TOpen point at.
  void Warn(int Line, size_t Column, std::string Message, size_t Length = 3) {
    Out.push_back({Line, int(Column), int(std::max<size_t>(Length, 1)), std::move(Message)});
  }

private:
  struct TOpen {
    int Line;
    size_t Column;
    int Resume;       // 1-based position the loop resumes at in its line, 0 for the next line
    size_t Uncounted; // bytes the trims removed before RPT, which its position leaves out
    // Not owned; Close reads the line again to see whether a resumed run would cut it.
    const std::string *S;
  };

  // Returns false only for Abandon, which makes Line drop the rest of the line. An unknown token
  // gets one message and touches no loop. Leftover characters are reported from Used on: a token
  // of 6 bytes with Used 5 has its last byte quoted.
  bool Token(const std::string &S, std::string_view Str, std::string_view Tok, size_t Off, int PO,
             std::string_view Prev) {
    TVerdict V = Judge(Str, Tok);
    auto Here = [&](std::string Message) { Warn(LineNo, Off + 1, std::move(Message), Tok.size()); };
    if (V.Kind == TKind::Unknown) return Here(Unknown(Tok, Prev)), true;
    if (!V.Problem.empty()) Here(V.Problem);
    if (V.Kind == TKind::Abandon) return false;
    // Glued to a last RPT, the characters still count as something following it.
    if (V.Kind == TKind::Rpt && Tok.size() > V.Used && Tok.size() == Str.size())
      Here(Quote(Tok.substr(V.Used)) +
           " after RPT does nothing itself, but RPT is then not the last token of its line: its "
           "loop starts at column " +
           std::to_string(LoopResume(Str, PO)) + " of this line instead of the next line");
    else if (!V.Inert && Tok.size() > V.Used)
      Here(Quote(Tok.substr(V.Used)) + " after " + std::string(Tok.substr(0, V.Used)) +
           " is ignored");
    // Reached by commands with a problem too, so an LV with an invalid value still takes its loop
    // off the stack.
    switch (V.Kind) {
    case TKind::Rpt: return Push(S, Str, Off, PO), true;
    case TKind::Close: return Close(V.Name, Off), true;
    case TKind::Restart: Restarts = true; return true;
    case TKind::Clear:
      for (const TOpen &O : Open)
        Warn(O.Line, O.Column,
             "RPT's loop is dropped: CLR at line " + std::to_string(LineNo) +
                 " empties the loop stack before an LV or INF closes it");
      // Emptied only after the warnings, so an LV or INF further on counts as a lone close.
      Open.clear();
      return true;
    default: return true;
    }
  }

  // The capitals are tried first and need only be a known command, perhaps with a faulty operand.
  // Joining with the previous token asks for more, a Clean result: after "WT=", the token "05" is
  // tried as "WT=05". Prev is empty for the first token of a line, which is then not joined.
  std::string Unknown(std::string_view Tok, std::string_view Prev) {
    std::string M = Quote(Tok) + " is not a command and is skipped";
    if (std::string U = Upper(Tok); Judge(U, U).Kind != TKind::Unknown)
      return M + "; did you mean " + Quote(U) + "?";
    if (std::string Joined = std::string(Prev) + std::string(Tok); !Prev.empty() && Clean(Joined))
      return M + "; the blank after " + Quote(Prev) + " splits the command " + Quote(Joined);
    return M;
  }

  // RST jumps once its line is done, leaving the loops still open on the stack.
  void EndLine() {
    // Only loops open at the end of the line matter, wherever the RST stood in it. Once set, Stale
    // stays set.
    Stale |= Restarts && !Open.empty();
    Restarts = false;
  }

  void Push(const std::string &S, std::string_view Str, size_t Off, int PO) {
    // A refused RPT is not pushed, so pairing goes on as on the real stack: with four loops open,
    // the LV meant for the fifth takes the fourth.
    if (Open.size() >= size_t(cStackHolds))
      return Warn(LineNo, Off + 1,
                  "RPT is not recorded: four loops are open, all the loop stack holds, so the "
                  "LVs after it pair with the loops around it");
    int Resume = int(LoopResume(Str, PO));
    // A call resumed at an earlier loop's position counts nothing before that position.
    if (Resume && LineLoop.Resume) {
      Warn(LineNo, Off + 1,
           "when the loop of the RPT at column " + std::to_string(LineLoop.Column) +
               " loops back, the line runs again from column " + std::to_string(LineLoop.Resume) +
               " without counting the bytes before it, so this RPT records a position at or "
               "before its own R: repeating its loop can run RPT again and leave entries on the "
               "loop stack that no LV pairs");
      Stale = true;
    }
    // With RPT at offset 6 and a counted position of 4, Uncounted is 2, which Close later tests.
    Open.push_back({LineNo, Off + 1, Resume, Off - size_t(PO), &S});
    if (Resume && !LineLoop.Resume) LineLoop = {Off + 1, Resume};
  }

  void Close(const std::string &Name, size_t Off) {
    if (Open.empty()) {
      // The size before Warn adds its entry is the index that entry will get, so this must come
      // first.
      LoneCloses.push_back({Out.size(), Name});
      return Warn(LineNo, Off + 1,
                  Name + " closes no open RPT: " +
                      (Name == "INF" ? "it jumps" : "when it loops back it jumps") + " to line 0",
                  Name.size());
    }
    TOpen O = Open.back();
    Open.pop_back();
    // The loop starts on the next line, so neither its column nor a cut of this line matters.
    if (O.Resume == 0) return;
    auto At = [&](std::string Message) { Warn(O.Line, O.Column, std::move(Message)); };
    // Each repetition would leave one more entry behind, so later lone closes may find something
    // on the stack.
    Stale |= O.Uncounted >= 2;
    if (O.Uncounted >= 2)
      At("the loop resumes at column " + std::to_string(O.Resume) + ", not after RPT (the " +
         std::to_string(O.Uncounted) +
         " bytes trimmed before it are not counted): each repetition runs RPT again and opens "
         "one more loop");
    // End is the offset of the first byte a resumed run no longer reaches. If cResumedBytes were
    // 100, Resume 9 would give End 108, and the cut would start at column 109. Blanks beyond End
    // are harmless, so only other characters bring the warning.
    size_t End = size_t(O.Resume) - 1 + cResumedBytes;
    std::string_view Cut = Part(*O.S, End, std::string::npos);
    if (std::any_of(Cut.begin(), Cut.end(), [](char C) { return !IsBlank(C); }))
      At("the line is " + std::to_string(O.S->size()) + " bytes and a resumed line runs only " +
         std::to_string(cResumedBytes) + " of them: when the loop resumes at column " +
         std::to_string(O.Resume) + ", columns " + std::to_string(End + 1) + " on are cut");
  }

  int LineNo = 0;
  // The innermost loop is at the back. It carries over from line to line and never holds more than
  // cStackHolds entries.
  std::vector<TOpen> Open;
  // The first RPT of the current line whose loop resumes within the line.
  struct {
    size_t Column = 0;
    int Resume = 0;
  } LineLoop;
  bool Restarts = false; // the current line holds an RST
  bool Stale = false;    // the loop stack may hold entries the text does not pair
  // Index into Out and command name of each close that found no open loop. Out may only grow until
  // Finish has used these indexes.
  std::vector<std::pair<size_t, std::string>> LoneCloses;
};

} // namespace

// All lines but the last are walked, as the last one never runs; Finish only learns whether it
// holds a close. With a single line nothing is walked, and an empty script gives no warnings.
std::vector<TWarning> LintScript(const std::vector<std::string> &Lines) {
  TLinter L;
  int Count = int(Lines.size());
  for (int I = 0; I + 1 < Count; I++)
    L.Line(I + 1, Lines[size_t(I)]);
  L.Finish(Count > 0 && HoldsClose(Lines.back()));
  if (Count > 0) {
    const std::string &Last = Lines.back();
    auto First = std::find_if(Last.begin(), Last.end(), [](char C) { return !IsBlank(C); });
    // End.base() is one past the last character that is not blank: for "  AB " the warning has
    // column 3 and length 2. A line of blanks gets none.
    auto End = std::find_if(Last.rbegin(), Last.rend(), [](char C) { return !IsBlank(C); });
    if (First != Last.end())
      L.Warn(Count, size_t(First - Last.begin()) + 1,
             "the last line is never executed: fetching it ends debug mode",
             size_t(End.base() - First));
  }
  // Sorted only now, since Finish finds warnings by their index. Being stable, the sort keeps
  // warnings at the same position in the order they were raised.
  std::stable_sort(L.Out.begin(), L.Out.end(), [](const TWarning &A, const TWarning &B) {
    return A.Line != B.Line ? A.Line < B.Line : A.Column < B.Column;
  });
  // A member of a local object is not moved on return by itself, so without the move the list
  // would be copied.
  return std::move(L.Out);
}
