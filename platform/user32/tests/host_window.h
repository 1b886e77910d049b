// What the tests of the layer's own window system read of the headless host: the newest window and its
// presented pixels.
#pragma once

#include "window_fixture.h"

#include "host/headless/headless.h"

inline host::WindowId HostWindow()
{
    return headless::NewestWindow();
}

inline uint32_t PixelAt(int x, int y)
{
    host::Surface surface = headless::Pixels(HostWindow());
    if (x < 0 || y < 0 || x >= surface.width || y >= surface.height)
        return 0xDEADBEEF;
    return surface.pixels[static_cast<size_t>(y) * (surface.pitch / 4) + x] & 0xFFFFFF;
}
