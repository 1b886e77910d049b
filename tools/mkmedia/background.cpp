// The background: one tall picture that reads from the ground up. The lower half is a lakeside city at
// dusk under a setting sun, with balloons and birds in the sky; the upper half is the night above it: an
// aurora, the galaxy's band, a nebula, a ringed planet, a moon, a comet, a station in orbit and thousands of
// stars. The sky's colour runs on without a break across the middle, so the slow scroll (content moving
// down) feels like rising from the city into space.
#include <functional>

#include "files.h"
#include "media.h"
#include "paint.h"

namespace {

constexpr int kWidth = 700;
// The painters below hold row numbers of their own, such as 716 for the middle, 900, 1150 and the
// sky's stops up to 1432, so a new height here does not rescale the picture.
constexpr int kHeight = 1432;
constexpr double kHorizon = 1192;  // where the far mountains meet the sky
// PaintWater mirrors about this row and starts two rows below it. Mountains and buildings are
// painted a little past it, so no strip of sky is left between them and the water.
constexpr double kShore = 1296;    // the city's waterline
// Sixteen rows above kHorizon, so a disc of radius 44 hangs well below the horizon until the
// mountains are painted over it. Glow, clouds, ridges and the glitter path all take their bearings
// from this point.
const V2 kSun{566, 1176};

// The picture in the making, as floating-point colours in row-major order. Painters either cover
// what is there with Blend and Fill or pile light on it with Add. The canvas sets no upper limit
// on a sum, so glows can stack.
struct Canvas {
    std::vector<Rgb> px = std::vector<Rgb>(static_cast<size_t>(kWidth) * kHeight);
    // Does no range check, unlike Blend and Add: x and y must lie inside the picture.
    Rgb& At(int x, int y) { return px[static_cast<size_t>(y) * kWidth + x]; }
    // Pixels outside the picture are skipped, so painters can pass shapes that hang over an edge.
    // Alpha is capped at 1 because a larger weight would overshoot the target colour.
    void Blend(int x, int y, Rgb c, double alpha)
    {
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight || alpha <= 0)
            return;
        Rgb& p = At(x, y);
        p = Mix(p, c, std::min(alpha, 1.0));
    }
    // Adds light without covering anything, which suits stars and glows. A later Blend can still
    // hide it, so whatever should stand in front must be painted afterwards.
    void Add(int x, int y, Rgb c)
    {
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight)
            return;
        At(x, y) = At(x, y) + c;
    }
    // Fills a shape given by its distance, edges smoothed over one pixel, within a box of rows and columns.
    void Fill(int x0, int y0, int x1, int y1, const std::function<double(V2)>& shape,
              const std::function<Rgb(V2)>& colour)
    {
        // The box is inclusive at both ends and is clipped here. It must enclose the whole shape,
        // since nothing outside it is tested.
        for (int y = std::max(0, y0); y <= std::min(kHeight - 1, y1); ++y) {
            for (int x = std::max(0, x0); x <= std::min(kWidth - 1, x1); ++x) {
                const V2 p{x + 0.5, y + 0.5};
                // The distance is negative inside the shape. At -0.5 or less the pixel is fully
                // covered, on the outline it gets 0.5, and from 0.5 outwards nothing. The colour
                // function runs only for pixels that are at least partly covered.
                const double alpha = Clamp01(0.5 - shape(p));
                if (alpha > 0)
                    Blend(x, y, colour(p), alpha);
            }
        }
    }
};

// The sky's colour by row: black space at the top, deep blue at the middle, violet, rose and gold at the horizon.
Rgb SkyColour(double y)
{
    // Rows must rise from stop to stop, because the search below takes the first stop at or after
    // y and mixes it with the one before.
    struct Stop {
        double y;
        uint32_t colour;
    };
    static const Stop stops[] = {{0, 0x020208},    {380, 0x04061A},  {716, 0x0B1640},
                                 {880, 0x1D2460},  {1000, 0x4A2C6E}, {1080, 0x9A4A78},
                                 {1140, 0xE07A6A}, {1200, 0xFFB466}, {1432, 0xFFC77A}};
    for (size_t i = 1; i < std::size(stops); ++i) {
        if (y <= stops[i].y) {
            // Row 1040 lies between 1000 and 1080, so t is 0.5 and the two colours mix equally.
            // Smoothstep flattens the change at each stop, which hides the joints between the
            // spans.
            const double t = (y - stops[i - 1].y) / (stops[i].y - stops[i - 1].y);
            return Mix(Hex(stops[i - 1].colour), Hex(stops[i].colour), Smoothstep(0, 1, t));
        }
    }
    return Hex(stops[std::size(stops) - 1].colour);
}

// Sets every pixel instead of blending, so it has to run before all the other painters.
void PaintSky(Canvas& c)
{
    for (int y = 0; y < kHeight; ++y) {
        const Rgb row = SkyColour(y);
        for (int x = 0; x < kWidth; ++x) {
            // The setting sun warms the sky around it.
            const double d = Length(V2{(x - kSun.x) * 0.6, y - kSun.y});
            // The 0.6 on the horizontal offset stretches the glow sideways. A tight orange glow
            // and a wider rose one are summed: 120 rows above the sun the first has dropped from
            // 0.55 to about 0.2, while the second still spreads further out.
            c.At(x, y) = row + Hex(0xFF9A50) * (0.55 * std::exp(-d / 120)) + Hex(0xFF6A60) * (0.2 * std::exp(-d / 330));
        }
    }
}

