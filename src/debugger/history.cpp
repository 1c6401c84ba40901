/*
 * Stores a debug session as a chain of XOR changes between packed states, so the same bytes lead a
 * state forward or back. Push appends after the newest record and moves the cursor there; Pop,
 * Forward and Travel move the cursor over what is stored, and DropAhead cuts off the rest.
 * CursorState and LastState are full states that must stay in step with Cursor and Last. Record
 * numbers and offsets count from the start of the session, so stored ones stay valid when the
 * oldest records go.
 */
#include "debugger/history.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr size_t cChunk = 8;
constexpr size_t cChunks = cStateBytes / cChunk;
// The 336 state bytes make 42 chunks, whose mask takes 6 bytes.
constexpr size_t cChunkMaskBytes = (cChunks + 7) / 8;
static_assert(cStateBytes % cChunk == 0);
// A travel walks at most half of this many records.
constexpr uint64_t cCheckpointEvery = 256;

// Appends the bytes that turn X into Y, and back: the masks, then X ^ Y.
void Encode(std::deque<uint8_t> &Data, const TDbgState &X, const TDbgState &Y) {
  // The chunk mask is reserved as zeros and filled in while the changes are appended behind it. A
  // single changed byte costs 8 bytes: 6 of chunk mask, 1 of byte mask and the XOR itself.
  const size_t Start = Data.size();
  Data.resize(Start + cChunkMaskBytes);
  for (size_t C = 0; C < cChunks; C++) {
    if (!std::memcmp(&X[C * cChunk], &Y[C * cChunk], cChunk)) continue;
    uint8_t Mask = 0;
    for (size_t I = 0; I < cChunk; I++)
      if (X[C * cChunk + I] != Y[C * cChunk + I]) Mask |= uint8_t(1 << I);
    Data[Start + C / 8] |= uint8_t(1 << C % 8);
    Data.push_back(Mask);
    for (size_t I = 0; I < cChunk; I++)
      if (Mask & (1 << I)) Data.push_back(X[C * cChunk + I] ^ Y[C * cChunk + I]);
  }
}

// Applies the change that starts at Data[At] to S; the bytes it takes.
size_t Apply(const std::deque<uint8_t> &Data, size_t At, TDbgState &S) {
  // Reads in the exact order Encode writes, so the two must change together.
  const size_t MaskAt = At;
  At += cChunkMaskBytes;
  for (size_t C = 0; C < cChunks; C++) {
    if (!(Data[MaskAt + C / 8] & (1 << C % 8))) continue;
    const uint8_t Mask = Data[At++];
    for (size_t I = 0; I < cChunk; I++)
      if (Mask & (1 << I)) S[C * cChunk + I] ^= Data[At++];
  }
  return At - MaskAt;
}

// Measures a change without applying it: At + Size is where the next marked chunk's byte mask
// lies, and its set bits count the XOR bytes after it.
size_t ChangeSize(const std::deque<uint8_t> &Data, size_t At) {
  size_t Size = cChunkMaskBytes;
  for (size_t C = 0; C < cChunks; C++)
    if (Data[At + C / 8] & (1 << C % 8)) Size += 1 + size_t(std::popcount(Data[At + Size]));
  return Size;
}

int32_t LineOfState(const TDbgState &S) {
  // CurStr is packed first, little end first.
  return int32_t(uint32_t(S[0]) | uint32_t(S[1]) << 8 | uint32_t(S[2]) << 16 |
                 uint32_t(S[3]) << 24);
}

} // namespace

void TDbgHistory::Push(const TDbgState &Before, const TDbgState &After, bool Tick,
                       const std::vector<TFrame> &NewFrames) {
  // The first step's starting state is record 0.
  if (!Started) {
    // LastState has to equal Before here, or the first step would be stored with a gap.
    Started = true;
    LastState = CursorState = Before;
    BaseLine = LineOfState(Before);
    Checkpoints.push_back({0, DataBase, Before});
  }
  const size_t Start = Data.size();
  // The state may have changed between two steps. That change is stored ahead of the step's own,
  // so the record still leads on from the previous record's state.
  const bool Gap = Before != LastState;
  if (Gap) Encode(Data, LastState, Before);
  Encode(Data, Before, After);
  for (const TFrame &F : NewFrames) {
    TPackedFrame &P = Frames.emplace_back();
    // Colours are packed low byte first, 0x123456 as 56 34 12, and FrameAt puts them together in
    // the same order.
    for (int I = 0; I < cTotalPix; I++)
      for (int B = 0; B < 3; B++)
        P[size_t(3 * I + B)] = uint8_t(F[size_t(I)] >> (8 * B));
  }
  // The frames are already appended, so FrameCount includes this record's own. Size fits 16 bits:
  // a change takes at most 6 + 42 * 9 = 384 bytes, and a record holds at most two.
  Records.push_back({FrameCount(), LineOfState(After), uint16_t(Data.size() - Start), Tick, Gap});
  LastState = CursorState = After;
  Cursor = ++Last;
  CursorOffset = DataBase + Data.size();
  if (Last % cCheckpointEvery == 0) Checkpoints.push_back({Last, CursorOffset, After});
  // Base can rise as far as the cursor, where no records are left, so a budget too small for one
  // record leaves nothing to step back over.
  while (Bytes() > Budget && Base < Cursor)
    DropOldest();
}

