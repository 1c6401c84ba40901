// zscript render: the LED row over time as a PNG, one row of cells per frame.
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/host.h"
#include "cli/output.h"
#include "cli/png.h"
#include "fileio/file_io.h"

#include <limits>
#include <memory>
#include <random>

namespace {

struct TRenderOptions {
  std::string File, Png;
  int Frames = 256;
  int Scale = 8;
  int64_t MaxTicks = 1000000;
  uint32_t Seed = std::random_device{}();
  bool Unprotected = false;
};

// Each frame as Scale picture rows, each LED an S-pixel run of its colour, encoded whole
// before the file is opened: the writer knows the size and an old picture is replaced only
// by a complete one. False with the reason in Error on failure.
bool WritePng(const std::string &Path, const std::vector<TFrame> &Frames, int Scale, TCopyRule Rule,
              std::string &Error) {
  std::string Png = EncodePng(uint32_t(cTotalPix * Scale), uint32_t(Frames.size() * size_t(Scale)),
                              [&](uint32_t Y, uint8_t *Pixel) {
                                for (TColor C : Frames[Y / uint32_t(Scale)])
                                  for (int X = 0; X < Scale; X++) {
                                    *Pixel++ = uint8_t(C);
                                    *Pixel++ = uint8_t(C >> 8);
                                    *Pixel++ = uint8_t(C >> 16);
                                  }
                              });
  if (Png.empty()) {
    Error = "not enough memory to encode the picture";
    return false;
  }
  // "-" is standard output, where a terminal would show the bytes as garbage.
  if (Path == "-") {
    if (OutputIsTerminal()) {
      Error = "standard output is a terminal; redirect it to a file or a pipe";
      return false;
    }
    PutOut(Png);
    FlushOut();
    return true;
  }
  if (auto E = WriteFileBytes(Path, Png, Rule)) {
    Error = E->Code.message();
    if (E->Code == NoSaveCopy()) Error += " (--unprotected writes it all the same)";
    return false;
  }
  return true;
}

int Render(const TRenderOptions &O) {
  TScriptLines Lines;
  std::string Error;
  if (!LoadScript(O.File, Lines, Error)) return Fail(Error);
  TCliHost H(std::move(Lines));
  TScriptDebugger &D = H.Debugger();
  D.Machine().Seed(O.Seed);
  std::vector<TFrame> Frames;
  H.OnFrame = [&](const TFrame &F) { Frames.push_back(F); };
  D.DebugMode(true);
  D.ActAutoRunExecute();
  for (int64_t Tick = 0; D.TimerEnabled() && Tick < O.MaxTicks && int(Frames.size()) < O.Frames;
       Tick++)
    D.RunTimerTimer();
  if (Frames.empty()) {
    std::cerr << "zscript: '" << Visible(O.File) << "' shows no frame\n";
    return 1;
  }
  if (!WritePng(O.Png, Frames, O.Scale, O.Unprotected ? TCopyRule::Optional : TCopyRule::Required,
                Error))
    return Fail("cannot write '" + O.Png + "': " + Error);
  return 0;
}

} // namespace

void AddRenderCommand(CLI::App &Root, TRunner &Chosen) {
  auto O = std::make_shared<TRenderOptions>();
  CLI::App *Sub = Root.add_subcommand("render", "Draw the frames of an auto-run as a PNG picture");
  Sub->add_option("-o,--output", O->Png,
                  "PNG file to write; - for standard output (not a terminal)")
      ->type_name("OUT.png")
      ->required();
  Sub->add_flag("--unprotected", O->Unprotected,
                "Write OUT.png in place even when no copy of the old picture can be kept");
  Sub->add_option("--frames", O->Frames,
                  "At most N frames, one row each (default 256, at most 65536)")
      ->type_name("N")
      ->check(CLI::Range(1, 65536).description(""));
  Sub->add_option("--scale", O->Scale, "Each LED is an S x S pixel square (default 8)")
      ->type_name("S")
      ->check(CLI::Range(1, 64).description(""));
  Sub->add_option("--max-ticks", O->MaxTicks, "Give up after N timer ticks (default 1000000)")
      ->type_name("N")
      ->check(CLI::Range(int64_t(1), std::numeric_limits<int64_t>::max()).description(""));
  AddSeedOption(Sub, O->Seed);
  Sub->add_option("FILE", O->File, "Script file (.sc)")->required();
  Sub->footer(R"(Plays FILE as Run script does and draws each frame pushed to the LED row as
one row of 32 cells, frame 1 at the top. It stops after --frames frames, when
auto-run stops, or after --max-ticks ticks; a picture holds at most 65536 frames.
A script that shows no frame writes no picture and exits with status 1.
OUT.png is replaced whole; when it must be written in place (it has other hard
links, or its folder may not be written), a copy of the old picture is kept
first, beside it or in the user's state folder, and the render is refused when
no copy can be kept, unless --unprotected is given. Only a regular file is
written: a FIFO, device or socket is refused.
)");
  Sub->callback([O, &Chosen] { Chosen = [O] { return Render(*O); }; });
}