// The galaxy's band: a diagonal glow with dust lanes, faint beyond the middle rows as the dusk takes over.
double BandDistance(V2 p)
{
    // Signed distance from the line y = 560 - 0.62x, negative above it. The factor 0.85 is 1 /
    // sqrt(1 + 0.62 * 0.62), which turns a vertical offset into a perpendicular one: at (100, 560)
    // the line is at row 498, so the result is 62 * 0.85 = 52.7. PaintStars uses it too, to crowd
    // stars along the same band.
    return (p.y - (560 - 0.62 * p.x)) * 0.85;
}

void PaintMilkyWay(Canvas& c)
{
    // Stops at row 900 because the fade below reaches zero there.
    for (int y = 0; y < 900; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const V2 p{double(x), double(y)};
            const double d = BandDistance(p);
            const double glow = std::exp(-(d * d) / (2 * 85.0 * 85.0));
            // Leaves out the costly noise more than about 258 pixels from the band's axis, where
            // the glow is under one hundredth.
            if (glow < 0.01)
                continue;
            const double clouds = Fbm(x / 70.0, y / 70.0, 21, 5);
            // The dust has a spread of 30 against the glow's 85, so the dark lanes stay near the
            // core. Even full dust leaves 15 percent of the light.
            const double dust =
                Smoothstep(0.5, 0.68, Fbm(x / 38.0 + 3, y / 30.0, 22, 5)) * std::exp(-(d * d) / (2 * 30.0 * 30.0));
            const double light = glow * (0.35 + 0.9 * clouds * clouds) * (1 - 0.85 * dust);
            const double fade = 1 - Smoothstep(560, 900, y);
            const Rgb tint = Mix(Hex(0x8FA8FF), Hex(0xFFE0C0), Fbm(x / 120.0, y / 120.0, 23, 3));
            c.At(x, y) = c.At(x, y) + tint * (0.32 * light * fade);
        }
    }
}

void PaintNebula(Canvas& c)
{
    const V2 centre{560, 300};
    for (int y = 0; y < 716; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Two noise fields, shifted from 0..1 to -1..1, push the sample point by up to 60
            // pixels each way. Falloff, cloud and wisp all use the pushed point, so the outline
            // becomes as ragged as the inside.
            const double wx = Fbm(x / 90.0, y / 90.0, 31, 4) * 2 - 1, wy = Fbm(x / 90.0 + 9, y / 90.0, 32, 4) * 2 - 1;
            const V2 q{x + 60 * wx, y + 60 * wy};
            const double falloff = std::exp(-Dot(q - centre, q - centre) / (2 * 105.0 * 105.0));
            if (falloff < 0.002)
                continue;
            const double cloud = Smoothstep(0.35, 0.8, Fbm(q.x / 55.0, q.y / 55.0, 33, 5));
            const double wisp = Smoothstep(0.55, 0.75, Fbm(q.x / 25.0, q.y / 25.0, 34, 4));
            const Rgb hue = Mix(Hex(0xD0408A), Hex(0x30B0C8), Smoothstep(0.3, 0.7, Fbm(x / 140.0, y / 140.0, 35, 3)));
            c.At(x, y) = c.At(x, y) + hue * (falloff * (0.5 * cloud + 0.22 * wisp));
        }
    }
}

// With t drawn evenly from 0 to 1, a fifth of the stars are bluish, half white, a fifth yellowish
// and a tenth orange.
Rgb StarColour(double t)
{
    if (t < 0.2)
        return Hex(0xA8C0FF);
    if (t < 0.7)
        return Hex(0xF4F6FF);
    if (t < 0.9)
        return Hex(0xFFE8B8);
    return Hex(0xFFB890);
}

// One star: a soft dot, the brightest with four thin spikes.
void PaintStar(Canvas& c, V2 at, double brightness, double size, Rgb colour)
{
    // At three times the size the dot's light is down to about one percent, so cutting it off
    // there leaves no visible square.
    const int r = static_cast<int>(std::ceil(size * 3)) + 1;
    for (int y = int(at.y) - r; y <= int(at.y) + r; ++y) {
        for (int x = int(at.x) - r; x <= int(at.x) + r; ++x) {
            const V2 d = V2{x + 0.5, y + 0.5} - at;
            c.Add(x, y, colour * (brightness * std::exp(-Dot(d, d) / (2 * size * size))));
        }
    }
    // PaintStars gives at most 0.1 + 1.7 = 1.8 before dusk dimming, and about one draw in ninety
    // reaches 1.45. The lamps painted with 0.7 and 0.9 stay plain dots.
    if (brightness < 1.45)
        return;
    const int spike = static_cast<int>(6 + 10 * brightness);
    for (int k = -spike; k <= spike; ++k) {
        // The squared term reaches zero one pixel past the tip, so spikes taper out. A brightness
        // of 1.8 gives arms of 24 pixels.
        const double fall = brightness * 0.35 * std::pow(1 - std::abs(k) / double(spike + 1), 2);
        c.Add(int(at.x) + k, int(at.y), colour * fall);
        c.Add(int(at.x), int(at.y) + k, colour * fall);
    }
}

void PaintStars(Canvas& c)
{
    // A fixed seed gives the same stars on each run. One draw added, removed or moved in the loop
    // shifts every star after it.
    Random random(1432);
    for (int i = 0; i < 5200; ++i) {
        const V2 at{random.Range(0, kWidth), random.Range(0, 1150)};
        // The twentieth power turns a draw of 0.5 into almost nothing and 0.9 into about 0.12, so
        // only draws close to 1 make bright stars.
        const double power = std::pow(random.Uniform(), 20.0);  // many faint, few bright
        const double size = 0.45 + 0.9 * power + 0.15 * random.Uniform();
        const Rgb colour = StarColour(random.Uniform());
        // Stars dim from row 760 and are gone by 1120, where the brightness test below drops them.
        const double dusk = 1 - Smoothstep(760, 1120, at.y);
        const double inBand = std::exp(-std::pow(BandDistance(at) / 70, 2));
        const double brightness = (0.1 + 1.7 * power) * dusk;
        // The band is crowded with faint stars; elsewhere half of the faint ones are skipped.
        if (power < 0.02 && inBand < 0.3 && random.Uniform() < 0.5)
            continue;
        if (brightness > 0.01)
            PaintStar(c, at, brightness, size, colour);
    }
}

