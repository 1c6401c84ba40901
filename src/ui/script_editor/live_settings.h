// What the live output dialog edits and the settings file keeps.
#pragma once

#include "liveout/cycle.h"

#include <QString>

struct TLiveSettings {
  bool Enabled = false;
  QString Url = "e131://127.0.0.1/1";
  int PeriodMs = cDefaultPeriodMs;
  TRunEnd AtEnd = TRunEnd::Release;
  friend bool operator==(const TLiveSettings &, const TLiveSettings &) = default;
};
