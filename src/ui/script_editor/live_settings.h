// What the live output dialog edits and the settings file keeps.
#pragma once

#include "liveout/target.h"

#include <QString>

struct TLiveSettings {
  bool Enabled = false;
  QString Url = "e131://127.0.0.1/1";
  int PeriodMs = cDefaultPeriodMs;
};