void PaintGalaxy(Canvas& c, V2 centre, double radius, double tilt)
{
    const double ct = std::cos(tilt), st = std::sin(tilt);
    for (int y = int(centre.y - radius); y <= int(centre.y + radius); ++y) {
        for (int x = int(centre.x - radius); x <= int(centre.x + radius); ++x) {
            const V2 d = V2{x + 0.5, y + 0.5} - centre;
            // Turns the offset into the galaxy's own axes, then stretches it across the tilt by
            // 2.4. A circle in q is therefore an ellipse on the canvas, about 42 percent as high
            // as it is wide.
            const V2 q{(d.x * ct + d.y * st), (-d.x * st + d.y * ct) * 2.4};  // seen at a slant
            const double r = Length(q) / radius;
            if (r >= 1)
                continue;
            const double angle = std::atan2(q.y, q.x);
            // The doubled angle makes two arms, and the logarithm winds them as they go outwards.
            // Adding 0.05 keeps the logarithm finite at the centre, and the cube narrows the arms.
            const double arms = std::pow(0.5 + 0.5 * std::cos(2 * (angle - 3.2 * std::log(r + 0.05))), 3);
            const double light = std::exp(-r * 4.5) * (0.3 + 0.7 * arms) + 0.9 * std::exp(-r * r * 120);
            // The factor 1 - r brings the light to zero at the rim, where the loop stops painting.
            c.Add(x, y, Mix(Hex(0xFFE6C8), Hex(0x9AB8FF), Clamp01(r * 1.6)) * (1.1 * light * (1 - r)));
        }
    }
}

// The planet is lit from the sun far below and to the right.
const V2 kSunward{0.45, 0.89};

// Paints in three passes: the far half of the ring, the globe over it, then the near half across
// the globe. Another order would break the illusion of the ring passing behind.
void PaintPlanet(Canvas& c, V2 centre, double radius)
{
    const double tilt = -0.32, ct = std::cos(tilt), st = std::sin(tilt);
    const V2 ring{radius * 2.25, radius * 0.52};
    // The returned Rgb is not a colour but a small record: r holds the band's brightness, or -1
    // where there is no ring, and g holds the opacity. Both passes use the same test on q.y with
    // opposite answers, so each point of the ring is painted in exactly one of them. Rows grow
    // downwards, so the near half is the lower one.
    auto ringAt = [&](V2 p, bool front) {
        const V2 d = p - centre;
        const V2 q{d.x * ct + d.y * st, -d.x * st + d.y * ct};
        if ((q.y > 0) != front)
            return Rgb{-1, 0, 0};
        // Scaled so that the outer edge is 1. The inner edge at 0.64 lies 0.64 * 2.25 = 1.44
        // planet radii out along the long axis, which leaves sky between globe and ring at the
        // sides.
        const double r = Length(V2{q.x / ring.x, q.y / ring.y});
        if (r < 0.64 || r > 1)
            return Rgb{-1, 0, 0};
        const double bands = 0.55 + 0.45 * std::sin(r * 70) * std::sin(r * 23 + 1);
        const double gap = (r > 0.8 && r < 0.83) ? 0.1 : 1;
        // Opacity ramps up over the first 0.03 and down over the last 0.03, which softens both
        // edges of the ring.
        return Rgb{bands * gap, Clamp01((r - 0.64) / 0.03) * Clamp01((1 - r) / 0.03), 0};
    };
    auto paintRing = [&](bool front) {
        for (int y = int(centre.y - ring.x); y <= int(centre.y + ring.x); ++y) {
            for (int x = int(centre.x - ring.x); x <= int(centre.x + ring.x); ++x) {
                const Rgb r = ringAt(V2{x + 0.5, y + 0.5}, front);
                if (r.r < 0)
                    continue;
                c.Blend(x, y, Mix(Hex(0x8A7458), Hex(0xF0DCB4), r.r), 0.75 * r.g * (0.4 + 0.6 * r.r));
            }
        }
    };
    paintRing(false);
    c.Fill(
        int(centre.x - radius - 2), int(centre.y - radius - 2), int(centre.x + radius + 2), int(centre.y + radius + 2),
        [&](V2 p) { return Circle(p, centre, radius); },
        [&](V2 p) {
            const V2 d = (p - centre) * (1 / radius);
            // Height of the sphere's surface towards the viewer, 1 in the middle and 0 at the rim.
            // Smoothed edge pixels lie slightly outside the unit disc, so without the max the root
            // of a negative number would give NaN.
            const double z = std::sqrt(std::max(0.0, 1 - Dot(d, d)));
            const double lat = (d.x * st - d.y * ct);  // bands follow the ring's plane
            // The second coordinate is constant, so the noise varies with latitude alone and makes
            // straight bands. The small inner noise makes them waver.
            const double band = Fbm(lat * 9 + 0.3 * Fbm(d.x * 6, d.y * 6, 41, 3), 0.5, 42, 4);
            const Rgb surface = Mix(Mix(Hex(0x9A6A44), Hex(0xE8C99A), band), Hex(0xF6E6C8), 0.3 * std::pow(band, 4));
            // Kept from going negative because the power below would give NaN on the unlit side.
            const double light = std::max(0.0, d.x * kSunward.x + d.y * kSunward.y + z * 0.25);
            return surface * (0.04 + 0.96 * std::pow(light, 0.8)) + Hex(0x304080) * (0.08 * (1 - z));
        });
    paintRing(true);
}

