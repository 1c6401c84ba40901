// Runs the built zscript on small scripts and checks what it prints.
#include "cli/host.h"
#include "small_disk.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <png.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

namespace {

// Code stays -1 when the program did not exit by itself, for instance when a signal ended it, so a
// crash matches none of the expected statuses.
struct TResult {
  int Code = -1;
  std::string Out, Err;
};

// Each test works in a directory of its own, named after the process and the test, so that tests
// run side by side do not touch each other's files. The scripts, the captured output and most
// pictures live there and go with it in TearDown.
class CliTest : public testing::Test {
protected:
  void SetUp() override {
    Dir =
        fs::temp_directory_path() / ("zscript_cli_" + std::to_string(getpid()) + "_" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(Dir);
  }
  void TearDown() override { fs::remove_all(Dir); }

  // Written in binary so that the line ends reach the program as the test spells them. A second
  // call with the same Name replaces the first script, so two scripts needed at once must have
  // different names.
  std::string Script(const std::string &Text, const std::string &Name = "s.sc") {
    fs::path P = Dir / Name;
    std::ofstream(P, std::ios::binary) << Text;
    return P.string();
  }

  // Standard output goes to Stdout when given, else into TResult::Out.
  // Env: "NAME=VALUE " settings for this run alone.
  TResult Zscript(const std::string &Args, const std::string &Stdout = "",
                  const std::string &Env = "") {
    std::string Out = (Dir / "out").string(), Err = (Dir / "err").string();
    // The command goes through the shell. Args is pasted in unquoted, so a caller can pass several
    // arguments but must quote those with characters special to the shell, such as ? or #. Env
    // stands before the command as assignments, which is why it has to end with a space.
    int Status = std::system((Env + "'" + ZSCRIPT_PATH + "' " + Args + " >'" +
                              (Stdout.empty() ? Out : Stdout) + "' 2>'" + Err + "'")
                                 .c_str());
    return {WIFEXITED(Status) ? WEXITSTATUS(Status) : -1, Stdout.empty() ? Slurp(Out) : "",
            Slurp(Err)};
  }

  // A FIFO nothing reads: writing it would wait for ever.
  std::string Fifo() {
    fs::path P = Dir / "fifo";
    // The table of bad inputs asks for the path twice, for the arguments and for the message; the
    // second call must find the pipe already made.
    if (!fs::exists(P)) mkfifo(P.c_str(), 0600);
    return P.string();
  }

  // Runs a trace that has to succeed without a word on stderr, and parses its output as one JSON
  // record per line. The checks are EXPECT because ASSERT cannot be used in a function that
  // returns a value; callers check the number of records before they index them where a short
  // trace would matter.
  std::vector<json> Trace(const std::string &Args) {
    TResult R = Zscript("trace " + Args);
    EXPECT_EQ(R.Code, 0) << R.Err;
    EXPECT_EQ(R.Err, "");
    std::vector<json> Records;
    std::istringstream In(R.Out);
    for (std::string Line; std::getline(In, Line);)
      Records.push_back(json::parse(Line));
    return Records;
  }

  static std::string Slurp(const std::string &Path) {
    std::ifstream In(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
  }

  fs::path Dir;
};

// An event is a pair of name and value. The value of a Frame is its list of LED colours, so
// Frames(Rec)[0][0] is LED 0 in the record's first frame.
std::vector<json> Frames(const json &Rec) {
  std::vector<json> F;
  for (const json &E : Rec["events"])
    if (E[0] == "Frame") F.push_back(E[1]);
  return F;
}

TEST_F(CliTest, StepsUntilFetchingTheLastLineEndsDebugMode) {
  // Record 0 is the state before any step and each later record is one step, so three lines give
  // four records.
  auto R = Trace(Script("CLR\r\nPB=FF PM=00\r\nWT=01\r\n"));
  ASSERT_EQ(R.size(), 4u);
  std::vector<std::string> Keys;
  for (auto &[Key, Value] : R[0].items())
    Keys.push_back(Key);
  // The parser is ordered_json, which keeps keys as they were written, so this fixes their order
  // as well as their names.
  EXPECT_EQ(Keys,
            (std::vector<std::string>{"step", "fetched", "events", "DbgMode", "CurStr", "CurPos",
                                      "ToStr", "TimerWait", "Timer", "StackHead", "Stack", "CurV",
                                      "CurColor", "CurFade", "CurBright", "Rev", "Pixel"}));
  EXPECT_EQ(R[0]["fetched"], nullptr);
  EXPECT_EQ(R[0]["events"], json::parse(R"([["SelectStr",1]])"));
  EXPECT_EQ(R[0]["Stack"].size(), 5u);
  EXPECT_EQ(R[1]["fetched"], 1);
  EXPECT_EQ(R[1]["CurBright"], 255);
  // A pixel is its brightness, its fade and its colour: PB=FF gives 255, and the colour is still
  // black.
  EXPECT_EQ(R[2]["Pixel"][0], json::parse(R"([255,0,"000000"])"));
  EXPECT_EQ(R[3]["step"], 3);
  EXPECT_EQ(R[3]["fetched"], 3);
  EXPECT_EQ(R[3]["DbgMode"], false);
  EXPECT_EQ(R[3]["CurStr"], 0);
  EXPECT_EQ(R[3]["events"].size(), 1u) << "the wait on the last line never runs";
}

TEST_F(CliTest, SingleStepPushesEachWaitBeforeItsFades) {
  // Both waits stand on one line, so a single step runs them both. The fade PF=10 is hexadecimal,
  // 16 a tick.
  auto R = Trace(Script("CLR PC=FF0000 PF=10 PM=00 WT=02 WT=05\nend\n"));
  ASSERT_EQ(R.size(), 3u);
  const json &E = R[1]["events"];
  ASSERT_EQ(E.size(), 5u);
  EXPECT_EQ(E[0], json::parse(R"(["Wait",2])"));
  EXPECT_EQ(E[1][1][0], "FE0000");
  EXPECT_EQ(E[2], json::parse(R"(["Wait",5])"));
  // The first wait lasts two ticks, so LED 0 goes from FE, 254, to 254 - 2 x 16 = 222, which is
  // DE.
  EXPECT_EQ(E[3][1][0], "DE0000") << "two fade ticks of 16 after the first push";
  EXPECT_EQ(E[4], json::parse(R"(["SelectStr",2])"));
  // All 2 + 5 ticks of the two waits have passed by the end of the step: 255 - 112 leaves a
  // brightness of 143.
  EXPECT_EQ(R[1]["Pixel"][0][0], 255 - 7 * 16);
}

TEST_F(CliTest, AutoRunShowsPendingFramesOnePerTick) {
  auto R = Trace("--auto " + Script("CLR PC=FF0000 PF=10 PM=00 WT=03\nPNT\nend\n"));
  ASSERT_EQ(R.size(), 9u);
  EXPECT_EQ(R[1]["Timer"], true);
  EXPECT_EQ(R[1]["events"], json::array());
  EXPECT_EQ(R[2]["fetched"], 1);
  EXPECT_EQ(R[2]["TimerWait"], 3);
  const char *Led0[] = {"FE0000", "EE0000", "DE0000"};
  // Fetching the line sets the wait to 3 and shows nothing yet. The three ticks after it show one
  // frame each, 16 darker every time, and count the wait down to 2, 1 and 0.
  for (int I = 0; I < 3; I++) {
    SCOPED_TRACE(I);
    EXPECT_EQ(R[3 + I]["fetched"], nullptr);
    ASSERT_EQ(Frames(R[3 + I]).size(), 1u);
    EXPECT_EQ(Frames(R[3 + I])[0][0], Led0[I]);
    EXPECT_EQ(R[3 + I]["TimerWait"], 2 - I);
  }
  EXPECT_EQ(R[6]["fetched"], 2);
  EXPECT_EQ(R[8]["fetched"], 3);
  EXPECT_EQ(R[8]["DbgMode"], false);
  EXPECT_EQ(R[8]["Timer"], false);
}

TEST_F(CliTest, RunToLineStopsBeforeTheTargetAndDropsItsFrames) {
  auto R = Trace("--to-line 4 " + Script("PNT\nPNT\nPNT\nPNT\nPNT\nend\n"));
  std::vector<json> Fetched;
  size_t FrameCount = 0;
  for (const json &Rec : R) {
    if (Rec["fetched"] != nullptr) Fetched.push_back(Rec["fetched"]);
    FrameCount += Frames(Rec).size();
  }
  EXPECT_EQ(Fetched, (std::vector<json>{1, 2, 3}));
  EXPECT_EQ(FrameCount, 2u);
  EXPECT_EQ(R[1]["ToStr"], 4);
  const json &Last = R.back();
  EXPECT_EQ(Last["DbgMode"], true);
  EXPECT_EQ(Last["Timer"], false);
  EXPECT_EQ(Last["CurStr"], 4);
  EXPECT_EQ(Last["ToStr"], 0);
  // Nothing is left waiting, and ToStr is back at 0, so a later run would not stop at the old
  // target.
  EXPECT_EQ(Last["TimerWait"], 0);
}

TEST_F(CliTest, MaxStepsCapsAnEndlessScript) {
  std::string S = Script("RST\nend\n");
  // The starting record is not counted as a step: a limit of 5 gives six records, and a limit of 0
  // leaves just the start.
  EXPECT_EQ(Trace("--max-steps 5 " + S).size(), 6u);
  EXPECT_EQ(Trace("--auto --max-steps 0 " + S).size(), 1u);
}

TEST_F(CliTest, SeedMakesRandomOperandsRepeatable) {
  std::string S = Script("V0=RD V1=RD V2=RP\nend\n");
  EXPECT_EQ(Trace("--seed 7 " + S)[1]["CurV"], Trace("--seed 7 " + S)[1]["CurV"]);
}

// A record without its number, its fetch and its events: the state it left.
json State(json Rec) {
  // Rec is a copy, so the caller's record keeps these keys and its events can still be compared
  // afterwards.
  for (const char *Key : {"step", "fetched", "events"})
    Rec.erase(Key);
  return Rec;
}

TEST_F(CliTest, ActionsStopAtBreakpointsAndStepBackExactly) {
  std::string S = Script("V0+01\nV1=RD WT=02\nV2=RD PC=RDRDRD\nRST\nend\n");
  auto R = Trace("--seed 3 --actions break:3,run,step,back,step " + S);
  // Start, break, run, two line ticks, step, back, step.
  ASSERT_EQ(R.size(), 8u);
  EXPECT_EQ(R[1]["events"], json::array());
  EXPECT_EQ(R[4]["CurStr"], 3);
  EXPECT_EQ(R[4]["Timer"], false);
  EXPECT_EQ(R[4]["TimerWait"], 0);
  EXPECT_EQ(R[5]["fetched"], 3);
  EXPECT_EQ(R[6]["fetched"], nullptr);
  EXPECT_EQ(R[6]["events"], json::array());
  EXPECT_EQ(State(R[6]), State(R[4]));
  EXPECT_EQ(R[7]["fetched"], 3);
  EXPECT_EQ(R[7]["events"], R[5]["events"]);
  EXPECT_EQ(State(R[7]), State(R[5]));
}

// Records 3..8 are the run's six ticks, the session's steps 1..6.
TEST_F(CliTest, TravelRestoresARecordAndStepsFromItAreSingleSteps) {
  std::string S = Script("V0=RD WT=02\nV1=RP PNT\nPC=RDRDRD PM=V0\nRST\nend\n");
  auto R = Trace("--seed 4 --actions break:4,run,travel:2,travel:0,step,step,step,travel:9 " + S);
  // One start, the break, the run, its six ticks, two travels, three steps and the last travel
  // make 15. The session counts from its first tick, so its step N is record N + 2 here: travel:2
  // has to match record 4.
  ASSERT_EQ(R.size(), 15u);
  ASSERT_EQ(R[8]["CurStr"], 4);
  EXPECT_EQ(R[9]["fetched"], nullptr);
  EXPECT_EQ(R[9]["events"], json::array());
  // The ticks ran with the timer on; travel leaves it off.
  json Travelled = State(R[9]);
  // Timer is the one field allowed to differ, so it is set by hand and the rest is compared whole.
  Travelled["Timer"] = true;
  EXPECT_EQ(Travelled, State(R[4]));
  EXPECT_EQ(State(R[10]), State(R[0]));
  // Steps from the start are the steps of a session that never ran: single
  // steps with the same random draws, not the run's ticks.
  auto Plain = Trace("--seed 4 --actions step,step,step " + S);
  // Records 11 to 13 are the three steps taken after travel:0; Plain holds the same steps as its
  // records 1 to 3.
  for (size_t I = 1; I <= 3; I++) {
    EXPECT_EQ(State(R[10 + I]), State(Plain[I])) << I;
    EXPECT_EQ(R[10 + I]["events"], Plain[I]["events"]) << I;
  }
  // The run's records after the start are gone with its future.
  EXPECT_EQ(State(R[14]), State(R[13]));
}

// A step and its step back leave nothing behind: Run then ticks as from the start.
TEST_F(CliTest, RunAfterSteppingBackOverAStepIsTheRunFromThere) {
  std::string S = Script("GC=FF0000 GB=FF GF=10 PNT\nWT=02\nX\n");
  auto Undone = Trace("--seed 2 --actions step,back,run " + S);
  auto Plain = Trace("--seed 2 --actions run " + S);
  ASSERT_EQ(Undone.size(), Plain.size() + 2);
  for (size_t I = 1; I < Plain.size(); I++) {
    EXPECT_EQ(State(Undone[I + 2]), State(Plain[I])) << I;
    EXPECT_EQ(Undone[I + 2]["events"], Plain[I]["events"]) << I;
  }
  // Makes sure that the runs compared above do pass through a frame that is waited for, so the
  // match covers the timer's part of the state too.
  EXPECT_EQ(Plain[2]["TimerWait"], 1);
}

TEST_F(CliTest, AutoAndToLineAreTheActionsRunAndTo) {
  std::string S = Script("V0=02\nRPT\nV1=RD WT=01\nLV0\nPNT\nend\n");
  // Whole records are compared, with their numbers and events, so the short options may not add or
  // leave out a record of their own.
  EXPECT_EQ(Trace("--seed 5 --auto " + S), Trace("--seed 5 --actions run " + S));
  EXPECT_EQ(Trace("--seed 5 --to-line 4 " + S), Trace("--seed 5 --actions to:4 " + S));
}

// Pause while idle and back with no history are disabled: their records change nothing.
// The trace ends after --max-steps records, in the middle of a run too.
TEST_F(CliTest, DisabledActionsGiveRecordsThatChangeNothing) {
  std::string S = Script("V0+01\nRST\nend\n");
  auto R = Trace("--actions pause,back,run,step --max-steps 4 " + S);
  // The start, the pause, the back, the run and its first tick make five. RST keeps the script
  // going round, so the limit cuts the run while its timer is on and the final step is never
  // reached.
  ASSERT_EQ(R.size(), 5u);
  EXPECT_EQ(State(R[1]), State(R[0]));
  EXPECT_EQ(State(R[2]), State(R[0]));
  EXPECT_EQ(R[4]["Timer"], true);
}

// Only stepping back uses the history: the host of run and render keeps none.
TEST(CliHost, KeepsNoStepBackHistoryUnlessAsked) {
  // Drives the host directly, without the program. The pass with recording on shows that these 100
  // ticks do fill the history, which gives the empty history of the other pass its meaning.
  for (bool Record : {false, true}) {
    TScriptLines Lines;
    std::string Error;
    ASSERT_TRUE(LoadScript(EXAMPLES_DIR "/sparkle.sc", Lines, Error)) << Error;
    TCliHost H(Lines);
    if (Record) H.Debugger().RecordHistory = true;
    H.Debugger().DebugMode(true);
    H.Debugger().ActAutoRunExecute();
    for (int I = 0; I < 100; I++)
      H.Debugger().RunTimerTimer();
    EXPECT_EQ(H.Debugger().History.Empty(), !Record);
  }
}

TEST_F(CliTest, RunPrintsOneLineOfColoursPerFrameWhenPiped) {
  std::string S = Script("CLR PC=00FF00 PM=00 WT=02\nend\n");
  TResult R = Zscript("run --fast " + S);
  EXPECT_EQ(R.Code, 0);
  // There are 32 LEDs to a line. After the first come 31 cells of seven characters, a space and
  // six hex digits.
  std::string Rest(31 * 7, ' ');
  for (int I = 0; I < 31; I++)
    Rest.replace(size_t(I) * 7, 7, " 000000");
  // WT=02 shows the same picture for two ticks, hence two equal lines.
  EXPECT_EQ(R.Out, "00FE00" + Rest + "\n00FE00" + Rest + "\n");
  // The first tick fetches the line and the second shows its first frame, so a limit of two ticks
  // prints one line.
  EXPECT_EQ(Zscript("run --fast --max-ticks 2 " + S).Out, "00FE00" + Rest + "\n");
}

// On a terminal (script(1) gives the run one) the cells are coloured, unless NO_COLOR says no.
TEST_F(CliTest, RunColoursATerminalUnlessNoColourIsSet) {
  std::string S = Script("CLR PC=00FF00 PM=00 WT=02\nend\n");
  // An empty NO_COLOR counts as not set, while a dumb terminal gets no colours even without it.
  struct {
    const char *Env;
    bool Colour;
  } Cases[] = {
      {"TERM=xterm", true},
      {"TERM=xterm NO_COLOR=1", false},
      {"TERM=xterm NO_COLOR=", true},
      {"TERM=dumb", false},
  };
  for (const auto &C : Cases) {
    // env first removes a NO_COLOR inherited from whoever runs the tests, which would otherwise
    // decide the cases that expect colour.
    std::string Inner = std::string("env -u NO_COLOR ") + C.Env + " '" + ZSCRIPT_PATH +
                        "' run --fast --max-ticks 2 " + S;
    const std::string Out = (Dir / "tty").string();
    // script passes on the exit status of the command because of -e. Its own log goes to
    // /dev/null, and what the terminal received is taken from its standard output.
    EXPECT_EQ(std::system(("script -qec \"" + Inner + "\" /dev/null >'" + Out + "'").c_str()), 0);
    const std::string Shown = Slurp(Out);
    // The escape sets a 24-bit background colour; 0;254;0 is the 00FE00 that the piped run prints
    // for LED 0.
    EXPECT_EQ(Shown.find("\x1b[48;2;0;254;0m") != std::string::npos, C.Colour) << C.Env << Shown;
  }
}

// The records where watches and rules stop, named under "Watch", and a run back to a hit.
TEST_F(CliTest, WatchesStopRunsAndRunBackReturnsToTheirHits) {
  const std::string S = Script("V1=05\nV2=01 V4=03\nV1+01\nRPT V3+01 PNT LV4\nV9=01\nRST\n");
  auto R = Trace("--actions 'watch:V1,run,run,step,step,runback' " + S);
  // 0 Start, 1 watch, 2 run, 3 tick of line 1 (V1 05), 4 run, 5 line 2, 6 line 3 (V1 06).
  ASSERT_EQ(R.size(), 10u);
  EXPECT_EQ(R[3]["Watch"], "watch:V1");
  EXPECT_EQ(R[3]["Timer"], false);
  EXPECT_FALSE(R[5].contains("Watch"));
  EXPECT_EQ(R[6]["Watch"], "watch:V1");
  EXPECT_EQ(R[6]["CurStr"], 4);
  EXPECT_EQ(R[9]["Watch"], "watch:V1");
  EXPECT_EQ(R[9]["CurStr"], 4);
  EXPECT_EQ(R[9]["CurV"][3], 0);
  EXPECT_EQ(R[9]["fetched"], nullptr);

  R = Trace("--actions 'break:4?V3>=02,run' " + S);
  ASSERT_GE(R.size(), 3u);
  EXPECT_EQ(R.back()["Watch"], "break:4?V3>=02");
  EXPECT_EQ(R.back()["CurV"][3], 2);
  // Hits: the arrival from line 3, the loop-back, and the frame tick of its PNT.
  R = Trace("--actions 'break:4#3,run' " + S);
  EXPECT_EQ(R.back()["Watch"], "break:4#3");
  // V3 is 0 at the first hit and 1 at the loop-back. The third hit is the tick that shows the
  // frame, which fetches no line and leaves V3 at 1.
  EXPECT_EQ(R.back()["CurV"][3], 1);
  EXPECT_EQ(R.back()["fetched"], nullptr);
}

TEST_F(CliTest, ProblemsAreOneLineOnStderrAndExitTwo) {
  std::string S = Script("PNT\nend\n");
  // The tail shared by the messages about an unknown or an empty action, kept once so that a new
  // action changes one place here.
  const std::string Expected =
      " (expected step, back, run, runback, to:N, break:N, "
      "break:N?CONDITION, break:N#COUNT, pause, travel:N or watch:VALUE)\n";
  struct {
    // Err is the exact message. Left empty, it leaves the wording free, and the case checks just
    // the status, the empty output and the form of a single line that starts with the program's
    // name.
    std::string Args, Err;
  } Cases[] = {
      {"trace " + (Dir / "none.sc").string(),
       "zscript: cannot read '" + (Dir / "none.sc").string() + "': No such file or directory\n"},
      {"run " + Dir.string(), "zscript: cannot read '" + Dir.string() + "': Is a directory\n"},
      {"check /proc/self/mem", "zscript: cannot read '/proc/self/mem': Input/output error\n"},
      {"trace /dev/zero", "zscript: cannot read '/dev/zero': Not a regular file\n"},
      {"render -o " + (Dir / "x.png").string() + " /dev/urandom",
       "zscript: cannot read '/dev/urandom': Not a regular file\n"},
      {"trace --bogus " + S, ""},
      {"run --speed 5 " + S, ""},
      {"trace --max-steps x " + S, ""},
      {"trace --actions step,jump " + S, "zscript: --actions: unknown action 'jump'" + Expected},
      {"trace --actions travel:-1 " + S, ""},
      {"trace --actions to:0 " + S, ""},
      {"trace --actions '' " + S, "zscript: --actions: the list is empty" + Expected},
      {"trace --actions step, " + S, "zscript: --actions: empty action in 'step,'" + Expected},
      {"trace --actions watch:V3=1G " + S,
       "zscript: --actions: bad 'watch:V3=1G': '1G' is no byte (expected hex 00..FF)\n"},
      {"trace --actions watch:VG " + S,
       "zscript: --actions: bad 'watch:VG': unknown value 'VG' (expected V0..VF, Pnn.Bright, "
       "Pnn.Fade, Pnn.Color, LED0..LED31, PB, PF or PC)\n"},
      {"trace --actions 'break:12?V3>10#0' " + S, ""},
      {"trace --actions 'break:0?V3>10' " + S, ""},
      {"trace --actions 'break:3?LED5>FF0000' " + S, ""},
      {"trace --actions 'break:3?V3' " + S, ""},
      {"trace --actions 'watch:P20.Fade' " + S, ""},
      {"trace --actions step,,run " + S, ""},
      {"trace --seed '' " + S, "zscript: --seed: an empty value is not a number\n"},
      {"run --seed '' " + S, "zscript: --seed: an empty value is not a number\n"},
      {"render -o " + (Dir / "x.png").string() + " --seed '' " + S,
       "zscript: --seed: an empty value is not a number\n"},
      {"trace --actions break:x " + S, ""},
      {"trace --auto --actions run " + S, ""},
      {"trace", ""},
      {"", ""},
      {"run --output e131://127.0.0.1/1 --output e131://127.0.0.1/1 " + S,
       "zscript: --output e131://127.0.0.1/1 is given twice\n"},
      {"run --output e131://127.0.0.1/1 --output E131://127.0.0.1:5568/1 " + S,
       "zscript: --output E131://127.0.0.1:5568/1 is the same target as e131://127.0.0.1/1\n"},
      {"run --output 'e131:///1?interface=nosuch0' " + S,
       "zscript: --output: no network interface 'nosuch0' on this machine\n"},
      {"run --output e131://999.1.1.1/1 " + S,
       "zscript: --output: '999.1.1.1' is not an IPv4 address (four numbers from 0 to 255)\n"},
      {"trace --actions travel:12345678901 " + S,
       "zscript: --actions: the number in 'travel:12345678901' is out of range (0 to "
       "2147483647)\n"},
      {"trace --actions to:0 " + S,
       "zscript: --actions: the number in 'to:0' is out of range (1 to 2147483647)\n"},
      {"trace --max-steps 1e3 " + S, "zscript: --max-steps: '1e3' is not a whole number\n"},
      {"run --speed 0x1 " + S, "zscript: --speed: '0x1' is not a whole number\n"},
      {"check " + (Dir / "\x1b[2J\x7f\xc2\x9b\xff.sc").string(),
       "zscript: cannot read '" + Dir.string() +
           "/\\x1B[2J\\x7F\\xC2\\x9B\\xFF.sc': No such file or directory\n"},
      {"render -o " + Fifo() + " " + S,
       "zscript: cannot write '" + Fifo() + "': Not a regular file\n"},
  };
  // Some inputs would hang or fail late if they were simply opened: /dev/zero never ends, the FIFO
  // has no reader, and /proc/self/mem opens but cannot be read at its start. The file name with
  // control bytes must come back as \x escapes, so that printing the message cannot clear or
  // recolour the terminal.
  for (const auto &C : Cases) {
    SCOPED_TRACE(C.Args);
    TResult R = Zscript(C.Args);
    EXPECT_EQ(R.Code, 2);
    EXPECT_EQ(R.Out, "");
    if (!C.Err.empty()) {
      EXPECT_EQ(R.Err, C.Err);
    }
    EXPECT_TRUE(R.Err.starts_with("zscript: ")) << R.Err;
    // Counting the line ends catches a second message and a usage text after the first, also where
    // the wording is left free.
    EXPECT_EQ(std::count(R.Err.begin(), R.Err.end(), '\n'), 1);
  }
}

TEST_F(CliTest, RenderToADashWritesThePictureToStandardOutput) {
  std::string S = Script("PNT\n\n");
  TResult File = Zscript("render -o " + (Dir / "a.png").string() + " --seed 1 " + S);
  ASSERT_EQ(File.Code, 0) << File.Err;
  TResult Out = Zscript("render -o - --seed 1 " + S);
  EXPECT_EQ(Out.Code, 0) << Out.Err;
  // Both renders use the same seed and must agree byte for byte. Slurp reads in binary, so the
  // zero bytes of a PNG come through.
  EXPECT_EQ(Out.Out, Slurp((Dir / "a.png").string()));
  EXPECT_FALSE(fs::exists(Dir / "-"));
}

TEST_F(CliTest, CheckReportsLikeACompilerAndSetsTheExitStatus) {
  std::string Bad = Script("PNT pnt\nWT=5\n\n", "bad.sc"), Good = Script("PNT\n\n", "good.sc");
  TResult R = Zscript("check " + Good + " " + Bad);
  // A warning gives status 1. The good file comes first and must add nothing to the output.
  EXPECT_EQ(R.Code, 1);
  // Lines and columns count from 1: in "PNT pnt" the second word starts at column 5. WT=5 is
  // reported because a byte takes two hex digits.
  EXPECT_EQ(R.Out, Bad +
                       ":1:5: warning: \"pnt\" is not a command and is skipped; did you mean "
                       "\"PNT\"?\n" +
                       Bad + ":2:1: warning: WT= does nothing: invalid byte \"5\"\n");
  // With --quiet only the number of problems is printed, here one for each of the two lines.
  EXPECT_EQ(Zscript("check --quiet " + Bad).Out, "2\n");
  EXPECT_EQ(Zscript("check " + Good).Code, 0);
  TResult Missing = Zscript("check " + Good + " " + (Dir / "none.sc").string());
  // A file that cannot be read gives 2 even though the other file has no problems.
  EXPECT_EQ(Missing.Code, 2);
  EXPECT_NE(Missing.Err.find("No such file or directory"), std::string::npos);
}

TEST_F(CliTest, ExamplesAreClean) {
  int Count = 0;
  for (const auto &E : fs::directory_iterator(EXAMPLES_DIR)) {
    if (E.path().extension() != ".sc") continue;
    Count++;
    TResult R = Zscript("check " + E.path().string());
    EXPECT_EQ(R.Code, 0) << R.Out;
  }
  // Without this the test would pass on an empty directory, or on one whose scripts had another
  // extension.
  EXPECT_GT(Count, 0);
}

// A decoded picture: rows from the top, three bytes a pixel, without padding between rows. Width
// and Height stay 0 when the file could not be read.
struct TPicture {
  png_uint_32 Width = 0, Height = 0;
  std::vector<png_byte> Rgb;
  // The pixel as six hex digits. In a picture 64 wide, At(1, 1) starts at byte (64 + 1) x 3 = 195.
  // The position is not checked, so the size has to be right first.
  std::string At(png_uint_32 X, png_uint_32 Y) const {
    char Hex[8];
    const png_byte *P = &Rgb[(Y * Width + X) * 3];
    std::snprintf(Hex, sizeof Hex, "%02X%02X%02X", P[0], P[1], P[2]);
    return Hex;
  }
};

// Reads through libpng's simplified interface, which converts whatever the file holds to plain
// RGB.
TPicture ReadPng(const std::string &Path) {
  png_image Image = {};
  Image.version = PNG_IMAGE_VERSION;
  TPicture Pic;
  if (!png_image_begin_read_from_file(&Image, Path.c_str())) return Pic;
  // Must come before PNG_IMAGE_SIZE, which works out the number of bytes from the format.
  Image.format = PNG_FORMAT_RGB;
  Pic.Rgb.resize(PNG_IMAGE_SIZE(Image));
  if (png_image_finish_read(&Image, nullptr, Pic.Rgb.data(), 0, nullptr)) {
    // Set only after the pixels have been read, so a damaged file shows up as a picture of size 0
    // and not as a black one.
    Pic.Width = Image.width;
    Pic.Height = Image.height;
  }
  return Pic;
}

TEST_F(CliTest, RenderDrawsOneRowOfCellsPerFrame) {
  std::string S = Script("CLR PC=FF0000 PF=10 PM=00 PC=0000FF PM=1F WT=03\nRPT PNT INF\n\n");
  std::string Png = (Dir / "out.png").string();
  TResult R = Zscript("render " + S + " -o " + Png + " --frames 5 --scale 2");
  ASSERT_EQ(R.Code, 0) << R.Err;
  TPicture Pic = ReadPng(Png);
  // 32 LEDs at 2 pixels each are 64 across, and 5 frames at 2 pixels each are 10 down. The second
  // line loops for ever, so --frames is what ends this picture.
  EXPECT_EQ(Pic.Width, 64u);
  EXPECT_EQ(Pic.Height, 10u);
  EXPECT_EQ(Pic.At(0, 0), "FE0000");
  EXPECT_EQ(Pic.At(1, 1), "FE0000");
  EXPECT_EQ(Pic.At(2, 0), "000000");
  // PM=1F is LED 31, the last cell, which covers columns 62 and 63.
  EXPECT_EQ(Pic.At(63, 0), "0000FE");
  EXPECT_EQ(Pic.At(0, 2), "EE0000") << "one fade tick of 16 between frames";
  // Row 9 belongs to the fifth frame, four fade ticks after the first: 254 - 4 x 16 = 190, which
  // is BE.
  EXPECT_EQ(Pic.At(0, 9), "BE0000");
}

TEST_F(CliTest, RenderStopsWhenTheRunEnds) {
  std::string Png = (Dir / "out.png").string();
  ASSERT_EQ(Zscript("render -o " + Png + " " + Script("PNT\nWT=02\n\n")).Code, 0);
  // PNT gives one frame and WT=02 two more; 24 rows for three frames are 8 pixels a cell when
  // --scale is not given.
  EXPECT_EQ(ReadPng(Png).Height, 24u);
  // CLR alone shows no frame, and a picture without rows is an error. The script file is written
  // anew here, which is fine as the render before it has finished.
  EXPECT_EQ(Zscript("render -o " + Png + " " + Script("CLR\n\n")).Code, 2);
}

TEST_F(CliTest, RenderWriteFailureIsOneLine) {
  std::string S = Script("CLR PC=FF0000 PM=00 RPT PNT INF\n\n");
  // /dev/full can be opened but fails each write for want of space, so this reaches the error
  // while writing and not the one on opening.
  TResult R = Zscript("render -o /dev/full " + S);
  EXPECT_EQ(R.Code, 2);
  EXPECT_TRUE(R.Err.starts_with("zscript: cannot write '/dev/full': ")) << R.Err;
  EXPECT_EQ(std::count(R.Err.begin(), R.Err.end(), '\n'), 1) << R.Err;
}

// Bad input to an animation: one line, exit 2, and no file where the picture would go.
TEST_F(CliTest, RenderAnimationRefusesBadInputAndWritesNothing) {
  std::string S = Script("CLR PC=FF0000 PM=00 RPT PNT INF\n\n");
  // Given its own name because both scripts must exist while the cases run.
  std::string Dark = Script("CLR\n\n", "dark.sc");
  std::string Gif = (Dir / "x.gif").string(), Bmp = (Dir / "x.bmp").string();
  std::string Missing = (Dir / "none" / "x.gif").string();
  struct {
    // Written is the path where the picture would have gone; it must not exist after the run.
    // Scale 20 gives 16620 x 800, that is 831 x 40 at scale 1, and it is the width that passes the
    // limit of 16384.
    std::string Args, Err, Written;
  } Cases[] = {
      {"render --animate -o " + Bmp + " " + S,
       "zscript: cannot tell the format of '" + Bmp + "': name it .gif or .png, or give --format\n",
       Bmp},
      {"render --animate --scale 20 -o " + Gif + " " + S,
       "zscript: --scale 20 makes a picture of 16620 x 800 pixels; at most 16384 a side\n", Gif},
      {"render --animate -o " + Gif + " " + Dark, "zscript: '" + Dark + "' shows no frame\n", Gif},
      {"render --animate -o " + Missing + " " + S,
       "zscript: cannot write '" + Missing + "': No such file or directory\n", Missing},
      {"render --animate --format bmp -o " + Gif + " " + S, "", Gif},
      {"render --style cells -o " + Gif + " " + S, "", Gif},
      {"render --animate --speed 5 -o " + Gif + " " + S, "", Gif},
  };
  for (const auto &C : Cases) {
    SCOPED_TRACE(C.Args);
    TResult R = Zscript(C.Args);
    EXPECT_EQ(R.Code, 2);
    if (!C.Err.empty()) {
      EXPECT_EQ(R.Err, C.Err);
    }
    EXPECT_EQ(std::count(R.Err.begin(), R.Err.end(), '\n'), 1) << R.Err;
    EXPECT_FALSE(fs::exists(C.Written));
  }
  std::vector<std::string> Names;
  for (const auto &E : fs::directory_iterator(Dir))
    Names.push_back(E.path().filename().string());
  // A directory is listed in no fixed order.
  std::sort(Names.begin(), Names.end());
  // Just the two scripts and the two files into which Zscript sends the output may remain; a
  // temporary file left by a refused render would show up here.
  EXPECT_EQ(Names, std::vector<std::string>({"dark.sc", "err", "out", "s.sc"}));
}

// The format follows the extension unless --format names one; --loop sets the plays.
TEST_F(CliTest, RenderAnimationFormatAndLoop) {
  std::string S = Script("CLR PC=FF0000 PM=00 PNT PM=01 PNT\n\n");
  std::string Png = (Dir / "a.png").string(), Gif = (Dir / "a.gif").string();
  ASSERT_EQ(Zscript("render --animate -o " + Png + " " + S).Code, 0);
  // The first byte of a PNG is not a letter, so the name is read from the second on. The acTL
  // chunk looked for next is what marks a PNG as animated.
  EXPECT_EQ(Slurp(Png).substr(1, 3), "PNG");
  EXPECT_NE(Slurp(Png).find("acTL"), std::string::npos);
  // The name still ends in .png, but --format has the last word.
  ASSERT_EQ(Zscript("render --animate --format gif -o " + Png + " " + S).Code, 0);
  EXPECT_EQ(Slurp(Png).substr(0, 6), "GIF89a");
  ASSERT_EQ(Zscript("render --animate --loop 1 -o " + Gif + " " + S).Code, 0);
  EXPECT_EQ(Slurp(Gif).find("NETSCAPE2.0"), std::string::npos) << "played once";
  ASSERT_EQ(Zscript("render --animate --loop 3 -o " + Gif + " " + S).Code, 0);
  // GIF stores the repeats after the first play, so 3 plays are written as 2, low byte first. The
  // length 15 is given because the text ends in a zero byte, which would otherwise be cut off: 11
  // letters and 4 bytes.
  EXPECT_NE(Slurp(Gif).find(std::string("NETSCAPE2.0\x03\x01\x02\x00", 15)), std::string::npos)
      << "repeated twice after the first play";
}

TEST_F(CliTest, FailedWriteToStandardOutputIsOneLineAndExitTwo) {
  // The unknown word gives check a warning to print; for a script without problems it would have
  // nothing to write and could not fail. The write error then takes the place of its usual status
  // 1.
  std::string S = Script("PNT pnt\nPNT\n\n");
  for (std::string Args : {"trace " + S, "trace --auto " + S, "run --fast " + S, "check " + S}) {
    SCOPED_TRACE(Args);
    TResult R = Zscript(Args, "/dev/full");
    EXPECT_EQ(R.Code, 2);
    EXPECT_EQ(R.Err, "zscript: write error: No space left on device\n");
  }
}

// Replaced through a temporary file, or written in place when the picture has a second name.
// A picture with a second name is written in place; with no room for a copy of the old one
// anywhere, the render is refused unless the user takes the risk.
TEST_F(CliTest, RenderWithNoPlaceForACopyIsRefusedUnlessUnprotected) {
  TSmallDisk Disk;
  if (!Disk.Mounted) GTEST_SKIP() << Disk.Why;
  std::string Png = Disk.Path("out.png");
  // Random colours over 300 frames make the old picture much larger than the two-frame one that
  // follows, so there is something worth a copy and enough room to write the new one in place.
  ASSERT_EQ(Zscript("render --frames 300 -o " + Png + " " +
                    Script("CLR\nRPT PC=RDRDRD PM=RPRPRPRP PNT INF\n\n"))
                .Code,
            0);
  const std::string Old = Slurp(Png);
  fs::create_hard_link(Png, Disk.Path("link.png"));
  Disk.Fill();
  const std::string Small = Script("PNT\nPNT\n\n");
  // Puts the program's state directory on the same full disk, so that a copy finds no room there
  // either.
  const std::string State = "XDG_STATE_HOME=" + Disk.Path("state") + " ";
  TResult R = Zscript("render --frames 2 -o " + Png + " " + Small, "", State);
  EXPECT_EQ(R.Code, 2);
  EXPECT_EQ(R.Err, "zscript: cannot write '" + Png +
                       "': No place can hold a copy of the old bytes while the file is written "
                       "(--unprotected writes it all the same)\n");
  EXPECT_EQ(Slurp(Disk.Path("link.png")), Old);
  R = Zscript("render --unprotected --frames 2 -o " + Png + " " + Small, "", State);
  EXPECT_EQ(R.Code, 0) << R.Err;
  // The second name shows the new picture as well, which proves that the file was written in
  // place; replacing it would have left the link with the old bytes.
  EXPECT_NE(Slurp(Disk.Path("link.png")), Old);
  EXPECT_EQ(Slurp(Disk.Path("link.png")), Slurp(Png));
}

TEST_F(CliTest, RenderOnAFullDiskKeepsTheOldPicture) {
  // The disk is made afresh in each pass, so the second starts with room again. A single name and
  // a second hard link are both tried because the two are written in different ways.
  for (bool HardLinked : {false, true}) {
    SCOPED_TRACE(HardLinked ? "hard-linked" : "single");
    TSmallDisk Disk;
    if (!Disk.Mounted) GTEST_SKIP() << Disk.Why;
    std::string Png = Disk.Path("out.png");
    ASSERT_EQ(Zscript("render --frames 2 -o " + Png + " " + Script("PNT\nPNT\n\n")).Code, 0);
    std::string Old = Slurp(Png);
    std::vector<std::string> Names = {"filler", "out.png"};
    if (HardLinked) {
      fs::create_hard_link(Png, Disk.Path("link.png"));
      // The names are compared in sorted order, so link.png goes between the other two.
      Names.insert(Names.begin() + 1, "link.png");
    }
    Disk.Fill();
    // The old picture has 2 frames and the new one 300 of random colours, too much for the full
    // disk, so the write fails on the way. The state directory is not moved here, unlike in the
    // test above.
    TResult R = Zscript("render --frames 300 -o " + Png + " " +
                        Script("CLR\nRPT PC=RDRDRD PM=RPRPRPRP PNT INF\n\n"));
    EXPECT_EQ(R.Code, 2);
    EXPECT_EQ(R.Err, "zscript: cannot write '" + Png + "': No space left on device\n");
    EXPECT_EQ(Slurp(Png), Old);
    if (HardLinked) {
      EXPECT_EQ(Slurp(Disk.Path("link.png")), Old);
    }
    // No temporary file may stay behind on the disk after the failure.
    EXPECT_EQ(Disk.Names(), Names);
  }
}

// One step that pushes 100,000 frames stays within 200 MB: each event is written as it comes.
TEST_F(CliTest, TraceMemoryStaysBoundedWithinAStep) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit allows";
#endif
  std::string Line;
  for (int I = 0; I < 100000; I++)
    Line += "PNT ";
  std::string S = Script(Line + "\n\n");
  // ulimit counts in units of 1024 bytes and holds for this shell and the program it starts, not
  // for the test itself. If the frames were gathered in memory first, an allocation would fail and
  // the status would not be 0.
  int Status = std::system(("ulimit -v 200000; '" + std::string(ZSCRIPT_PATH) +
                            "' trace --max-steps 1 '" + S + "' >/dev/null")
                               .c_str());
  EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Status;
}

TEST_F(CliTest, HelpExplainsEveryOption) {
  // Looks for the names of the commands and options and not for whole sentences, so the help can
  // be reworded freely, but an option dropped from its page is noticed.
  for (auto [Args, Words] :
       {std::pair<std::string, std::vector<std::string>>{
            "--help", {"trace", "run", "check", "render", "lsp", "dap", "--version"}},
        {"trace --help",
         {"--auto", "--to-line", "--max-steps", "--seed", "--actions", "back", "break:N",
          "travel:N"}},
        {"run --help", {"--speed", "--fast", "--max-ticks", "--seed"}},
        {"dap --help", {"stopOnEntry", "seed", "speed", "output"}}}) {
    TResult R = Zscript(Args);
    EXPECT_EQ(R.Code, 0);
    for (const std::string &W : Words)
      EXPECT_NE(R.Out.find(W), std::string::npos) << W;
  }
}

TEST_F(CliTest, VersionIsTheBuildsVersion) {
  TResult R = Zscript("--version");
  EXPECT_EQ(R.Code, 0);
  // Compared whole, so the version has to be the one the tests were built with, and nothing may
  // follow the line end.
  EXPECT_EQ(R.Out, "zscript " ZS_VERSION "\n");
  EXPECT_EQ(R.Err, "");
}

} // namespace