size_t TDbgHistory::StepAt(uint64_t N, uint64_t Offset) const {
  const size_t At = size_t(Offset - DataBase);
  return Rec(N).Gap ? At + ChangeSize(Data, At) : At;
}

void TDbgHistory::WalkForward(uint64_t N, uint64_t Offset, TDbgState &State) const {
  const size_t At = size_t(Offset - DataBase);
  // The gap's change comes first going forward and last going back.
  if (Rec(N).Gap) Apply(Data, At, State);
  Apply(Data, StepAt(N, Offset), State);
}

void TDbgHistory::WalkBack(uint64_t N, uint64_t Offset, TDbgState &State) const {
  Apply(Data, StepAt(N, Offset), State);
  if (Rec(N).Gap) Apply(Data, size_t(Offset - DataBase), State);
}

bool TDbgHistory::Pop(TDbgState &Now) {
  if (Empty()) return false;
  // The cursor's offset is the end of its record's bytes, so taking off the size gives their
  // start.
  const uint64_t Offset = CursorOffset - Rec(Cursor).Size;
  Now = CursorState;
  // Now loses only the step itself, while CursorState loses the gap as well and becomes the
  // previous record's state. The two differ when the record has a gap.
  Apply(Data, StepAt(Cursor, Offset), Now);
  WalkBack(Cursor, Offset, CursorState);
  CursorOffset = Offset;
  Cursor--;
  return true;
}

// Needs Ahead() to hold, since Rec does not check its index; Forward needs the same.
bool TDbgHistory::NextRepeats(const TDbgState &Before, const TDbgState &After, bool Tick) const {
  const uint64_t Next = Cursor + 1;
  if (Rec(Next).Tick != Tick) return false;
  TDbgState S = CursorState;
  const size_t At = size_t(CursorOffset - DataBase);
  // The gap is applied before comparing, because Before is the state the step started from, not
  // the previous record's.
  if (Rec(Next).Gap) Apply(Data, At, S);
  if (S != Before) return false;
  Apply(Data, StepAt(Next, CursorOffset), S);
  return S == After;
}

void TDbgHistory::Forward() {
  WalkForward(Cursor + 1, CursorOffset, CursorState);
  CursorOffset += Rec(++Cursor).Size;
}

void TDbgHistory::DropAhead() {
  if (Cursor == Last) return;
  Generation++;
  Frames.resize(size_t(FramesUpTo(Cursor) - FrameBase));
  Records.resize(size_t(Cursor - Base));
  Data.resize(size_t(CursorOffset - DataBase));
  // Checkpoints past the cursor point beyond the shortened Data and would mislead Locate.
  while (!Checkpoints.empty() && Checkpoints.back().N > Cursor)
    Checkpoints.pop_back();
  Last = Cursor;
  // Otherwise the next Push would compare with a dropped state and store a false gap.
  LastState = CursorState;
}

bool TDbgHistory::Travel(uint64_t N, TDbgState &State) {
  if (!Holds(N)) return false;
  uint64_t Offset;
  Locate(N, State, Offset);
  Cursor = N;
  CursorOffset = Offset;
  CursorState = State;
  return true;
}

void TDbgHistory::Locate(uint64_t N, TDbgState &State, uint64_t &Offset) const {
  // The nearest full state: the cursor's, the newest, or a checkpoint on either side of N.
  uint64_t From = Last;
  // This offset belongs to the newest record, the first candidate; From, Offset and Full must
  // always change together.
  Offset = DataBase + Data.size();
  const TDbgState *Full = &LastState;
  auto Distance = [N](uint64_t To) { return To > N ? To - N : N - To; };
  auto Consider = [&](uint64_t At, uint64_t AtOffset, const TDbgState &S) {
    if (Distance(At) >= Distance(From)) return;
    From = At, Offset = AtOffset, Full = &S;
  };
  Consider(Cursor, CursorOffset, CursorState);
  // The search relies on checkpoints being in rising order of N. For record 400 it finds 512 and
  // the one before it, 256; the walk from 512 is shorter, 112 records against 144.
  auto After = std::lower_bound(Checkpoints.begin(), Checkpoints.end(), N,
                                [](const TCheckpoint &C, uint64_t V) { return C.N < V; });
  if (After != Checkpoints.end()) Consider(After->N, After->Offset, After->State);
  if (After != Checkpoints.begin()) {
    const TCheckpoint &C = *std::prev(After);
    Consider(C.N, C.Offset, C.State);
  }
  State = *Full;
  for (; From > N; From--) {
    // Offset marks the end of record From, so it steps back before the walk; going forward it
    // already marks the next record's start and moves on afterwards.
    Offset -= Rec(From).Size;
    WalkBack(From, Offset, State);
  }
  for (; From < N; From++) {
    WalkForward(From + 1, Offset, State);
    Offset += Rec(From + 1).Size;
  }
}

