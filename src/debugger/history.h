// What stepping back and travelling need: the debugger's state packed into
// bytes, and the recording of a debug session's steps, each kept as the bytes
// it changed, with the frames it pushed to the LED row.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "engine/led.h"

// The packed state: the machine, the pending frames, the LED row and the
// random generator. Bytes in 0..255 ranges take one byte, colours three; the
// fields that TScriptDebugger::SaveState packs add up to this.
constexpr size_t cStateBytes = 336;
using TDbgState = std::array<uint8_t, cStateBytes>;

// Records are numbered from the start of the session: record N is the state
// after the first N steps and ticks, record 0 the start. A cursor marks the
// record the debugger stands on; the records after it are the recorded future.
class TDbgHistory {
public:
  // Room for 100,000 steps even when a step changes every byte and pushes a
  // frame, with the containers' own few per cent, within 64 MB.
  static constexpr size_t cDefaultBudget = size_t(56) << 20;

  explicit TDbgHistory(size_t Budget = cDefaultBudget) : Budget(Budget) {}

  // Records, after the newest record, a step that turned Before into After,
  // made by the timer when Tick, pushing Frames; the oldest records go while the
  // records take more than the budget. The cursor moves onto the new record.
  void Push(const TDbgState &Before, const TDbgState &After, bool Tick = false,
            const std::vector<TFrame> &Frames = {});
  // Now becomes the state before the step that made the cursor's record, and the
  // cursor moves one record back; the record stays. False at the oldest record.
  bool Pop(TDbgState &Now);
  void Clear();

  // The cursor stands before the newest record: the next step is recorded.
  bool Ahead() const { return Cursor < Last; }
  // The next recorded step turned Before into After and was a tick when Tick.
  bool NextRepeats(const TDbgState &Before, const TDbgState &After, bool Tick) const;
  // Moves the cursor onto the next record.
  void Forward();
  // Drops the records after the cursor, as a new edit drops what undo could redo.
  void DropAhead();
  // The state of the cursor's record.
  const TDbgState &Current() const { return CursorState; }
  bool Holds(uint64_t N) const { return Started && N >= Base && N <= Last; }
  // Moves the cursor onto record N and gives its state; false when N is not held.
  bool Travel(uint64_t N, TDbgState &State);

  // Called with a record, the state of the record before it and its own.
  using TStepVisit =
      std::function<bool(uint64_t N, const TDbgState &Before, const TDbgState &After)>;
  // Visits records To, To - 1 ... From + 1, newest first, until Visit returns true, and gives
  // that record, or From when none; Oldest() <= From and To <= Newest(). The cursor stays.
  uint64_t FindBack(uint64_t From, uint64_t To, const TStepVisit &Visit) const;
  // Visits records From + 1 ... To, oldest first, until Visit returns true; gives as FindBack.
  uint64_t FindForward(uint64_t From, uint64_t To, const TStepVisit &Visit) const;

  // Changes with every Clear, and with every drop of recorded steps: records and frames read
  // before may be gone or different.
  uint64_t Recording() const { return Generation; }

  // Steps the cursor can go back over.
  bool Empty() const { return Cursor == Base; }
  size_t Steps() const { return size_t(Cursor - Base); }
  // The oldest record still held, the newest, and the cursor's.
  uint64_t Oldest() const { return Base; }
  uint64_t Newest() const { return Last; }
  uint64_t At() const { return Cursor; }
  // Bytes the records take, their frames and indexes included.
  size_t Bytes() const;

  // Frames are numbered from the start of the session as well; those before
  // FirstFrame went with their records.
  uint64_t FrameCount() const { return FrameBase + Frames.size(); }
  uint64_t FirstFrame() const { return FrameBase; }
  TFrame FrameAt(uint64_t I) const;
  // The record whose step pushed frame I (held), and the frames pushed up to
  // and including record N.
  uint64_t RecordOfFrame(uint64_t I) const;
  uint64_t FramesUpTo(uint64_t N) const;
  // CurStr of record N's state.
  int32_t LineOf(uint64_t N) const;

private:
  struct TRecord {
    uint64_t FrameEnd; // frames pushed up to and including this record
    int32_t Line;
    uint16_t Size; // bytes of its changes in Data
    bool Tick;
    bool Gap; // a change before the step: a pause dropped pending frames
  };
  // A record's full state, every cCheckpointEvery records, so that travel
  // walks only a few deltas; Offset is where the next record's bytes start.
  struct TCheckpoint {
    uint64_t N;
    uint64_t Offset;
    TDbgState State;
  };
  using TPackedFrame = std::array<uint8_t, 3 * cTotalPix>;

  const TRecord &Rec(uint64_t N) const { return Records[size_t(N - Base - 1)]; }
  // Where in Data the step's change of record N starts, its bytes starting at Offset.
  size_t StepAt(uint64_t N, uint64_t Offset) const;
  // Applies the changes of record N, its bytes starting at Offset, to State:
  // forward turns record N-1's state into record N's, back the other way.
  void WalkForward(uint64_t N, uint64_t Offset, TDbgState &State) const;
  void WalkBack(uint64_t N, uint64_t Offset, TDbgState &State) const;
  void DropOldest();
  // The state of record N (held) and where the next record's bytes start.
  void Locate(uint64_t N, TDbgState &State, uint64_t &Offset) const;

  size_t Budget;
  bool Started = false;
  uint64_t Generation = 0;
  uint64_t Base = 0, Last = 0, Cursor = 0;
  // The absolute offset of Data's first byte, and of the cursor's next record.
  uint64_t DataBase = 0, CursorOffset = 0;
  uint64_t FrameBase = 0;
  int32_t BaseLine = 0;
  // Per record, first the change from the previous record's state to the state
  // its step started from (only when they differ), then the step's change: each a mask of the
  // 8-byte chunks that differ, then for each of them a mask of its differing bytes and those bytes
  // XORed.
  std::deque<uint8_t> Data;
  std::deque<TRecord> Records;
  std::deque<TPackedFrame> Frames;
  std::deque<TCheckpoint> Checkpoints;
  TDbgState CursorState{}, LastState{};
};
