// zscript render: the LED row over time as a PNG, one row of cells per frame, or
// as an animation, one picture per frame, in GIF or animated PNG.
#include "animation/animation.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/host.h"
#include "cli/output.h"
#include "fileio/file_io.h"
#include "picture/png.h"

#include <cctype>
#include <limits>
#include <map>
#include <memory>
#include <random>

namespace {

// The defaults set here hold for every option not given, since CLI11 writes only those it parses.
struct TRenderOptions {
  std::string File, Out;
  bool Animate = false;
  std::string Format; // gif or apng; empty: from the extension
  TLedStyle Style = TLedStyle::Leds;
  int Scale = 0; // 0: the default of the kind of picture
  int Speed = 2;
  uint32_t Loop = 0;
  int Frames = 256;
  int64_t MaxTicks = 1000000;
  // Drawn anew for each object, so runs without --seed can differ in their random values.
  uint32_t Seed = std::random_device{}();
  bool Unprotected = false;
};

// Used for stills and for animated cells: 32 LEDs of 8 pixels make a still 256 pixels wide.
constexpr int cStillScale = 8;

// Each frame as Scale picture rows, each LED an S-pixel run of its colour, encoded whole
// before the file is opened: the writer knows the size and an old picture is replaced only
// by a complete one.
std::string StillPng(const std::vector<TFrame> &Frames, int Scale) {
  // Three frames at Scale 8 make 24 rows; row 10 shows frame 10 / 8 = 1, counted from 0.
  return EncodePng(uint32_t(cTotalPix * Scale), uint32_t(Frames.size() * size_t(Scale)),
                   [&](uint32_t Y, uint8_t *Pixel) {
                     // Red is the low byte of a TColor, so the shifts give the R, G, B order PNG
                     // wants.
                     for (TColor C : Frames[Y / uint32_t(Scale)])
                       for (int X = 0; X < Scale; X++) {
                         *Pixel++ = uint8_t(C);
                         *Pixel++ = uint8_t(C >> 8);
                         *Pixel++ = uint8_t(C >> 16);
                       }
                   });
}

int ShowsNoFrame(const TRenderOptions &O) {
  return Fail("'" + O.File + "' shows no frame");
}

// Bytes into OUT, or to standard output for "-", where a terminal would show them as garbage.
int Write(const TRenderOptions &O, const std::string &Bytes) {
  const std::string Cannot = "cannot write '" + O.Out + "': ";
  // Empty bytes stand for a failed encoding, from EncodePng or from RenderAnimation, and leave the
  // output untouched.
  if (Bytes.empty()) return Fail(Cannot + "not enough memory to encode the picture");
  if (O.Out == "-") {
    if (OutputIsTerminal())
      return Fail(Cannot + "standard output is a terminal; redirect it to a file or a pipe");
    PutOut(Bytes);
    // A failed write or flush ends the program inside these calls, so 0 is returned only when the
    // bytes went out.
    FlushOut();
    return 0;
  }
  // Required makes a write in place fail with NoSaveCopy when no copy of the old picture can be
  // kept; that error alone adds the hint at --unprotected.
  const TCopyRule Rule = O.Unprotected ? TCopyRule::Optional : TCopyRule::Required;
  if (auto E = WriteFileBytes(O.Out, Bytes, Rule))
    return Fail(Cannot + E->Code.message() +
                (E->Code == NoSaveCopy() ? " (--unprotected writes it all the same)" : ""));
  return 0;
}

int RenderStill(const TRenderOptions &O, TScriptLines Lines) {
  TCliHost H(std::move(Lines));
  TScriptDebugger &D = H.Debugger();
  D.Machine().Seed(O.Seed);
  std::vector<TFrame> Frames;
  // Set before the run starts so that its first frame is recorded too.
  H.OnFrame = [&](const TFrame &F) { Frames.push_back(F); };
  D.DebugMode(true);
  D.ActAutoRunExecute();
  // Ticks follow each other without waiting. The loop ends when the timer is off, once enough
  // frames are stored, or at the tick limit, which ends a script that runs on without drawing.
  for (int64_t Tick = 0; D.TimerEnabled() && Tick < O.MaxTicks && int(Frames.size()) < O.Frames;
       Tick++)
    D.RunTimerTimer();
  if (Frames.empty()) return ShowsNoFrame(O);
  return Write(O, StillPng(Frames, O.Scale ? O.Scale : cStillScale));
}

// The format the options name, else the one the output's extension names.
bool FormatOf(const TRenderOptions &O, TAnimFormat &Format, std::string &Error) {
  std::string Name = O.Format;
  if (Name.empty()) {
    // light.GIF gives gif. A name without a dot, such as - for standard output, leaves the
    // extension empty and so needs --format.
    size_t Dot = O.Out.rfind('.');
    std::string Ext = Dot == std::string::npos ? "" : O.Out.substr(Dot + 1);
    for (char &C : Ext)
      C = char(std::tolower(static_cast<unsigned char>(C)));
    Name = Ext == "gif" ? "gif" : Ext == "png" || Ext == "apng" ? "apng" : "";
  }
  if (Name.empty()) {
    Error = "cannot tell the format of '" + O.Out + "': name it .gif or .png, or give --format";
    return false;
  }
  // Name can only be gif or apng here, as the option's check admits no other.
  Format = Name == "gif" ? TAnimFormat::Gif : TAnimFormat::Apng;
  return true;
}

int RenderAnimation(const TRenderOptions &O, const TScriptLines &Lines) {
  TPictureOptions P;
  std::string Error;
  if (!FormatOf(O, P.Format, Error)) return Fail(Error);
  P.Style = O.Style;
  // Scale 0 means not given: 1 for round LEDs, 8 for cells.
  P.Scale = O.Scale ? O.Scale : O.Style == TLedStyle::Leds ? 1 : cStillScale;
  P.Plays = O.Loop;
  TPictureSize Size = PictureSize(P.Style, P.Scale);
  // Refused before the script is played, so an oversized picture costs no run.
  if (Size.Width > cMaxPictureSide || Size.Height > cMaxPictureSide)
    return Fail("--scale " + std::to_string(P.Scale) + " makes a picture of " +
                std::to_string(Size.Width) + " x " + std::to_string(Size.Height) +
                " pixels; at most " + std::to_string(cMaxPictureSide) + " a side");
  // The values go in by position: speed, seed, frames, ticks.
  TPlayOptions Play{O.Speed, O.Seed, O.Frames, O.MaxTicks};
  std::vector<TShownFrame> Shown = *RecordRun(Lines, Play, {});
  if (Shown.empty()) return ShowsNoFrame(O);
  std::string Bytes;
  // A partial result is dropped, since Write takes empty bytes as the sign of failure.
  if (EncodeAnimation(Shown, P, {}, Bytes) != TEncodeResult::Done) Bytes.clear();
  return Write(O, Bytes);
}

int Render(const TRenderOptions &O) {
  TScriptLines Lines;
  std::string Error;
  // A script that cannot be loaded ends here, before either path touches the output file.
  if (!LoadScript(O.File, Lines, Error)) return Fail(Error);
  return O.Animate ? RenderAnimation(O, Lines) : RenderStill(O, std::move(Lines));
}

} // namespace

