#include "debugger/history.h"

#include <cstring>

namespace {

constexpr size_t cChunk = 8;
constexpr size_t cChunks = cStateBytes / cChunk;
constexpr size_t cChunkMaskBytes = (cChunks + 7) / 8;
static_assert(cStateBytes % cChunk == 0);

} // namespace

void TDbgHistory::Push(const TDbgState &Before, const TDbgState &After) {
  const size_t Start = Data.size();
  Data.resize(Start + cChunkMaskBytes);
  for (size_t C = 0; C < cChunks; C++) {
    if (!std::memcmp(&Before[C * cChunk], &After[C * cChunk], cChunk)) continue;
    uint8_t Mask = 0;
    for (size_t I = 0; I < cChunk; I++)
      if (Before[C * cChunk + I] != After[C * cChunk + I]) Mask |= uint8_t(1 << I);
    if (!Mask) continue;
    Data[Start + C / 8] |= uint8_t(1 << C % 8);
    Data.push_back(Mask);
    for (size_t I = 0; I < cChunk; I++)
      if (Mask & (1 << I)) Data.push_back(Before[C * cChunk + I]);
  }
  Sizes.push_back(uint16_t(Data.size() - Start));
  while (Bytes() > Budget && !Sizes.empty())
    DropOldest();
}

bool TDbgHistory::Pop(TDbgState &Now) {
  if (Sizes.empty()) return false;
  size_t At = Data.size() - Sizes.back();
  const size_t MaskAt = At;
  At += cChunkMaskBytes;
  for (size_t C = 0; C < cChunks; C++) {
    if (!(Data[MaskAt + C / 8] & (1 << C % 8))) continue;
    const uint8_t Mask = Data[At++];
    for (size_t I = 0; I < cChunk; I++)
      if (Mask & (1 << I)) Now[C * cChunk + I] = Data[At++];
  }
  Data.resize(MaskAt);
  Sizes.pop_back();
  return true;
}

void TDbgHistory::Clear() {
  Data.clear();
  Data.shrink_to_fit();
  Sizes.clear();
  Sizes.shrink_to_fit();
}

void TDbgHistory::DropOldest() {
  Data.erase(Data.begin(), Data.begin() + Sizes.front());
  Sizes.pop_front();
}