void PaintMoon(Canvas& c, V2 centre, double radius)
{
    Random random(77);
    struct Crater {
        V2 at;
        double r;
    };
    std::vector<Crater> craters;
    for (int i = 0; i < 26; ++i) {
        // Centres are drawn from the square around the disc, so some lie off the moon and show
        // only partly or not at all. Radii run from 0.05 to 0.25 of the moon's, which is 1.8 to 9
        // pixels for a radius of 36.
        craters.push_back({centre + V2{random.Range(-radius, radius), random.Range(-radius, radius)},
                           radius * (0.05 + 0.2 * std::pow(random.Uniform(), 2))});
    }
    c.Fill(
        int(centre.x - radius - 2), int(centre.y - radius - 2), int(centre.x + radius + 2), int(centre.y + radius + 2),
        [&](V2 p) { return Circle(p, centre, radius); },
        [&](V2 p) {
            const V2 d = (p - centre) * (1 / radius);
            const double z = std::sqrt(std::max(0.0, 1 - Dot(d, d)));
            double albedo = 0.62 + 0.3 * Fbm(p.x / 14, p.y / 14, 51, 4) -
                            0.25 * Smoothstep(0.55, 0.7, Fbm(p.x / 30, p.y / 30, 52, 3));
            for (const Crater& k : craters) {
                // Inside a crater the floor is darkened, to 0.82 at the middle and 0.92 at the
                // edge. Between 0.8 and 1.15 radii the rim is brightened on its sunward side and
                // darkened on the other. Overlapping craters multiply their effects.
                const double r = Length(p - k.at) / k.r;
                if (r < 1)
                    albedo *= 0.82 + 0.1 * r;
                const V2 rim = (p - k.at) * (1 / k.r);
                if (r > 0.8 && r < 1.15)
                    albedo *= 1 + 0.25 * (rim.x * kSunward.x + rim.y * kSunward.y);
            }
            // The narrow range gives a short soft step from night to day. The middle of the disc
            // scores 0.35 and is fully lit, and the far side keeps 3.5 percent so that it does not
            // vanish.
            const double light = Smoothstep(-0.05, 0.25, d.x * kSunward.x + d.y * kSunward.y + z * 0.35);
            return Hex(0xE6E2D8) * (albedo * (0.035 + 0.965 * light));
        });
}

void PaintComet(Canvas& c, V2 head, V2 tailDirection, double length)
{
    // The direction may have any length except zero, since it is divided by its own length. It
    // points from the head towards the end of the tail.
    const V2 axis = tailDirection * (1 / Length(tailDirection));
    const V2 normal{-axis.y, axis.x};
    for (int y = int(head.y - length); y <= int(head.y + length); ++y) {
        for (int x = int(head.x - length); x <= int(head.x + length); ++x) {
            const V2 d = V2{x + 0.5, y + 0.5} - head;
            const double along = Dot(d, axis), across = Dot(d, normal);
            // Keeps six pixels ahead of the head for the round coma. The upper limit also keeps t
            // at 1 or below, as 1 - t is raised to the power 1.5 and a negative base would give
            // NaN.
            if (along < -6 || along > length)
                continue;
            const double t = std::max(along, 0.0) / length;
            // The tail widens from 2 to 18 pixels while its light thins out along the way.
            const double width = 2 + 16 * t;
            const double tail = std::exp(-std::pow(across / width, 2)) * std::pow(1 - t, 1.5);
            const double coma = std::exp(-Dot(d, d) / 18);
            c.Add(x, y, Hex(0xB8E8FF) * (0.55 * tail) + Rgb{1, 1, 1} * coma);
        }
    }
}

// Curtains of aurora low in the night, where the dusk gives way to space.
void PaintAurora(Canvas& c)
{
    for (int x = 0; x < kWidth; ++x) {
        const double bottom = 800 + 26 * std::sin(x / 95.0) + 40 * (Fbm(x / 160.0, 0.5, 101, 3) - 0.5);
        // Depends on the column alone, so each ray stands upright through the whole curtain.
        const double rays = 0.35 + 0.65 * std::pow(ValueNoise(x / 5.0, 0.5, 102), 2) * Fbm(x / 40.0, 3.5, 103, 3);
        for (int y = int(bottom) - 180; y < int(bottom) + 20; ++y) {
            const double d = bottom - y;  // height above the curtain's lower edge
            // Above the lower edge the light fades slowly, to about a third after 60 rows. Below
            // it the light is cut off within a few rows, to 8 percent at 10 rows, which gives the
            // curtain its sharp hem.
            const double profile = d > 0 ? std::exp(-d / 60) : std::exp(-(d * d) / 40);
            const Rgb colour = Mix(Hex(0x40FF9A), Hex(0xA050E0), Smoothstep(10, 150, d));
            c.Add(x, y, colour * (0.16 * profile * rays));
        }
    }
}

void PaintShootingStar(Canvas& c, V2 from, V2 to)
{
    const V2 axis = to - from;
    const double length = Length(axis);
    for (int y = int(std::min(from.y, to.y)) - 3; y <= int(std::max(from.y, to.y)) + 3; ++y) {
        for (int x = int(std::min(from.x, to.x)) - 3; x <= int(std::max(from.x, to.x)) + 3; ++x) {
            const V2 p{x + 0.5, y + 0.5};
            // Position along the path, 0 at from and 1 at to. Light grows with its square, from
            // nothing at from through 0.2 at the halfway point to 0.8 at to, so the head is at to.
            // The two points must differ, or this divides by zero.
            const double t = Clamp01(Dot(p - from, axis) / (length * length));
            const double d = Segment(p, from, to);
            c.Add(x, y, Hex(0xE8F4FF) * (0.8 * t * t * std::exp(-d * d / 0.8)));
        }
    }
}