void AddRenderCommand(CLI::App &Root, TRunner &Chosen) {
  // Shared because the options bind to its fields until parsing ends and the stored runner reads
  // them later, after this function has returned.
  auto O = std::make_shared<TRenderOptions>();
  CLI::App *Sub = Root.add_subcommand(
      "render", "Draw the frames of an auto-run as a PNG picture or an animation");
  Sub->add_option("-o,--output", O->Out,
                  "Picture file to write; - for standard output (not a terminal)")
      ->type_name("OUT")
      ->required();
  Sub->add_flag("--unprotected", O->Unprotected,
                "Write OUT in place even when no copy of the old picture can be kept");
  // Kept so that the options meant only for animations can need it; CLI11 then refuses them
  // without --animate.
  CLI::Option *Animate =
      Sub->add_flag("--animate", O->Animate, "One picture per frame: a GIF or an animated PNG");
  Sub->add_option("--format", O->Format, "gif or apng (default: from OUT's extension)")
      ->type_name("FORMAT")
      ->check(CLI::IsMember({"gif", "apng"}).description(""))
      ->needs(Animate);
  Sub->add_option("--style", O->Style,
                  "leds: round LEDs as the LED row draws them (default); "
                  "cells: plain squares")
      ->type_name("STYLE")
      ->transform(
          CLI::CheckedTransformer(std::map<std::string, TLedStyle>{{"leds", TLedStyle::Leds},
                                                                   {"cells", TLedStyle::Cells}})
              .description(""))
      ->needs(Animate);
  // Even the largest still, 65536 frames at scale 64, has 4194304 rows and fits the uint32_t
  // height.
  Sub->add_option("--frames", O->Frames, "At most N frames (default 256, at most 65536)")
      ->type_name("N")
      ->check(CLI::Range(1, 65536).description(""));
  // The range starts at 1, so Scale stays 0 only when the option is absent and the renderers can
  // pick their own default.
  Sub->add_option("--scale", O->Scale,
                  "Each LED is an S x S pixel square (default 8); with --animate and leds, "
                  "the LED row S times its size (default 1)")
      ->type_name("S")
      ->check(CLI::Range(1, 64).description(""));
  Sub->add_option("--speed", O->Speed,
                  "With --animate, how long a frame lasts: the speed slider position, "
                  "0 = 1000 ms, 1 = 500 ms, 2 = 100 ms (default), 3 = 10 ms, 4 = 1 ms a tick")
      ->type_name("0..4")
      ->check(CLI::Range(0, 4).description(""))
      ->needs(Animate);
  Sub->add_option("--loop", O->Loop, "With --animate, play it N times (default 0: for ever)")
      ->type_name("N")
      ->check(CLI::Range(0, 65535).description(""))
      ->needs(Animate);
  Sub->add_option("--max-ticks", O->MaxTicks, "Give up after N timer ticks (default 1000000)")
      ->type_name("N")
      ->check(CLI::Range(int64_t(1), std::numeric_limits<int64_t>::max()).description(""));
  AddSeedOption(Sub, O->Seed);
  Sub->add_option("FILE", O->File, "Script file (.sc)")->required();
  Sub->footer(R"(Plays FILE as Run script does and draws each frame pushed to the LED row as
one row of 32 cells, frame 1 at the top. It stops after --frames frames, when
auto-run stops, or after --max-ticks ticks; a picture holds at most 65536 frames.
With --animate it writes one picture per frame instead, a GIF or an animated
PNG (OUT ending in .gif, or .png or .apng, or --format), each picture lasting
as long as Run script shows the frame at --speed. A GIF counts in hundredths
of a second, so its frames gather the ticks of at least 20 ms; the times still
add up. Each picture stores only what changed.
A script that shows no frame writes no picture and exits with status 2.
OUT is replaced whole; when it must be written in place (it has other hard
links, or its folder may not be written), a copy of the old picture is kept
first, beside it or in the user's state folder, and the render is refused when
no copy can be kept, unless --unprotected is given. Only a regular file is
written: a FIFO, device or socket is refused.
)");
  // The callback runs during parsing and only stores the work; main calls Chosen once the whole
  // command line has been accepted. The copy of O keeps the options alive until then.
  Sub->callback([O, &Chosen] { Chosen = [O] { return Render(*O); }; });
}
