// The frame sequencer: one frame of the scroll cycle per timer tick.
#pragma once

// Ticks within the current cycle of 717; changed only by FrameTick.
extern int frameCount;

void FrameTick();
