// What is pending on a bitmap's pixels, and the one way to them (GdiBitmapPixels, objects.h).
//
// Deferred layers (raster.h): the operations that build a frame in a back buffer are kept on it, then
// carried out a row at a time, each row finished while it is in the first-level cache, straight onto the
// window surface when the frame is shown. The back buffer's own pixels are written only when something
// wants them, which it can only ask for here: its reads, writes, selection changes and deletion, and those
// of the layers' sources, all come through GdiBitmapPixels, which carries the layers out first where they
// would be seen or a source would change under them.
//
// Limits: colour bitmaps only; the layers are a copy from another memory bitmap and up to two more
// operations from memory bitmaps other than the one they build, inside the copy's rectangle; anything else
// carries them out and is drawn as usual. One bitmap has layers at a time.
#include "gdi32/raster.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

uint32_t g_pending = 0;       // the bitmap with layers; 0 when none
std::vector<uint32_t> g_row;  // one row on its way to a surface
bool g_deferLayers = true;

GdiPixels Pixels(GdiBitmap& bitmap)
{
    GdiPixels pixels;
    pixels.bits = reinterpret_cast<uint8_t*>(bitmap.bits.data());
    pixels.width = bitmap.width;
    pixels.height = bitmap.height;
    pixels.pitch = bitmap.pitch;
    pixels.bitsPerPixel = bitmap.bitsPerPixel;
    return pixels;
}

RECT RectOf(const GdiBlit& blit)
{
    return RECT{blit.dstX, blit.dstY, blit.dstX + blit.width, blit.dstY + blit.height};
}

bool Inside(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// The layers a row at a time, columns [left, right) of their area, onto `out` from column `outX`: each
// layer's blit is made once for the pass, and each row moves only its rows.
class Rows {
public:
    Rows(const GdiLayers& layers, const GdiPixels& out, int outX, int left, int right)
    {
        for (int i = 0; i < layers.count; ++i) {
            const GdiBlit& layer = layers.blits[i];
            const RECT r = RectOf(layer);
            const int from = std::max<int>(left, r.left), to = std::min<int>(right, r.right);
            if (to <= from)
                continue;
            GdiBlit& blit = blits_[count_];
            blit = layer;
            blit.srcX += from - r.left;
            blit.dst = out;
            blit.dstX = outX + from - left;
            blit.width = to - from;
            blit.height = 1;
            top_[count_] = r.top;
            bottom_[count_] = r.bottom;
            srcTop_[count_++] = layer.srcY;
        }
        // A plain copy under a layer of the same columns that reads what it covers: that layer reads the
        // copy's source instead, and the copy is not made.
        fuseCopy_ = count_ > 1 && blits_[0].rop3 == kSrcCopy && blits_[0].src.bitsPerPixel == 32 &&
                    GdiRopUsesDestination(blits_[1].rop3) && blits_[1].dstX == blits_[0].dstX &&
                    blits_[1].width == blits_[0].width;
    }

    // Row `y` of the layers onto row `outY`.
    void Evaluate(int y, int outY)
    {
        int i = 0;
        if (fuseCopy_ && On(0, y) && On(1, y)) {
            Place(0, y, outY);
            Place(1, y, outY);
            blits_[1].dstBefore = blits_[0].src;
            blits_[1].dstBeforeX = blits_[0].srcX;
            blits_[1].dstBeforeY = blits_[0].srcY;
            GdiRasterize(blits_[1]);
            blits_[1].dstBefore = GdiPixels{};
            i = 2;
        }
        for (; i < count_; ++i) {
            if (!On(i, y))
                continue;
            Place(i, y, outY);
            GdiRasterize(blits_[i]);
        }
    }

private:
    bool On(int i, int y) const { return y >= top_[i] && y < bottom_[i]; }
    void Place(int i, int y, int outY)
    {
        blits_[i].srcY = srcTop_[i] + y - top_[i];
        blits_[i].dstY = outY;
    }

    bool fuseCopy_ = false;
    int count_ = 0;
    GdiBlit blits_[GdiLayers::kMax];
    int top_[GdiLayers::kMax] = {}, bottom_[GdiLayers::kMax] = {}, srcTop_[GdiLayers::kMax] = {};
};

void Forget(GdiBitmap& bitmap)
{
    bitmap.layers.count = 0;
    g_pending = 0;
}

// The layers written into the bitmap's own pixels.
void Settle(GdiBitmap& bitmap)
{
    const GdiLayers& layers = bitmap.layers;
    const RECT& area = layers.area;
    const GdiPixels own = Pixels(bitmap);
    Rows rows(layers, own, area.left, area.left, area.right);
    for (int y = area.top; y < area.bottom; ++y)
        rows.Evaluate(y, y);
    GdiTouch(bitmap.fill, area.left, area.top, area.right - area.left, area.bottom - area.top);
    Forget(bitmap);
}

void SettlePending()
{
    if (g_pending)
        Settle(*GdiFindBitmap(g_pending));
}

bool Reads(const GdiLayers& layers, uint32_t bitmap)
{
    return std::find(layers.sources, layers.sources + layers.count, bitmap) != layers.sources + layers.count;
}

// A copy of the bitmap onto a window surface: the layers' rows evaluated, the rest of its own pixels, a row
// at a time through a row buffer.
void Show(const GdiBitmap& bitmap, const GdiBlit& present)
{
    const size_t rowBytes = static_cast<size_t>(present.width) * 4;
    if (g_row.size() < static_cast<size_t>(present.width))
        g_row.resize(static_cast<size_t>(present.width));
    GdiPixels row;
    row.bits = reinterpret_cast<uint8_t*>(g_row.data());
    row.width = present.width;
    row.height = 1;
    row.pitch = static_cast<int>(rowBytes);
    const RECT& area = bitmap.layers.area;
    const int left = present.srcX, right = present.srcX + present.width;
    const int from = std::max<int>(left, area.left), to = std::min<int>(right, area.right);
    Rows rows(bitmap.layers, row, from - left, from, to);
    const bool stream = !present.dst.rgba && rowBytes * present.height >= kGdiStreamFrom;
    for (int r = 0; r < present.height; ++r) {
        const int y = present.srcY + r;
        const uint8_t* own =
            present.src.bits + static_cast<size_t>(y) * present.src.pitch + static_cast<size_t>(left) * 4;
        const uint8_t* shown = own;
        if (y >= area.top && y < area.bottom && from < to) {
            std::memcpy(row.bits, own, static_cast<size_t>(from - left) * 4);
            std::memcpy(row.bits + static_cast<size_t>(to - left) * 4, own + static_cast<size_t>(to - left) * 4,
                        static_cast<size_t>(right - to) * 4);
            rows.Evaluate(y, 0);
            shown = row.bits;
        }
        uint8_t* at = present.dst.bits + static_cast<size_t>(present.dstY + r) * present.dst.pitch +
                      static_cast<size_t>(present.dstX) * 4;
        if (present.dst.rgba)
            GdiRgbaRow(reinterpret_cast<uint32_t*>(at), reinterpret_cast<const uint32_t*>(shown),
                       static_cast<size_t>(present.width));
        else if (stream)
            GdiStreamRow(at, shown, rowBytes);
        else
            std::memcpy(at, shown, rowBytes);
    }
    if (stream)
        GdiStreamed();
}

}  // namespace

