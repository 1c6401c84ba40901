#include "picture/gif.h"

#include <algorithm>

namespace {

void PutLittle(std::string &Out, uint32_t V) {
  Out += char(uint8_t(V));
  Out += char(uint8_t(V >> 8));
}

// Bits of the smallest power-of-two table that holds Count colours, at least 2 (GIF's minimum).
int TableBits(size_t Count) {
  int Bits = 1;
  while ((size_t(1) << Bits) < Count)
    Bits++;
  return Bits;
}

// A table padded with black to its power of two.
void PutTable(std::string &Out, const TPalette &Table, int Bits) {
  for (size_t I = 0; I < (size_t(1) << Bits); I++) {
    uint32_t C = I < Table.size() ? Table[I] : 0;
    Out += char(uint8_t(C));
    Out += char(uint8_t(C >> 8));
    Out += char(uint8_t(C >> 16));
  }
}

// Codes of varying width packed from the low bit up, in sub-blocks of at most 255 bytes.
class TBitPacker {
public:
  explicit TBitPacker(std::string &Out) : Out(Out) {}
  void Put(uint32_t Code, int Width) {
    Bits |= uint64_t(Code) << Count;
    Count += Width;
    while (Count >= 8) {
      Byte(uint8_t(Bits));
      Bits >>= 8;
      Count -= 8;
    }
  }
  void Finish() {
    if (Count > 0) Byte(uint8_t(Bits));
    if (!Block.empty()) Flush();
    Out += '\0';
  }

private:
  void Byte(uint8_t B) {
    Block += char(B);
    if (Block.size() == 255) Flush();
  }
  void Flush() {
    Out += char(uint8_t(Block.size()));
    Out += Block;
    Block.clear();
  }
  std::string &Out;
  std::string Block;
  uint64_t Bits = 0;
  int Count = 0;
};

} // namespace

void PutLzw(std::string &Out, const std::vector<uint8_t> &Pixels, int MinCodeSize) {
  Out += char(MinCodeSize);
  const uint32_t Clear = 1u << MinCodeSize, End = Clear + 1, Alphabet = Clear;
  // Next[Code * Alphabet + Index]: the code of Code's string followed by Index, 0 for none.
  std::vector<uint16_t> Next(size_t(4096) * Alphabet);
  TBitPacker Bits(Out);
  int Width = MinCodeSize + 1;
  uint32_t Last = End; // the newest code in the table
  auto Reset = [&] {
    std::fill(Next.begin(), Next.end(), 0);
    Width = MinCodeSize + 1;
    Last = End;
  };
  Bits.Put(Clear, Width);
  if (Pixels.empty()) {
    Bits.Put(End, Width);
    Bits.Finish();
    return;
  }
  uint32_t Code = Pixels[0];
  for (size_t I = 1; I < Pixels.size(); I++) {
    uint8_t P = Pixels[I];
    uint16_t &Follow = Next[size_t(Code) * Alphabet + P];
    if (Follow) {
      Code = Follow;
      continue;
    }
    Bits.Put(Code, Width);
    Follow = uint16_t(++Last);
    if (Last >= (1u << Width) && Width < 12) Width++;
    if (Last == 4095) {
      Bits.Put(Clear, Width);
      Reset();
    }
    Code = P;
  }
  Bits.Put(Code, Width);
  // A reader adds a table entry for the code just read and may widen its codes
  // before it reads the end code.
  if (Last != End && Last + 1 == (1u << Width) && Width < 12) Width++;
  Bits.Put(End, Width);
  Bits.Finish();
}

TGifWriter::TGifWriter(uint16_t Width, uint16_t Height, const TPalette &Global, uint32_t Plays) {
  Out = "GIF89a";
  PutLittle(Out, Width);
  PutLittle(Out, Height);
  GlobalBits = Global.empty() ? 0 : TableBits(Global.size());
  const int Bits = GlobalBits;
  // Global table flag, 8 bits a channel, the table's size; background index 0, square pixels.
  Out += char(Global.empty() ? 0x70 : 0xF0 | (Bits - 1));
  Out += '\0';
  Out += '\0';
  if (!Global.empty()) PutTable(Out, Global, Bits);
  if (Plays != 1) {
    // The loop extension counts the repeats after the first play; 0 repeats for ever.
    Out += "\x21\xFF\x0B"
           "NETSCAPE2.0"
           "\x03\x01";
    PutLittle(Out, Plays == 0 ? 0 : Plays - 1);
    Out += '\0';
  }
}

std::string TGifWriter::Frame(TPictureRect Region, uint16_t Cs, const std::vector<uint8_t> &Pixels,
                              const TPalette &Local, int Transparent) const {
  std::string Out;
  // Graphic control: dispose "do not", so the canvas keeps the frame; the delay; transparency.
  Out += "\x21\xF9\x04";
  Out += char(uint8_t(TGifDisposal::Keep) << 2 | (Transparent >= 0 ? 1 : 0));
  PutLittle(Out, Cs);
  Out += char(Transparent >= 0 ? Transparent : 0);
  Out += '\0';
  Out += '\x2C';
  PutLittle(Out, Region.X);
  PutLittle(Out, Region.Y);
  PutLittle(Out, Region.Width);
  PutLittle(Out, Region.Height);
  int Bits = Local.empty() ? 0 : TableBits(Local.size());
  Out += char(Local.empty() ? 0 : 0x80 | (Bits - 1));
  if (!Local.empty()) PutTable(Out, Local, Bits);
  PutLzw(Out, Pixels, std::max(2, Local.empty() ? GlobalBits : Bits));
  return Out;
}

void TGifWriter::SetDisposal(std::string &Frame, TGifDisposal D) {
  Frame[3] = char((uint8_t(Frame[3]) & ~0x1C) | uint8_t(D) << 2);
}

std::string TGifWriter::Finish() {
  Out += '\x3B';
  return std::move(Out);
}
