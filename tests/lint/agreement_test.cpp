// The checker and the colours against the interpreter, on random lines and scripts from a
// fixed seed: what they call passed over changes nothing, and their loop pairing holds on a
// fresh machine.
#include "engine/grammar.h"
#include "lint/lint.h"

#include "../engine/host_fake.h"
#include "../engine/machine_dump.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

const char *const cTokens[] = {
    "PC=FF8000", "PC=FF80", "GC=V0TP1F", "GF=02", "PF=5",  "PB=FF", "GB=GG",  "V0=02",
    "V1+01",     "V2-V0",   "V3*03",     "V0/00", "V1%02", "VG=01", "V =01",  "CLR",
    "NEG",       "REV",     "REVERSE",   "RPT",   "RST",   "LV0",   "LV1<02", "LV2>",
    "LV0!GG",    "LVX",     "LV 0",      "INF",   "WT=03", "WT=3",  "PNT",    "PM=00011F",
    "PM=0020",   "PM=0",    "pnt",       "clr",   "X",     "T",     "00",     "FF0000",
    "V1=RD",     "PC=RDRD", "PM=RP00",   "VG=RP",
};
const char *const cGlued[] = {"", "", "", "X", "05", "\x01", "PNT", "Q7"};
const char *const cSeps[] = {" ", " ", "  ", "\t", " \t "};

std::string RandomLine(std::mt19937 &Rng) {
  auto Pick = [&](const auto &List) {
    return std::string(List[std::uniform_int_distribution<size_t>(0, std::size(List) - 1)(Rng)]);
  };
  std::string Line;
  for (int I = std::uniform_int_distribution(1, 7)(Rng); I > 0; I--)
    Line += Pick(cTokens) + Pick(cGlued) + Pick(cSeps);
  return Line;
}

// What one line does to a machine with loops open, run three times over as the debugger
// fetches a line again after a loop-back.
std::string Effect(const std::string &Line) {
  TRecordingHost Host;
  TScriptMachine M(Host);
  M.Seed(1);
  M.CurV[0] = 2;
  M.CurV[1] = 1;
  M.CurV[2] = 3;
  M.PushStack(2, 0);
  M.PushStack(4, 0);
  std::string Calls;
  for (int I = 0; I < 3; I++) {
    M.CurStr = 5;
    M.ExecCmd(Line);
  }
  for (const std::string &C : Host.Calls)
    Calls += C + " ";
  return Dump(M) + Calls;
}

bool Blank(std::string_view Text) {
  return std::all_of(Text.begin(), Text.end(), IsBlank);
}

// Where blanking is not neutral, for reasons of the interpreter's own: blanks the trim takes at
// the line's start are not counted in the positions RPT records; an RPT that only passed-over text
// follows still starts its loop on its own line; commands that do nothing still draw RD and RP.
bool Neutral(const std::string &Line, size_t Start, size_t End) {
  if (Blank(std::string_view(Line).substr(0, Start))) return false;
  const std::string_view Text = std::string_view(Line).substr(Start, End - Start);
  if (Text.find("RD") != Text.npos || Text.find("RP") != Text.npos) return false;
  for (size_t P = Line.find("RPT"); P < Start; P = Line.find("RPT", P + 1))
    if (Blank(std::string_view(Line).substr(P + 3, Start - P - 3)) &&
        Blank(std::string_view(Line).substr(End)))
      return false;
  return true;
}

// False when the range cannot be blanked without changing its neighbours, and nothing was checked.
bool ExpectBlankingChangesNothing(const std::string &Line, size_t Start, size_t End,
                                  const std::string &Why) {
  if (!Neutral(Line, Start, End)) return false;
  std::string Blanked = Line;
  std::fill(Blanked.begin() + long(Start), Blanked.begin() + long(End), ' ');
  EXPECT_EQ(Effect(Blanked), Effect(Line))
      << "line \"" << Line << "\", blanked \"" << Blanked << "\" for: " << Why;
  return true;
}

// The part of the token a warning speaks of as passed over, or an empty range.
std::pair<size_t, size_t> PassedOver(const TWarning &W) {
  const size_t Start = size_t(W.Column - 1), End = Start + size_t(W.Length);
  const std::string &M = W.Message;
  if (M.find(" is not a command and is skipped") != std::string::npos ||
      M.find(" does nothing: ") != std::string::npos || M.starts_with("PM= paints nothing"))
    return {Start, End};
  if (M.ends_with(" is ignored")) {
    const size_t Word = M.rfind(' ', M.size() - std::string(" is ignored").size() - 1) + 1;
    const size_t Used = M.size() - std::string(" is ignored").size() - Word;
    return {Start + Used, End};
  }
  return {0, 0};
}

