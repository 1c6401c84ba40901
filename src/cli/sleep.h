// Sleeping until a moment of the steady clock: the one place that knows the system's call.
#pragma once

#include "liveout/pacer.h"

// Returns at Due, or earlier when a signal arrives.
void SleepUntil(TTime Due);