// A small world far off: a lit disc with a thin halo.
void PaintDistantPlanet(Canvas& c, V2 centre, double radius, Rgb surface, Rgb halo)
{
    for (int y = int(centre.y - radius * 2); y <= int(centre.y + radius * 2); ++y) {
        for (int x = int(centre.x - radius * 2); x <= int(centre.x + radius * 2); ++x) {
            const V2 d = (V2{x + 0.5, y + 0.5} - centre) * (1 / radius);
            const double r = Length(d);
            // The halo peaks on the rim at r = 1 and spreads both ways. It is painted first so
            // that the disc covers its inner half.
            c.Add(x, y, halo * (0.25 * std::exp(-std::pow((r - 1) * 4, 2))));
        }
    }
    c.Fill(
        int(centre.x - radius - 1), int(centre.y - radius - 1), int(centre.x + radius + 1), int(centre.y + radius + 1),
        [&](V2 p) { return Circle(p, centre, radius); },
        [&](V2 p) {
            const V2 d = (p - centre) * (1 / radius);
            const double z = std::sqrt(std::max(0.0, 1 - Dot(d, d)));
            const double light = Smoothstep(-0.1, 0.5, d.x * kSunward.x + d.y * kSunward.y + z * 0.3);
            return surface * (0.05 + 0.95 * light) * (0.85 + 0.3 * Fbm(d.x * 3, d.y * 6, 111, 3));
        });
}

// An orbiting station: a module with two wings of solar panels, catching the sun from below.
void PaintStation(Canvas& c, V2 at)
{
    auto panel = [&](double cx) {
        c.Fill(
            int(cx - 16), int(at.y - 9), int(cx + 16), int(at.y + 9),
            [&](V2 p) {
                return Box(p, V2{cx, at.y}, V2{14, 7}, 0.5);
            },
            [&](V2 p) {
                // Adding 100 keeps the operand positive, because fmod keeps the sign of its first
                // argument and the grid would otherwise break left of and above the panel's
                // centre.
                const bool grid = std::fmod(p.x - cx + 100, 4.0) < 0.8 || std::fmod(p.y - at.y + 100, 3.5) < 0.7;
                return grid ? Hex(0x8AA0C8) : Mix(Hex(0x1E3E8C), Hex(0x3A6AC8), Clamp01((p.y - at.y + 7) / 14));
            });
    };
    // The boom goes first, then the panels and then the module over its middle. Panels start 10
    // pixels from the centre and the module ends at 5, so the boom shows in the gaps.
    c.Fill(
        int(at.x - 36), int(at.y - 2), int(at.x + 36), int(at.y + 2),
        [&](V2 p) {
            return Capsule(p, at - V2{32, 0}, at + V2{32, 0}, 1);
        },
        [](V2) { return Hex(0x9AA0AA); });
    panel(at.x - 24);
    panel(at.x + 24);
    c.Fill(
        int(at.x - 10), int(at.y - 8), int(at.x + 10), int(at.y + 8),
        [&](V2 p) {
            return Capsule(p, at - V2{0, 4}, at + V2{0, 4}, 5);
        },
        [&](V2 p) { return Mix(Hex(0x7A808A), Hex(0xF0E8DC), Clamp01((p.x - at.x + 5) / 10)); });
    PaintStar(c, at - V2{0, 10}, 0.7, 0.8, Hex(0xFF5050));
}

// Hot-air balloons drifting up through the dusk, their striped envelopes lit from the sunset side.
void PaintBalloon(Canvas& c, V2 top, double radius, Rgb a, Rgb b)
{
    // The balloon is placed by its topmost point. With top at row 944 and radius 20, the centre is
    // at 964, the neck at 991 and the basket at 1002.
    const V2 centre = top + V2{0, radius};
    const V2 neck = centre + V2{0, radius * 1.35};
    const V2 basket = neck + V2{0, radius * 0.55};
    // Basket and ropes are painted before the envelope, which then covers the upper ends of the
    // ropes.
    c.Fill(
        int(centre.x - radius - 2), int(neck.y), int(centre.x + radius + 2), int(basket.y + 4),
        [&](V2 p) {
            const double ropes = Union(Segment(p, neck + V2{-radius * 0.3, 0}, basket + V2{-radius * 0.18, -2}),
                                       Segment(p, neck + V2{radius * 0.3, 0}, basket + V2{radius * 0.18, -2})) -
                                 0.5;
            return Union(ropes, Box(p, basket, V2{radius * 0.2, radius * 0.14}, 1));
        },
        [](V2) { return Hex(0x3A2418); });
    c.Fill(
        int(centre.x - radius - 2), int(top.y - 2), int(centre.x + radius + 2), int(neck.y + 2),
        [&](V2 p) { return Union(Circle(p, centre, radius), Cone(p, centre, neck, radius * 0.82, radius * 0.3)); },
        [&](V2 p) {
            // u: the angle round the envelope, from the envelope's half width at this row.
            const double dy = p.y - centre.y;
            // Below the centre the width shrinks evenly to 0.3 of the radius at the neck; above it
            // the width follows the circle. The floor of 1 keeps the root real and the division
            // below away from zero near the top.
            const double halfWidth = dy > 0 ? Lerp(radius, radius * 0.3, dy / (neck.y - centre.y))
                                            : std::sqrt(std::max(1.0, radius * radius - dy * dy));
            // Clamped because edge pixels can lie beyond the half width, where asin has no value.
            const double u = std::asin(std::clamp((p.x - centre.x) / halfWidth, -1.0, 1.0));
            // Cuts the visible half turn into seven gores. In the middle u is 0, which gives 3.5
            // and so gore 3, painted in colour a. Equal steps of angle look narrower towards the
            // sides, as on a round envelope.
            const int gore = static_cast<int>(std::floor((u + kPi / 2) / (kPi / 7)));
            const Rgb base = gore % 2 ? a : b;
            const double lit = 0.35 + 0.65 * Smoothstep(-0.9, 1.2, std::sin(u) + 0.5 * (p.y - centre.y) / radius);
            return base * lit + Hex(0xFF9060) * (0.15 * Smoothstep(0.2, 1.4, std::sin(u)));
        });
}

