#include "animation/animation.h"

#include "picture/apng.h"
#include "picture/gif.h"
#include "picture/led_disc.h"

#include <algorithm>
#include <map>
#include <new>
#include <optional>

TPictureSize PictureSize(TLedStyle Style, int Scale) {
  if (Style == TLedStyle::Cells) return {uint32_t(cTotalPix * Scale), uint32_t(Scale)};
  return {uint32_t(((cTotalPix - 1) * cLedPitch + cLedSize) * Scale),
          uint32_t(cLedRowHeight * Scale)};
}

std::vector<TTimedFrame> GifTimes(const std::vector<TShownFrame> &Frames) {
  auto Cs = [](int64_t Ms) { return (Ms + 5) / 10; };
  std::vector<TTimedFrame> Out;
  int64_t End = 0; // milliseconds
  for (size_t I = 0; I < Frames.size();) {
    const int64_t Start = End;
    size_t First = I;
    End += Frames[I++].Ms;
    while (I < Frames.size() && Cs(End) - Cs(Start) < 2)
      End += Frames[I++].Ms;
    const int64_t Units = Cs(End) - Cs(Start);
    if (!Out.empty() && (Units < 2 || Frames[Out.back().Frame].Leds == Frames[First].Leds))
      Out.back().Units += Units;
    else
      Out.push_back({First, Units});
  }
  return Out;
}

namespace {

// Where the picture of a frame puts each LED, and the colour of each pixel.
class TLayout {
public:
  TLayout(TLedStyle Style, int Scale) : Style(Style), Scale(Scale) {
    Size = PictureSize(Style, Scale);
    if (Style == TLedStyle::Leds) {
      const int Side = cLedSize * Scale;
      Disc = LedDisc(Side, Scale);
      // The fill's bounds: only they change.
      FillFrom = Side;
      for (int I = 0; I < Side * Side; I++)
        if (Disc[size_t(I)] == TDiscPart::Fill) {
          FillFrom = std::min(FillFrom, std::min(I / Side, I % Side));
          FillTo = std::max(FillTo, std::max(I / Side, I % Side) + 1);
        }
    }
  }

  TPictureSize Size;

  TPictureRect LedRect(int I) const {
    if (Style == TLedStyle::Cells)
      return {uint32_t(I * Scale), 0, uint32_t(Scale), uint32_t(Scale)};
    return {uint32_t(I * cLedPitch * Scale + FillFrom), uint32_t(cLedTop * Scale + FillFrom),
            uint32_t(FillTo - FillFrom), uint32_t(FillTo - FillFrom)};
  }

  // The LED pixel (X, Y) shows, or -1 for the background and the outlines, which never change.
  int LedAt(uint32_t X, uint32_t Y) const {
    if (Style == TLedStyle::Cells) return int(X / uint32_t(Scale));
    const uint32_t Side = uint32_t(cLedSize * Scale), Pitch = uint32_t(cLedPitch * Scale);
    const uint32_t Top = uint32_t(cLedTop * Scale);
    if (Y < Top || Y >= Top + Side || X % Pitch >= Side) return -1;
    return Disc[(Y - Top) * Side + X % Pitch] == TDiscPart::Fill ? int(X / Pitch) : -1;
  }

  TColor FixedColor(uint32_t X, uint32_t Y) const {
    const uint32_t Side = uint32_t(cLedSize * Scale), Pitch = uint32_t(cLedPitch * Scale);
    const uint32_t Top = uint32_t(cLedTop * Scale);
    if (Y < Top || Y >= Top + Side || X % Pitch >= Side) return cLedBackground;
    return Disc[(Y - Top) * Side + X % Pitch] == TDiscPart::Outline ? cLedOutline : cLedBackground;
  }

  TColor ColorAt(const TFrame &F, uint32_t X, uint32_t Y) const {
    int Led = LedAt(X, Y);
    return Led >= 0 ? F[size_t(Led)] : FixedColor(X, Y);
  }

