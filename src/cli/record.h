// The machine and debugger state as JSON, in the key order traces use.
#pragma once

#include "cli/host.h"
#include "cli/jsonrpc.h"

TJson FrameJson(const TFrame &Frame);

// Appends DbgMode, CurStr, ..., Pixel to Rec.
void AddState(TJson &Rec, const TCliHost &H);