void PaintBirds(Canvas& c, V2 lead, int count)
{
    Random random(321);
    for (int i = 0; i < count; ++i) {
        // Each bird flies 11 pixels further left than the last, odd ones lower and even ones
        // higher by 3.5 rows per place, which spreads the flock into a V behind the lead.
        const V2 at = lead + V2{-i * 11.0 + random.Range(-3, 3), (i % 2 ? 1 : -1) * i * 3.5 + random.Range(-2, 2)};
        const double span = random.Range(3, 5), lift = random.Range(1.5, 3);
        c.Fill(
            int(at.x - span - 2), int(at.y - lift - 2), int(at.x + span + 2), int(at.y + 2),
            [&](V2 p) {
                return Union(Segment(p, at, at + V2{-span, -lift}), Segment(p, at, at + V2{span, -lift})) - 0.6;
            },
            [](V2) { return Hex(0x2A1830); });
    }
}

void PaintSun(Canvas& c)
{
    const double r = 44;
    c.Fill(
        int(kSun.x - r - 2), int(kSun.y - r - 2), int(kSun.x + r + 2), int(kSun.y + r + 2),
        [&](V2 p) {
            double d = Circle(p, kSun, r);
            // Bars across its lower part, thicker towards the horizon.
            const double below = (p.y - (kSun.y - 6)) / r;
            if (below > 0) {
                const double phase = std::fmod(p.y - kSun.y + 600, 11.0);
                // The max removes the bars from the disc, so the sky already painted shows through
                // them. Half the bar's thickness is 3.2 * below + 0.6: about 1 pixel level with
                // the sun's centre and 4.2 at its lowest point. Bars repeat every 11 rows, and the
                // 600 above keeps fmod's operand positive.
                d = std::max(d, (3.2 * below + 0.6) - std::abs(phase - 5.5) * 1.0);
            }
            return d;
        },
        [&](V2 p) { return Mix(Hex(0xFFF4C8), Hex(0xFF8A4A), Smoothstep(kSun.y - r, kSun.y + r, p.y)); });
}

void PaintClouds(Canvas& c)
{
    struct Layer {
        double y, thickness;
        uint32_t seed;
        double amount;
    };
    const Layer layers[] = {{820, 46, 61, 0.35}, {950, 40, 62, 0.7}, {1050, 34, 63, 0.85}, {1128, 18, 64, 0.9}};
    for (const Layer& layer : layers) {
        for (int y = int(layer.y - layer.thickness * 2); y <= int(layer.y + layer.thickness * 2); ++y) {
            const double profile = std::exp(-std::pow((y - layer.y) / layer.thickness, 2));
            for (int x = 0; x < kWidth; ++x) {
                // Sampled far more finely down than across, 22 against 160, which draws the noise
                // out into long flat streaks.
                const double n = Fbm(x / 160.0, y / 22.0, layer.seed, 6);
                // In a layer's middle row the noise is scaled by 1.3 and makes cloud from about
                // 0.385 up. Far from it the scale nears 0.7 and about 0.71 is needed, so layers
                // break up at their edges.
                const double density = Smoothstep(0.5, 0.72, n * (0.7 + 0.6 * profile)) * profile;
                if (density <= 0)
                    continue;
                // Lit from below by the low sun: bright rose undersides, dusky violet tops.
                const double under = Smoothstep(layer.y - layer.thickness, layer.y + layer.thickness, y);
                const double sunNear = std::exp(-std::abs(x - kSun.x) / 260);
                const Rgb top = Mix(Hex(0x2A2050), Hex(0x5A3A78), Smoothstep(700, 1100, y));
                const Rgb lit = Mix(Hex(0xF07890), Hex(0xFFD8A0), sunNear * Smoothstep(900, 1130, y));
                // Thin edges glow; the thick middles stay dusky.
                const double edge = 1 - Smoothstep(0.2, 0.9, density);
                c.Blend(x, y, Mix(top, lit, Clamp01(std::sqrt(under) * (0.55 + 0.45 * sunNear) + 0.35 * edge)),
                        density * layer.amount);
            }
        }
    }
}

// A mountain ridge's top row at column x.
double Ridge(double x, double base, double height, double scale, uint32_t seed)
{
    const double n = Fbm(x / scale, 0.5, seed, 6);
    // Lowers the ridge to a quarter of its height at the sun's column, which leaves a gap for the
    // disc.
    const double valley = 1 - 0.75 * std::exp(-std::pow((x - kSun.x) / 110, 2));  // where the sun goes down
    return base - height * std::pow(n, 1.6) * 1.8 * valley;
}