GdiPixels GdiBitmapPixels(uint32_t handle, GdiUse use)
{
    GdiBitmap& bitmap = *GdiFindBitmap(handle);
    if (g_pending == handle) {
        if (use == GdiUse::Delete)
            Forget(bitmap);
        else
            Settle(bitmap);
    } else if (g_pending && use != GdiUse::Read && use != GdiUse::Deselect &&
               Reads(GdiFindBitmap(g_pending)->layers, handle)) {
        SettlePending();  // a source about to change or go
    }
    if (use == GdiUse::HandOut)
        bitmap.fill.remembered = false;
    if (handle == GdiStockBitmap() && use != GdiUse::Read)
        return GdiPixels{nullptr, 0, 0, 0, 1};  // shared by every fresh DC: drawing on it would reach them all
    return Pixels(bitmap);
}

bool GdiDeferLayer(GdiBlit& blit, uint32_t dstBitmap, uint32_t srcBitmap)
{
    if (!GdiFastPaths() || !g_deferLayers)
        return false;
    const bool reads = GdiRopUsesSource(blit.rop3);
    GdiBitmap* target = dstBitmap ? GdiFindBitmap(dstBitmap) : nullptr;
    const bool colour = target && target->bitsPerPixel == 32 && dstBitmap != GdiStockBitmap();
    const bool fromOther = reads && srcBitmap && srcBitmap != dstBitmap;
    const bool pendingHere = dstBitmap && dstBitmap == g_pending;
    const RECT rect = RectOf(blit);

    if (colour && fromOther && !GdiRopUsesDestination(blit.rop3)) {
        if (pendingHere && Inside(target->layers.area, rect))
            Forget(*target);  // all overwritten
        else
            SettlePending();  // not all overwritten; or another bitmap's, which may be this one's source
        GdiLayers& layers = target->layers;
        layers.count = 1;
        layers.area = rect;
        layers.sources[0] = srcBitmap;
        layers.blits[0] = blit;
        layers.blits[0].dst = Pixels(*target);
        layers.blits[0].src = Pixels(*GdiFindBitmap(srcBitmap));
        g_pending = dstBitmap;
        return true;
    }
    if (pendingHere && colour && fromOther && target->layers.count < GdiLayers::kMax &&
        Inside(rect, target->layers.area)) {
        GdiLayers& layers = target->layers;
        layers.sources[layers.count] = srcBitmap;
        GdiBlit& kept = layers.blits[layers.count++];
        kept = blit;
        kept.dst = Pixels(*target);
        kept.src = Pixels(*GdiFindBitmap(srcBitmap));
        return true;
    }
    if (g_pending && srcBitmap == g_pending && !dstBitmap && blit.rop3 == kSrcCopy && blit.dst.bitsPerPixel == 32) {
        GdiBitmap& shown = *GdiFindBitmap(srcBitmap);
        blit.src = Pixels(shown);
        Show(shown, blit);
        return true;
    }
    if (pendingHere && colour && !reads && !GdiRopUsesDestination(blit.rop3) && Inside(target->layers.area, rect))
        Forget(*target);  // painted over
    return false;
}

uint32_t GdiPendingBitmap()
{
    return g_pending;
}

void GdiSetDeferredLayers(bool enabled)
{
    g_deferLayers = enabled;
}

bool GdiDeferredLayers()
{
    return g_deferLayers;
}
