#pragma once
// The two stages the close override owns in attach and detach.

// Attach stage 3: the clear source is all zeros afterwards.
void zeroClearBuffer();

// Detach stage 1: with the override on, the real window closes here.
void closeRealWindow();