void PaintMountains(Canvas& c)
{
    struct Range {
        double base, height, scale;
        uint32_t seed;
        uint32_t shade, lit;
        double haze;
    };
    // Listed from far to near, as each range is painted over the one before. Haze shrinks in the
    // same order, which gives the depth.
    const Range ranges[] = {{kHorizon, 120, 170, 71, 0x6A4A80, 0xE8A0A0, 0.55},
                            {kHorizon + 40, 90, 110, 72, 0x3A2A5C, 0xA86A8A, 0.3},
                            {kShore - 6, 60, 70, 73, 0x1C1836, 0x4A3458, 0.1}};
    for (const Range& range : ranges) {
        for (int x = 0; x < kWidth; ++x) {
            const double top = Ridge(x, range.base, range.height, range.scale, range.seed);
            const double sunNear = std::exp(-std::abs(x - kSun.x) / 300);
            for (int y = int(top); y < int(kShore) + 4; ++y) {
                // Smooths the ridge line by coverage: with top at 1100.3, row 1100 gets 0.7 and
                // the rows below get 1.
                const double alpha = Clamp01(y + 1 - top);
                // Rock faces: light where the noise rises towards the sun, a glowing rim along the ridge.
                const double face =
                    Fbm(x / 18.0, y / 26.0, range.seed + 5, 4) - Fbm((x + 4) / 18.0, (y + 3) / 26.0, range.seed + 5, 4);
                const double rim = std::exp(-(y - top) / 5);
                const double lit = Clamp01((0.35 + face * 6) * sunNear * 1.4 + rim * (0.3 + 0.6 * sunNear));
                Rgb colour = Mix(Hex(range.shade), Hex(range.lit), lit * (1 - 0.6 * Clamp01((y - top) / 90)));
                colour = colour * (0.92 + 0.16 * Fbm(x / 7.0, y / 7.0, range.seed + 9, 3));
                // Mixes in the sky colour from just above the horizon, more towards the foot of
                // the range, as mist gathers low.
                colour = Mix(colour, SkyColour(kHorizon - 10), range.haze * (0.3 + Smoothstep(top, kShore, y)));
                c.Blend(x, y, colour, alpha);
            }
        }
    }
}

void PaintCity(Canvas& c)
{
    struct Row {
        double baseY, minHeight, maxHeight, minWidth, maxWidth;
        uint32_t wall;
        double windows;
        uint64_t seed;
    };
    // The back row comes first, so the darker and mostly taller front row stands before it.
    const Row rows[] = {{kShore - 2, 26, 80, 14, 34, 0x2A2448, 0.35, 5},
                        {kShore + 2, 20, 120, 18, 46, 0x110F24, 0.55, 6}};
    for (const Row& row : rows) {
        Random random(row.seed);
        // Starts left of the picture so that the first building is cut by the edge. The step at
        // the end is at least the smallest width, 14, less 4, so the loop moves on each time.
        for (double x = -10; x < kWidth;) {
            const double w = random.Range(row.minWidth, row.maxWidth);
            double h = random.Range(row.minHeight, row.maxHeight) * (0.6 + 0.4 * random.Uniform());
            if (random.Uniform() < 0.08)
                h *= 1.6;  // now and then a tower
            const int x0 = int(x), x1 = int(x + w), top = int(row.baseY - h);
            const bool stepped = random.Uniform() < 0.3;
            // Drawn once for each building, so its windows follow from the hash and take nothing
            // more from the random sequence.
            const uint32_t windowSeed = static_cast<uint32_t>(random.Next());
            for (int y = top; y < int(row.baseY) + 2; ++y) {
                for (int px = x0; px < x1; ++px) {
                    if (stepped && y < top + 12 && (px < x0 + 4 || px >= x1 - 4))
                        continue;
                    Rgb colour = Hex(row.wall) * (0.85 + 0.3 * (px - x0) / std::max(1.0, w));
                    // Windows sit in cells of 5 by 6 pixels, each 2 wide and 3 high, with a margin
                    // of 3 at the sides and 5 at the top. For px = x0 + 8, wx is 5: the first
                    // column of the second window.
                    const int wx = px - x0 - 3, wy = y - top - 5;
                    if (wx >= 0 && wy >= 0 && px < x1 - 3 && wx % 5 < 2 && wy % 6 < 3) {
                        // Hashed by cell, not by pixel, so a window has one colour throughout.
                        // Separate bits decide things independently: the low 16 whether it is lit,
                        // the next three the one-in-eight bluish lamp, and higher ones the tint
                        // and the brightness.
                        const uint32_t h2 = Hash(wx / 5, wy / 6, windowSeed);
                        if ((h2 & 0xFFFF) / 65536.0 < row.windows) {
                            const Rgb lamp = ((h2 >> 16) & 7) == 0
                                                 ? Hex(0x9CE8FF)
                                                 : Mix(Hex(0xFFD27A), Hex(0xFFF0B0), ((h2 >> 20) & 15) / 15.0);
                            colour = lamp * (0.6 + 0.4 * (((h2 >> 24) & 15) / 15.0));
                        }
                    }
                    c.Blend(px, y, colour, 1);
                }
            }
            // Masts with red lamps on the taller buildings.
            if (h > row.maxHeight * 0.8) {
                const int mx = int(x + w / 2);
                for (int y = top - 14; y < top; ++y)
                    c.Blend(mx, y, Hex(row.wall), 1);
                PaintStar(c, V2{mx + 0.5, top - 14.5}, 0.9, 1.1, Hex(0xFF4040));
            }
            x += w + random.Range(-4, 3);
        }
    }
}

