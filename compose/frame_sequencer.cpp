#include "compose/frame_sequencer.h"

#include "compose/draw_surface.h"
#include "media/picture_set.h"

int frameCount;

// The background moves down one row per tick, counted in ticks rather than time, so a late or merged tick
// slows the scroll and never skips a row.
void FrameTick()
{
    if (frameCount > SPRITE_HEIGHT)
        frameCount = 0;
    int srcY = SPRITE_HEIGHT - frameCount;
    CopyLayer(&surface, pictures.hbmBackground, 0, srcY);
    AndLayer(&surface, pictures.hbmMask, 0);
    OrLayer(&surface, pictures.hbmSprite, 0);
    PresentSurface(&surface, 1);
    frameCount++;
}
