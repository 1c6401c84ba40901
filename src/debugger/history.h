// What stepping back needs: the debugger's state packed into bytes, and a
// history of steps that keeps, for each step, only the bytes it changed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>

// The packed state: the machine, the pending frames, the LED row and the
// random generator. Bytes in 0..255 ranges take one byte, colours three; the
// fields that TScriptDebugger::SaveState packs add up to this.
constexpr size_t cStateBytes = 336;
using TDbgState = std::array<uint8_t, cStateBytes>;

class TDbgHistory {
public:
  // Room for 150,000 steps even when a step changes every byte (386 bytes a
  // record), and for the containers' own few per cent, within 64 MB.
  static constexpr size_t cDefaultBudget = size_t(56) << 20;

  explicit TDbgHistory(size_t Budget = cDefaultBudget) : Budget(Budget) {}

  // Records a step that turned Before into After; the oldest steps go while the
  // records take more than the budget.
  void Push(const TDbgState &Before, const TDbgState &After);
  // Turns Now, the state after the latest step, into the state before it and
  // forgets that step. False when there is none.
  bool Pop(TDbgState &Now);
  void Clear();

  bool Empty() const { return Sizes.empty(); }
  size_t Steps() const { return Sizes.size(); }
  // Bytes the records take, the size of each record included.
  size_t Bytes() const { return Data.size() + Sizes.size() * sizeof(uint16_t); }

private:
  void DropOldest();

  size_t Budget;
  // Per step: a mask of the 8-byte chunks that changed, then for each of them
  // a mask of its changed bytes followed by their old values.
  std::deque<uint8_t> Data;
  std::deque<uint16_t> Sizes;
};