  // The colours that are not LEDs' own.
  std::vector<TColor> FixedColors() const {
    if (Style == TLedStyle::Cells) return {};
    return {cLedBackground, cLedOutline};
  }

private:
  TLedStyle Style;
  int Scale;
  std::vector<TDiscPart> Disc;
  int FillFrom = 0, FillTo = 0;
};

// The smallest rectangle holding every LED that differs between A and B; Width 0 when none does.
TPictureRect Changed(const TLayout &L, const TFrame &A, const TFrame &B) {
  uint32_t X0 = UINT32_MAX, Y0 = UINT32_MAX, X1 = 0, Y1 = 0;
  for (int I = 0; I < cTotalPix; I++)
    if (A[size_t(I)] != B[size_t(I)]) {
      TPictureRect R = L.LedRect(I);
      X0 = std::min(X0, R.X);
      Y0 = std::min(Y0, R.Y);
      X1 = std::max(X1, R.X + R.Width);
      Y1 = std::max(Y1, R.Y + R.Height);
    }
  if (X0 == UINT32_MAX) return {};
  return {X0, Y0, X1 - X0, Y1 - Y0};
}

// A frame longer than the format allows goes on as further frames that redraw
// one pixel as it was.
template <class TPut> void PutHeld(int64_t Units, int64_t Max, TPut Put) {
  bool First = true;
  do {
    int64_t Part = std::min(Units, Max);
    Put(First, uint32_t(Part));
    Units -= Part;
    First = false;
  } while (Units > 0);
}

TEncodeResult EncodeApng(const std::vector<TShownFrame> &Frames, const TLayout &L,
                         const TPictureOptions &O, const TProgress &Progress, std::string &Out) {
  TApngWriter W(L.Size.Width, L.Size.Height, O.Plays);
  std::vector<uint8_t> Row;
  for (size_t I = 0; I < Frames.size(); I++) {
    const TFrame &F = Frames[I].Leds;
    TPictureRect Whole{0, 0, L.Size.Width, L.Size.Height};
    TPictureRect R = I == 0 ? Whole : Changed(L, Frames[I - 1].Leds, F);
    bool Ok = true;
    PutHeld(Frames[I].Ms, TApngWriter::cMaxFrameMs, [&](bool First, uint32_t Ms) {
      TPictureRect Part = First ? R : TPictureRect{0, 0, 1, 1};
      Ok = Ok && W.AddFrame(Part, Ms, [&](uint32_t Y, uint8_t *P) {
        for (uint32_t X = Part.X; X < Part.X + Part.Width; X++) {
          TColor C = L.ColorAt(F, X, Part.Y + Y);
          *P++ = uint8_t(C);
          *P++ = uint8_t(C >> 8);
          *P++ = uint8_t(C >> 16);
        }
      });
    });
    if (!Ok) return TEncodeResult::OutOfMemory;
    if (Progress && !Progress(int64_t(I + 1), int64_t(Frames.size())))
      return TEncodeResult::Stopped;
  }
  Out = W.Finish();
  return TEncodeResult::Done;
}

// Stands for a pixel the frame leaves as it was; no LED colour has bits 24-31.
constexpr TColor cClear = 0xFF000000;

// Colours in the order they first appear.
class TColorTable {
public:
  int Index(TColor C) {
    auto [It, New] = Indices.try_emplace(C, int(Colors.size()));
    if (New) Colors.push_back(C);
    return It->second;
  }
  TPalette Colors;

private:
  std::map<TColor, int> Indices;
};

// Picks for each frame the cheapest of its encodings: drawn over the frame before
// or, when that one is undone after its time, over the canvas before it; with
// its own colour table or the file's.
class TGifEncoder {
public:
  TGifEncoder(const std::vector<TShownFrame> &Frames, const std::vector<TTimedFrame> &Times,
              const TLayout &L, uint32_t Plays)
      : L(L),
        W(uint16_t(L.Size.Width), uint16_t(L.Size.Height), FileTable(Frames, Times, L), Plays) {}

  void Add(const TFrame &F, uint32_t Cs) {
    if (!Shown) {
      Pending = Encode(nullptr, F, Cs);
    } else {
      std::string OnShown = Encode(&*Shown, F, Cs);
      std::string OnBefore = Before ? Encode(&*Before, F, Cs) : std::string();
      if (Before && OnBefore.size() < OnShown.size()) {
        // The frame before goes back to the canvas it was drawn on.
        TGifWriter::SetDisposal(Pending, TGifDisposal::Restore);
        W.Add(Pending);
        Pending = std::move(OnBefore);
      } else {
        W.Add(Pending);
        Before = Shown;
        Pending = std::move(OnShown);
      }
    }
    Shown = F;
  }