uint64_t TDbgHistory::FindBack(uint64_t From, uint64_t To, const TStepVisit &Visit) const {
  if (!Started || To <= From) return From;
  TDbgState After, Before;
  uint64_t Offset;
  // The full state is located once, and each further record then costs one change to undo.
  Locate(To, After, Offset);
  for (uint64_t N = To; N > From; N--) {
    Offset -= Rec(N).Size;
    Before = After;
    WalkBack(N, Offset, Before);
    if (Visit(N, Before, After)) return N;
    After = Before;
  }
  return From;
}

uint64_t TDbgHistory::FindForward(uint64_t From, uint64_t To, const TStepVisit &Visit) const {
  if (!Started || To <= From) return From;
  TDbgState Before, After;
  uint64_t Offset;
  // Starts from the state of record From, which is itself not visited.
  Locate(From, Before, Offset);
  for (uint64_t N = From + 1; N <= To; N++) {
    After = Before;
    WalkForward(N, Offset, After);
    Offset += Rec(N).Size;
    if (Visit(N, Before, After)) return N;
    Before = After;
  }
  return From;
}

void TDbgHistory::Clear() {
  Data.clear();
  Data.shrink_to_fit();
  Records.clear();
  Records.shrink_to_fit();
  Frames.clear();
  Frames.shrink_to_fit();
  Checkpoints.clear();
  Base = Last = Cursor = DataBase = CursorOffset = FrameBase = 0;
  BaseLine = 0;
  Started = false;
  // Counts on rather than starting again at 0, so a number read before the clear no longer
  // matches.
  Generation++;
  CursorState = LastState = {};
}

size_t TDbgHistory::Bytes() const {
  return Data.size() + Records.size() * sizeof(TRecord) + Frames.size() * sizeof(TPackedFrame) +
         Checkpoints.size() * sizeof(TCheckpoint);
}

void TDbgHistory::DropOldest() {
  // R refers into Records, so everything needed from it is read before pop_front.
  const TRecord &R = Records.front();
  Data.erase(Data.begin(), Data.begin() + R.Size);
  DataBase += R.Size;
  const uint64_t Gone = R.FrameEnd - FrameBase;
  Frames.erase(Frames.begin(), Frames.begin() + std::ptrdiff_t(Gone));
  FrameBase = R.FrameEnd;
  // The dropped record becomes the new base. It has no entry any more, so its line and frame count
  // live on in BaseLine and FrameBase.
  BaseLine = R.Line;
  Records.pop_front();
  Base++;
  // A checkpoint at Base itself stays, as that state can still be travelled to.
  while (!Checkpoints.empty() && Checkpoints.front().N < Base)
    Checkpoints.pop_front();
}

TFrame TDbgHistory::FrameAt(uint64_t I) const {
  const TPackedFrame &P = Frames[size_t(I - FrameBase)];
  TFrame F;
  for (int L = 0; L < cTotalPix; L++)
    F[size_t(L)] =
        TColor(P[size_t(3 * L)] | P[size_t(3 * L + 1)] << 8 | P[size_t(3 * L + 2)] << 16);
  return F;
}

uint64_t TDbgHistory::RecordOfFrame(uint64_t I) const {
  // Finds the first record whose FrameEnd exceeds I. With Base 0 and ends 2, 2, 5, frame 1 gives
  // record 1 and frame 2 gives record 3, passing over the record that pushed none.
  auto It = std::upper_bound(Records.begin(), Records.end(), I,
                             [](uint64_t V, const TRecord &R) { return V < R.FrameEnd; });
  return Base + 1 + uint64_t(It - Records.begin());
}

uint64_t TDbgHistory::FramesUpTo(uint64_t N) const {
  return N > Base ? Rec(N).FrameEnd : FrameBase;
}

int32_t TDbgHistory::LineOf(uint64_t N) const {
  return N > Base ? Rec(N).Line : BaseLine;
}