// The lake mirrors everything above the shore, rippled and darkened, with the sun's glitter path.
void PaintWater(Canvas& c)
{
    // A copy, so that the reflection is taken from the scene as it stood before any water was
    // painted.
    const std::vector<Rgb> above = c.px;
    for (int y = int(kShore) + 2; y < kHeight; ++y) {
        const double depth = (y - kShore) / (kHeight - kShore);
        for (int x = 0; x < kWidth; ++x) {
            // Waves grow from about 1 pixel at the shore to 6 at the bottom, as nearer water shows
            // larger ripples.
            const double ripple = std::sin(y * 0.9 + 6 * ValueNoise(x / 40.0, y / 3.0, 81)) * (1 + 5 * depth);
            const int sx = std::clamp(int(x + ripple), 0, kWidth - 1);
            // Reflects the row about the shore: 1366 reads 2 * 1296 - 1366 = 1226, shifted a
            // little by the ripple. The bottom row reads about 1161, so the lake shows only the
            // strip of some 135 rows above the shore.
            const int sy = std::clamp(int(2 * kShore - y + 2 * ripple * 0.3), 0, kHeight - 1);
            Rgb colour = above[static_cast<size_t>(sy) * kWidth + sx] * (0.62 - 0.2 * depth) + Hex(0x0A1430) * 0.3;
            // The glitter path widens from 28 pixels at the shore to about 118 at the bottom.
            const double path = std::exp(-std::pow((x - kSun.x) / (28 + 90 * depth), 2));
            const double glitter = Smoothstep(0.6, 0.9, ValueNoise(x / 6.0, y / 1.5, 82));
            colour = colour + Hex(0xFFC080) * (path * glitter * 0.9);
            c.At(x, y) = colour;
        }
    }
    // A pale line where the water meets the city.
    for (int x = 0; x < kWidth; ++x)
        c.Blend(x, int(kShore) + 2, Hex(0xFFB890), 0.25);
}

// Pines and rocks on the near shore, dark against the water, framing both sides.
void PaintShore(Canvas& c)
{
    const double groundTop = 1400;
    for (int x = 0; x < kWidth; ++x) {
        // The edges are given in falling order for the left bank, so that the term is 1 at column
        // 0 and 0 from 250 on. The ground rises by up to 40 rows at each side and stays low in the
        // middle.
        const double edge =
            groundTop - 40 * Smoothstep(250, 0, x) - 40 * Smoothstep(450, 700, x) + 8 * Fbm(x / 30.0, 0.5, 91, 4);
        for (int y = int(edge); y < kHeight; ++y)
            c.Blend(x, y, Hex(0x0A0A16), Clamp01(y + 1 - edge));
    }
    Random random(99);
    for (int i = 0; i < 40; ++i) {
        const bool left = i % 2 == 0;
        const double x = left ? random.Range(-10, 200) : random.Range(510, 710);
        // Trees get shorter towards the middle, down to 20, to leave the lake open. At x = 120 the
        // factor is 0.5, so a draw of 100 gives a height of 70.
        const double height = random.Range(50, 150) * (left ? Smoothstep(240, 0, x) : Smoothstep(460, 700, x)) + 20;
        const double foot = groundTop - 30;
        const double width = height * 0.28;
        c.Fill(
            int(x - width - 2), int(foot - height - 2), int(x + width + 2), int(foot + 30),
            [&](V2 p) {
                if (p.y > foot + 30)
                    return 1.0;
                const double t = Clamp01((p.y - (foot - height)) / height);
                // The sine along the rows gives the outline its tiers of branches, and x as its
                // phase makes trees differ.
                const double jag = 0.25 * std::abs(std::sin(p.y * 0.55 + x));
                const double half = width * t * (0.75 + jag) + (p.y > foot - 6 ? 2.0 : 0.0);
                // This measures sideways only, which is enough for Fill to smooth the flanks.
                // Below the foot t stays at 1, so the tree runs on at full width until the cut at
                // foot + 30.
                return std::abs(p.x - x) - half;
            },
            [&](V2) { return Hex(0x070711); });
    }
}

}  // namespace

// Paints from back to front on one canvas, then writes it to the folder as background.bmp. Seeds
// and noise are fixed, so each run gives the same picture.
void MakeBackground(const std::string& folder)
{
    Canvas c;
    PaintSky(c);
    PaintMilkyWay(c);
    PaintNebula(c);
    // Stars come before the planets, the moon and the station, whose solid shapes then cover those
    // behind them.
    PaintStars(c);
    PaintGalaxy(c, V2{470, 90}, 74, 0.45);
    PaintComet(c, V2{300, 610}, V2{-0.5, -0.87}, 120);
    PaintPlanet(c, V2{118, 330}, 58);
    PaintMoon(c, V2{640, 560}, 36);
    PaintDistantPlanet(c, V2{560, 34}, 9, Hex(0x8AB8FF), Hex(0x6090FF));
    PaintDistantPlanet(c, V2{262, 196}, 5.5, Hex(0xE08A60), Hex(0xFF8040));
    PaintStation(c, V2{652, 662});
    PaintShootingStar(c, V2{120, 140}, V2{40, 190});
    PaintShootingStar(c, V2{90, 760}, V2{30, 800});
    PaintAurora(c);
    // The sun must follow the sky and precede clouds and mountains, which pass in front of it.
    PaintSun(c);
    PaintClouds(c);
    PaintBalloon(c, V2{58, 944}, 20, Hex(0xE84A3A), Hex(0xF2C14E));
    PaintBalloon(c, V2{662, 1030}, 13, Hex(0x3A8AE8), Hex(0xF4F0E8));
    PaintBalloon(c, V2{200, 1096}, 8, Hex(0x48C070), Hex(0xF2C14E));
    PaintBirds(c, V2{676, 1126}, 7);
    PaintMountains(c);
    PaintCity(c);
    // Has to follow everything that should be mirrored. The shore comes after it, since the water
    // would overwrite the ground and the trees would show up in the reflection.
    PaintWater(c);
    PaintShore(c);

    Picture picture = MakePicture(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Half a level of fixed dither keeps the long gradients from banding.
            const double dither = (Hash01(x, y, 5) - 0.5) / 255.0;
            const Rgb p = c.At(x, y);
            PutPixel(picture, x, y, p.r + dither, p.g + dither, p.b + dither);
        }
    }
    WriteBitmap24(folder + "/background.bmp", picture);
}