  std::string Finish() {
    W.Add(Pending);
    return W.Finish();
  }

private:
  // Every colour the file shows and a transparent index, when they fit in one table.
  TPalette FileTable(const std::vector<TShownFrame> &Frames, const std::vector<TTimedFrame> &Times,
                     const TLayout &L) {
    for (TColor C : L.FixedColors())
      All.Index(C);
    for (const TTimedFrame &T : Times)
      for (TColor C : Frames[T.Frame].Leds)
        All.Index(C);
    if (All.Colors.size() >= 256) return {};
    Global = true;
    TPalette Table = All.Colors;
    Table.push_back(0);
    return Table;
  }

  // F drawn on a canvas showing Base (the whole picture when there is none).
  std::string Encode(const TFrame *Base, const TFrame &F, uint32_t Cs) {
    TPictureRect R = Base ? Changed(L, *Base, F) : TPictureRect{0, 0, L.Size.Width, L.Size.Height};
    // A frame that changes nothing still needs a pixel.
    if (R.Width == 0) R = {0, 0, 1, 1};
    // Pixels the canvas already shows stay transparent, so runs grow longer.
    Colors.clear();
    Colors.reserve(size_t(R.Width) * R.Height);
    bool Clear = false;
    for (uint32_t Y = R.Y; Y < R.Y + R.Height; Y++)
      for (uint32_t X = R.X; X < R.X + R.Width; X++) {
        int Led = L.LedAt(X, Y);
        bool Kept = Base && (Led < 0 || (*Base)[size_t(Led)] == F[size_t(Led)]);
        Clear = Clear || Kept;
        Colors.push_back(Kept ? cClear : Led >= 0 ? F[size_t(Led)] : L.FixedColor(X, Y));
      }
    // A table of the frame's own colours makes shorter codes; the file's table costs no bytes.
    TColorTable Local;
    const int LocalClear = Clear ? Local.Index(cClear) : -1;
    Pixels.clear();
    for (TColor C : Colors)
      Pixels.push_back(uint8_t(Local.Index(C)));
    TPalette Table = Local.Colors;
    if (LocalClear >= 0) Table[size_t(LocalClear)] = 0;
    std::string Best = W.Frame(R, uint16_t(Cs), Pixels, Table, LocalClear);
    if (Global) {
      const int FileClear = int(All.Colors.size());
      Pixels.clear();
      for (TColor C : Colors)
        Pixels.push_back(uint8_t(C == cClear ? FileClear : All.Index(C)));
      std::string Shared = W.Frame(R, uint16_t(Cs), Pixels, {}, Clear ? FileClear : -1);
      if (Shared.size() < Best.size()) Best = std::move(Shared);
    }
    return Best;
  }

  const TLayout &L;
  TColorTable All;
  bool Global = false;
  TGifWriter W;
  // What the canvas shows after the newest frame, and before it.
  std::optional<TFrame> Shown, Before;
  // The newest frame, written once the next one has chosen how it is undone.
  std::string Pending;
  std::vector<TColor> Colors;
  std::vector<uint8_t> Pixels;
};

TEncodeResult EncodeGif(const std::vector<TShownFrame> &Frames, const TLayout &L,
                        const TPictureOptions &O, const TProgress &Progress, std::string &Out) {
  const std::vector<TTimedFrame> Times = GifTimes(Frames);
  TGifEncoder E(Frames, Times, L, O.Plays);
  for (size_t I = 0; I < Times.size(); I++) {
    PutHeld(Times[I].Units, TGifWriter::cMaxFrameCs,
            [&](bool, uint32_t Cs) { E.Add(Frames[Times[I].Frame].Leds, Cs); });
    if (Progress && !Progress(int64_t(I + 1), int64_t(Times.size()))) return TEncodeResult::Stopped;
  }
  Out = E.Finish();
  return TEncodeResult::Done;
}

} // namespace

TEncodeResult EncodeAnimation(const std::vector<TShownFrame> &Frames, const TPictureOptions &O,
                              const TProgress &Progress, std::string &Out) try {
  TLayout L(O.Style, O.Scale);
  return O.Format == TAnimFormat::Gif ? EncodeGif(Frames, L, O, Progress, Out)
                                      : EncodeApng(Frames, L, O, Progress, Out);
} catch (const std::bad_alloc &) {
  return TEncodeResult::OutOfMemory;
}
