// The frames an auto-run shows and how long each stays on the LED row.
#pragma once

#include "engine/led.h"
#include "scriptfile/scriptfile.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

struct TPlayOptions {
  int Speed = 2; // the speed slider's position
  uint32_t Seed = 0;
  int Frames = 256;           // pushes to the LED row
  int64_t MaxTicks = 1000000; // timer ticks
};

// A frame as the LED row shows it, for Ms milliseconds at the run's speed.
struct TShownFrame {
  TFrame Leds{};
  int64_t Ms = 0;
};

// Told the work done so far out of Total; false stops the work.
using TProgress = std::function<bool(int64_t Done, int64_t Total)>;

// Plays Lines as Run script does, until O.Frames frames were pushed, auto-run
// stops or O.MaxTicks ticks have passed. A frame lasts from its tick to the
// next push, the last one to the end of the run's last tick; a push equal to
// the frame before lengthens that one. Empty when the run shows no frame;
// nothing when Progress stopped it.
std::optional<std::vector<TShownFrame>> RecordRun(const TScriptLines &Lines, const TPlayOptions &O,
                                                  const TProgress &Progress);
