// zscript render: the LED row over time as a PNG, one row of cells per frame.
#include "cli/commands.h"
#include "cli/host.h"
#include "fileio/file_io.h"

#include <limits>
#include <memory>
#include <png.h>
#include <random>

namespace {

struct TRenderOptions {
  std::string File, Png;
  int Frames = 256;
  int Scale = 8;
  int64_t MaxTicks = 1000000;
  uint32_t Seed = std::random_device{}();
};

// libpng reports here instead of on stderr; the reason goes to the caller's Error,
// unless the file writer put its own there first.
[[noreturn]] void PngFailed(png_structp Png, png_const_charp Message) {
  std::string &Error = *static_cast<std::string *>(png_get_error_ptr(Png));
  if (Error.empty()) Error = Message;
  png_longjmp(Png, 1);
}

void PngWrite(png_structp Png, png_bytep Data, size_t Size) {
  auto &File = *static_cast<TFileWriter *>(png_get_io_ptr(Png));
  if (auto E = File.Write({reinterpret_cast<const char *>(Data), Size})) {
    *static_cast<std::string *>(png_get_error_ptr(Png)) = E->Code.message();
    png_error(Png, "write failed");
  }
}

// The writer's Commit makes the bytes durable.
void PngFlush(png_structp) {}

void PngWarned(png_structp, png_const_charp) {}

// Fills Row with one picture row of a frame: each LED an S-pixel run of its colour.
void FrameRow(const TFrame &F, int Scale, png_byte *Row) {
  for (TColor C : F)
    for (int X = 0; X < Scale; X++) {
      *Row++ = png_byte(C);
      *Row++ = png_byte(C >> 8);
      *Row++ = png_byte(C >> 16);
    }
}

// Writes each frame as Scale picture rows, one row in memory at a time, through
// the file writer: an old picture is replaced only by a complete one. False with
// the reason in Error on failure.
bool WritePng(const std::string &Path, const std::vector<TFrame> &Frames, int Scale,
              std::string &Error) {
  TFileWriter Out;
  if (auto E = Out.Open(Path)) {
    Error = E->Code.message();
    return false;
  }
  png_structp Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &Error, PngFailed, PngWarned);
  png_infop Info = Png ? png_create_info_struct(Png) : nullptr;
  // Sized before setjmp: libpng's longjmp must find nothing to destroy or reallocate.
  std::vector<png_byte> Row(size_t(cTotalPix) * Scale * 3);
  volatile bool Ok = false;
  if (Png && Info) {
    if (setjmp(png_jmpbuf(Png)) == 0) {
      png_set_write_fn(Png, &Out, PngWrite, PngFlush);
      png_set_IHDR(Png, Info, png_uint_32(cTotalPix * Scale),
                   png_uint_32(Frames.size() * size_t(Scale)), 8, PNG_COLOR_TYPE_RGB,
                   PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
      png_write_info(Png, Info);
      for (const TFrame &F : Frames) {
        FrameRow(F, Scale, Row.data());
        for (int Y = 0; Y < Scale; Y++)
          png_write_row(Png, Row.data());
      }
      png_write_end(Png, nullptr);
      Ok = true;
    }
  }
  png_destroy_write_struct(&Png, &Info);
  if (!Ok) {
    if (Error.empty()) Error = "the PNG encoder failed";
    return false;
  }
  if (auto E = Out.Commit()) {
    Error = E->Code.message();
    return false;
  }
  return true;
}

int Render(const TRenderOptions &O) {
  TScriptLines Lines;
  std::string Error;
  if (!LoadScript(O.File, Lines, Error)) return Fail(Error);
  TCliHost H(std::move(Lines));
  H.Seed(O.Seed);
  std::vector<TFrame> Frames;
  H.OnFrame = [&](const TFrame &F) { Frames.push_back(F); };
  H.DebugMode(true);
  H.ActAutoRunExecute();
  for (int64_t Tick = 0; H.TimerEnabled() && Tick < O.MaxTicks && int(Frames.size()) < O.Frames;
       Tick++)
    H.RunTimerTimer();
  if (Frames.empty()) {
    std::cerr << "zscript: '" << O.File << "' shows no frame\n";
    return 1;
  }
  if (!WritePng(O.Png, Frames, O.Scale, Error))
    return Fail("cannot write '" + O.Png + "': " + Error);
  return 0;
}

} // namespace

void AddRenderCommand(CLI::App &Root, TRunner &Chosen) {
  auto O = std::make_shared<TRenderOptions>();
  CLI::App *Sub = Root.add_subcommand("render", "Draw the frames of an auto-run as a PNG picture");
  Sub->add_option("-o,--output", O->Png, "PNG file to write")->type_name("OUT.png")->required();
  Sub->add_option("--frames", O->Frames, "At most N frames, one row each (default 256)")
      ->type_name("N")
      ->check(CLI::Range(1, 65536).description(""));
  Sub->add_option("--scale", O->Scale, "Each LED is an S x S pixel square (default 8)")
      ->type_name("S")
      ->check(CLI::Range(1, 64).description(""));
  Sub->add_option("--max-ticks", O->MaxTicks, "Give up after N timer ticks (default 1000000)")
      ->type_name("N")
      ->check(CLI::Range(int64_t(1), std::numeric_limits<int64_t>::max()).description(""));
  Sub->add_option("--seed", O->Seed, "Seed for RD and RP (default: a fresh random seed)")
      ->type_name("S");
  Sub->add_option("FILE", O->File, "Script file (.sc)")->required();
  Sub->footer(R"(Plays FILE as Run script does and draws each frame pushed to the LED row as
one row of 32 cells, frame 1 at the top. It stops after --frames frames, when
auto-run stops, or after --max-ticks ticks. A script that shows no frame writes
no picture and exits with status 1.
)");
  Sub->callback([O, &Chosen] { Chosen = [O] { return Render(*O); }; });
}
