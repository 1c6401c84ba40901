// The machine and debugger state as JSON, in the key order traces use.
#pragma once

#include "cli/host.h"

#include <nlohmann/json.hpp>

using TJson = nlohmann::ordered_json;

TJson FrameJson(const TFrame &Frame);

// Appends DbgMode, CurStr, ..., Pixel to Rec.
void AddState(TJson &Rec, const TCliHost &H);
