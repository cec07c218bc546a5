#pragma once
#include "platform/glide_types.h"

// Decides one read-back of grLfbReadRegion and advances the counter: the
// runtime's entry to jump to when it passes, null when it is refused (or the
// runtime lacks the entry). Called by the export in read_back_entry.S.
extern "C" void* readBackTarget(FxU32 width, FxU32 height);