TEST(Agreement, BlankingWhatTheCheckerCallsPassedOverChangesNothing) {
  std::mt19937 Rng(2024);
  int Blanked = 0;
  for (int I = 0; I < 1500; I++) {
    const std::string Line = RandomLine(Rng);
    for (const TWarning &W : LintScript({Line, ""})) {
      auto [Start, End] = PassedOver(W);
      if (Start == End) continue;
      Blanked += ExpectBlankingChangesNothing(Line, Start, End, W.Message);
    }
  }
  EXPECT_GT(Blanked, 1000);
}

TEST(Agreement, BlankingWhatTheColoursCallPassedOverChangesNothing) {
  std::mt19937 Rng(77);
  int Blanked = 0;
  for (int I = 0; I < 1500; I++) {
    const std::string Line = RandomLine(Rng);
    for (const TSpan &S : ClassifyLine(Line))
      if (S.Kind == TSpanKind::PassedOver)
        Blanked += ExpectBlankingChangesNothing(Line, size_t(S.Start), size_t(S.Start + S.Length),
                                                "passed-over span");
  }
  EXPECT_GT(Blanked, 1000);
}

// A script of loop lines, each with at most one loop word and RST on lines of its own.
std::vector<std::string> RandomLoopScript(std::mt19937 &Rng) {
  const char *const Loops[] = {"RPT",    "RPT PNT", "  RPT PNT", "LV0",     "LV1",
                               "LV2!00", "LV0<01",  "INF",       "PNT LV1", "RPT V3+01"};
  const char *const Plain[] = {"PNT", "V0=02", "V1=01 V2=01", "CLR", "RST", "X", "PB=FF"};
  std::vector<std::string> Lines;
  for (int I = std::uniform_int_distribution(2, 9)(Rng); I > 0; I--) {
    if (std::uniform_int_distribution(0, 2)(Rng) > 0)
      Lines.push_back(Loops[std::uniform_int_distribution<size_t>(0, std::size(Loops) - 1)(Rng)]);
    else
      Lines.push_back(Plain[std::uniform_int_distribution<size_t>(0, std::size(Plain) - 1)(Rng)]);
  }
  Lines.push_back("");
  return Lines;
}

// Runs a script as the debugger steps it on a fresh machine, until the first jump to line 0.
// Calls Jump(line, target, emptyPop) for every loop-back or restart that moves the caret.
void Step(const std::vector<std::string> &Lines,
          const std::function<void(int, int32_t, bool)> &Jump) {
  struct THost : IScriptHost {
    TScriptMachine *M = nullptr;
    std::function<void(int32_t)> OnSelect;
    void Wait(int32_t) override {}
    void SelectStr(int32_t SN) override { OnSelect(SN); }
  } Host;
  TScriptMachine M(Host);
  Host.M = &M;
  int Line = 0;
  bool AtZero = false;
  // An empty pop leaves the entry (0, 0); an RPT after RST on line 1 records (0, its column).
  Host.OnSelect = [&](int32_t SN) {
    const bool EmptyPop = SN == 0 && M.CurPos == 0;
    Jump(Line, SN, EmptyPop);
    AtZero |= SN == 0;
  };
  const int Count = int(Lines.size());
  for (int Step = 0; Step < 300 && !AtZero; Step++) {
    Line = M.CurStr;
    const std::string Text = Line >= 1 && Line <= Count ? Lines[size_t(Line - 1)] : "";
    M.CurStr++;
    if (Count < M.CurStr) break;
    M.ExecCmd(Text);
  }
}

std::string Join(const std::vector<std::string> &Lines) {
  std::string S;
  for (const std::string &L : Lines)
    S += L + "\n";
  return S;
}

// A lone LV or INF is certain to jump to line 0 when the checker says so, and every jump that
// pops an empty stack comes from a line the checker flags. The pairing assumes a fresh machine.
TEST(Agreement, LoneLoopClosesAgreeWithTheInterpreter) {
  std::mt19937 Rng(99);
  int EmptyPops = 0;
  for (int I = 0; I < 3000; I++) {
    const std::vector<std::string> Lines = RandomLoopScript(Rng);
    std::vector<int> Lone, Certain;
    for (const TWarning &W : LintScript(Lines))
      if (W.Message.find(" closes no open RPT") != std::string::npos) {
        Lone.push_back(W.Line);
        if (W.Message.ends_with("jumps to line 0")) Certain.push_back(W.Line);
      }
    auto Has = [](const std::vector<int> &V, int L) {
      return std::find(V.begin(), V.end(), L) != V.end();
    };
    Step(Lines, [&](int Line, int32_t Target, bool EmptyPop) {
      if (Lines[size_t(Line - 1)].find("RST") != std::string::npos) return;
      if (EmptyPop) {
        EmptyPops++;
        EXPECT_TRUE(Has(Lone, Line)) << "line " << Line << " pops an empty stack in\n"
                                     << Join(Lines);
      }
      if (Has(Certain, Line)) {
        EXPECT_TRUE(EmptyPop) << "line " << Line << " loops back to " << Target << " in\n"
                              << Join(Lines);
      }
    });
  }
  EXPECT_GT(EmptyPops, 300);
}

} // namespace
