// The script machine: the strip, the paint registers, the variables, the loop
// stack and the execution cursor, with the operations scripts act through.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

constexpr int cTotalVar = 16;
constexpr int cTotalPix = 32;
constexpr int cStackDepth = 5;
// The entries PushStack keeps: the last slot is never written.
constexpr int cStackHolds = cStackDepth - 1;
// An in-place loop restart can repeat without end; a line gives up after this many.
constexpr int cMaxInPlaceRestarts = 4096;

// A colour value: red in bits 0..7, green in 8..15, blue in 16..23 ($00BBGGRR).
using TColor = int32_t;

struct TPixel {
  int32_t Bright = 0;
  int32_t Fade = 0;
  TColor Color = 0;
};

struct TStackRec {
  int32_t NumStr = 0; // line the loop body starts at, 1-based
  int32_t PosStr = 0; // position to resume at in that line, 0 = start
  friend bool operator==(const TStackRec &, const TStackRec &) = default;
};

constexpr TStackRec ZeroRec{0, 0};

// The generator behind RD and RP: PCG32 (a 64-bit linear congruential state,
// permuted output). Its whole state is one number, small enough to keep per step.
class TRandom {
public:
  void Seed(uint32_t Value);
  uint32_t Next();
  // Uniform in 0..Count-1, Count > 0; draws again rather than favour low values.
  int32_t Below(uint32_t Count);
  uint64_t State = 0;
};

// The two things a line can ask of whoever runs it.
class IScriptHost {
public:
  virtual void Wait(int32_t WT) = 0;
  virtual void SelectStr(int32_t SN) = 0;

protected:
  ~IScriptHost() = default;
};

int32_t SatSub1(int32_t X, int32_t Y);

class TScriptMachine {
public:
  explicit TScriptMachine(IScriptHost &Host);

  int32_t CurStr = 0;
  int32_t CurPos = 0;
  TStackRec Stack[cStackDepth] = {};
  int32_t StackHead = 0;
  int32_t CurV[cTotalVar] = {};
  TColor CurColor = 0;
  int32_t CurFade = 0;
  int32_t CurBright = 0;
  bool Rev = false;
  TPixel Pixel[cTotalPix] = {};

  static int32_t SatAdd(int32_t X, int32_t Y);
  static int32_t SatSub(int32_t X, int32_t Y);
  static int32_t SatMul(int32_t X, int32_t Y);

  void PushStack(int32_t AStr, int32_t APos);
  void PushStack(TStackRec ASt);
  TStackRec PopStack();
  void Fade();

  static int32_t GetNum(char Ch);
  int32_t GetByte(std::string_view Cmd);
  int32_t GetColor(std::string_view Cmd);
  static std::string ColorToText(TColor AColor);

  void ExecCmd(const std::string &S);

  void Seed(uint32_t Value) { Rng.Seed(Value); }
  // The generator's whole state, for going back to an earlier draw.
  uint64_t RngState() const { return Rng.State; }
  void SetRngState(uint64_t State) { Rng.State = State; }
  // Resets what CLR resets; Rev and the cursor stay.
  void Clear();

private:
  int32_t Random(int32_t Count);
  bool ExecToken(std::string_view &Str, int64_t PO, const std::string &S, int &Restarts);
  void LoopBack(std::string_view &Str, const std::string &S, int &Restarts);

  IScriptHost &Host;
  TRandom Rng;
};
