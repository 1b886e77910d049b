// The figure: a friendly robot rising on two jet flames, one fist raised, drawn from distance shapes.
// The mask and the sprite come from the same coverage test, so they agree pixel for pixel: the sprite is
// black exactly where the mask is white, and never black where the mask is black.
#include <functional>

#include "files.h"
#include "media.h"
#include "paint.h"

namespace {

constexpr int kWidth = 700;
constexpr int kHeight = 716;
constexpr double kMirror = 692;  // x + mirror(x) = kMirror: the figure's axis is the client area's middle

enum class Finish {
    Metal,   // bevelled, lit from the upper left, outlined
    Glow,    // self-lit, hot in the middle
    Glass,   // dark visor with reflections
    Flame,   // jet exhaust, white core to red edge
    Groove,  // darkens whatever lies below
    Tint,    // recolours whatever lies below, keeping its light
};

// One layer of the figure. The shape gives a signed distance in pixels. The bevel is the depth
// over which the shading changes from rim to middle, and the outline is the width of the dark rim,
// with 0 for none.
struct Part {
    std::function<double(V2)> shape;
    Rgb colour;
    Finish finish;
    double bevel;
    double outline;
    bool castsShadow;
    // While x1 is less than x0 the part has no bounds, and Reaches is false for it at any point,
    // so it cannot be drawn until BuildFigure has measured it.
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // bounds, found by sampling the shape
};

const Rgb kOutline = Hex(0x161A28);
const Rgb kSteel = Hex(0xB9C5D8);
const Rgb kSteelDark = Hex(0x6F7C92);
const Rgb kJoint = Hex(0x434A5C);
const Rgb kAccent = Hex(0xE8662A);
const Rgb kGold = Hex(0xF2C14E);
const Rgb kPlate = Hex(0xDDE4EF);

struct Figure {
    std::vector<Part> parts;  // back to front

    void Add(std::function<double(V2)> shape, Rgb colour, Finish finish, double bevel, double outline,
             bool castsShadow = true)
    {
        parts.push_back(Part{std::move(shape), colour, finish, bevel, outline, castsShadow});
    }
    // The same part again on the other side of the axis.
    void AddMirrored(const std::function<double(V2)>& shape, Rgb colour, Finish finish, double bevel, double outline,
                     bool castsShadow = true)
    {
        Add(shape, colour, finish, bevel, outline, castsShadow);
        // The lambda holds its own copy of the shape, because it outlives the argument. A
        // reflection leaves distances unchanged: a point at x = 508 is tested at 692 - 508 = 184.
        Add([shape](V2 p) { return shape(V2{kMirror - p.x, p.y}); }, colour, finish, bevel, outline, castsShadow);
    }
};

V2 P(double x, double y)
{
    return V2{x, y};
}

// A band across the segment a-b, centred at fraction `at` of its length, `half` pixels to each side.
double Band(V2 p, V2 a, V2 b, double at, double half)
{
    // Projects p on the axis and measures how far along it lies from the chosen fraction. The band
    // has no limit across the segment, so callers intersect it with the limb. a and b must differ,
    // or 1 / length divides by zero.
    const V2 axis = b - a;
    const double length = Length(axis);
    return std::abs(Dot(p - a, axis * (1 / length)) - at * length) - half;
}

double Flame(V2 p, double x)
{
    // The noise moves the edge by at most 3 pixels either way. The Smoothstep below holds it at
    // nothing down to y = 640, so the root stays steady under the nozzle while the tip turns
    // ragged.
    const double wobble = 6 * (ValueNoise(p.x * 0.09, p.y * 0.07, 7) - 0.5);
    const double core = Cone(p, P(x, 636), P(x, 686), 21, 2.5);
    const double left = Cone(p, P(x - 10, 638), P(x - 19, 670), 10, 1.5);
    const double right = Cone(p, P(x + 10, 638), P(x + 18, 674), 10, 1.5);
    return Union(core, Union(left, right)) + wobble * Smoothstep(640, 680, p.y);
}

// The layers go in from back to front: hose, ribs, elbow, sleeve, stripe. The ribs and the stripe
// take their light from the part beneath them, so they must be added after it.
void BuildArm(Figure& f, V2 shoulder, V2 elbow, V2 wrist)
{
    f.Add([=](V2 p) { return Capsule(p, shoulder, elbow, 21); }, kJoint, Finish::Metal, 14, 2.5);
    // Ribs on the upper arm's hose.
    for (double at : {0.3, 0.5, 0.7}) {
        f.Add([=](V2 p) { return Intersect(Capsule(p, shoulder, elbow, 19), Band(p, shoulder, elbow, at, 1.6)); },
              Rgb{0.45, 0.45, 0.45}, Finish::Groove, 0, 0, false);
    }
    f.Add([=](V2 p) { return Circle(p, elbow, 25); }, kSteelDark, Finish::Metal, 25, 2.5);
    const V2 start = elbow + (wrist - elbow) * 0.08;
    f.Add([=](V2 p) { return Cone(p, start, wrist, 27, 33); }, kSteel, Finish::Metal, 22, 2.5);
    f.Add([=](V2 p) { return Intersect(Cone(p, start, wrist, 27, 33), Band(p, start, wrist, 0.55, 8)); }, kAccent,
          Finish::Tint, 0, 0, false);
}

// Adds the parts from back to front, then measures their bounds. The order of the calls decides
// what covers what, which part a groove or tint works on, and which parts can throw a shadow on
// which. A part added after the bounds loop would not show. The lambdas capture by value, since
// they outlive this function's locals.
Figure BuildFigure()
{
    Figure f;
    const Rgb flame = Hex(0xFFB040);
    f.AddMirrored([](V2 p) { return Flame(p, 294); }, flame, Finish::Flame, 15, 0, false);

    // Left arm hangs down and out, the right one is raised with a fist.
    BuildArm(f, P(184, 296), P(146, 374), P(132, 452));
    f.Add(
        [](V2 p) {
            double d = Circle(p, P(128, 494), 30);
            d = Union(d, Capsule(p, P(106, 508), P(100, 534), 9));
            d = Union(d, Capsule(p, P(125, 516), P(123, 543), 9));
            d = Union(d, Capsule(p, P(145, 512), P(149, 537), 9));
            return Union(d, Capsule(p, P(154, 482), P(167, 502), 9));
        },
        kJoint, Finish::Metal, 10, 2.5);
    BuildArm(f, P(508, 296), P(574, 214), P(590, 134));
    f.Add([](V2 p) { return Box(p, P(592, 96), P(34, 30), 14); }, kJoint, Finish::Metal, 12, 2.5);
    for (double x : {580.0, 592.0, 604.0}) {
        f.Add([=](V2 p) { return Capsule(p, P(x, 70), P(x, 92), 1.4); }, Rgb{0.4, 0.4, 0.4}, Finish::Groove, 0, 0,
              false);
    }
    f.Add([](V2 p) { return Capsule(p, P(562, 110), P(592, 114), 9); }, kSteelDark, Finish::Metal, 9, 2.2);

    // Legs, nozzles and boots.
    f.AddMirrored([](V2 p) { return Capsule(p, P(306, 494), P(298, 548), 22); }, kJoint, Finish::Metal, 14, 2.5);
    f.AddMirrored([](V2 p) { return Cone(p, P(298, 556), P(295, 586), 28, 33); }, kSteel, Finish::Metal, 22, 2.5);
    f.AddMirrored([](V2 p) { return Circle(p, P(298, 552), 24); }, kAccent, Finish::Metal, 24, 2.5);
    f.AddMirrored(
        [](V2 p) {
            return Polygon(p, {P(276, 618), P(314, 618), P(320, 636), P(270, 636)}, 3);
        },
        kSteelDark, Finish::Metal, 6, 2.2);
    f.AddMirrored(
        [](V2 p) {
            return Polygon(p, {P(262, 592), P(330, 592), P(340, 612), P(252, 612)}, 10);
        },
        kAccent, Finish::Metal, 12, 2.5);
    f.AddMirrored([](V2 p) { return Capsule(p, P(262, 612), P(330, 612), 2); }, Rgb{0.5, 0.5, 0.5}, Finish::Groove, 0,
                  0, false);

    // Body.
    f.Add([](V2 p) { return Box(p, P(346, 240), P(34, 20), 4); }, kJoint, Finish::Metal, 6, 2.5);
    auto torso = [](V2 p) { return Polygon(p, {P(236, 292), P(456, 292), P(430, 412), P(262, 412)}, 28); };
    f.Add(torso, kSteel, Finish::Metal, 26, 2.5);
    f.Add([=](V2 p) { return Intersect(Capsule(p, P(240, 398), P(452, 398), 1.4), torso(p) + 8); },
          Rgb{0.45, 0.45, 0.45}, Finish::Groove, 0, 0, false);
    for (double x : {300.0, 346.0, 392.0}) {
        f.Add([=](V2 p) { return Capsule(p, P(x, 404), P(x, 430), 1.4); }, Rgb{0.45, 0.45, 0.45}, Finish::Groove, 0, 0,
              false);
    }
    f.Add([](V2 p) { return Box(p, P(346, 334), P(92, 46), 16); }, kPlate, Finish::Metal, 8, 2.2);
    f.Add([](V2 p) { return Circle(p, P(346, 334), 38); }, kSteelDark, Finish::Metal, 10, 2.2);
    f.Add([](V2 p) { return Circle(p, P(346, 334), 27); }, kGold, Finish::Glow, 27, 1.5);
    // The absolute value turns the disc into a ring: 1.2 pixels to each side of radius 32.5, so
    // from 31.3 to 33.7, between the gold disc at 27 and the edge of the dark one at 38.
    f.Add([](V2 p) { return std::abs(Circle(p, P(346, 334), 32.5)) - 1.2; }, Rgb{0.4, 0.4, 0.4}, Finish::Groove, 0, 0,
          false);
    f.Add([](V2 p) { return Circle(p, P(278, 318), 8); }, Hex(0x6CFF7A), Finish::Glow, 8, 1.5);
    f.Add([](V2 p) { return Circle(p, P(278, 348), 8); }, Hex(0xFF5A4A), Finish::Glow, 8, 1.5);
    for (double y : {316.0, 332.0, 348.0}) {
        f.Add([=](V2 p) { return Capsule(p, P(404, y), P(426, y), 2.4); }, Rgb{0.35, 0.35, 0.35}, Finish::Groove, 0, 0,
              false);
    }
    for (V2 c : {P(262, 302), P(430, 302)}) {
        f.Add([=](V2 p) { return Circle(p, c, 5); }, kSteelDark, Finish::Metal, 5, 1.3);
    }
    f.AddMirrored([](V2 p) { return Circle(p, P(184, 290), 46); }, kAccent, Finish::Metal, 40, 2.5);
    f.AddMirrored([](V2 p) { return std::abs(Circle(p, P(184, 290), 30)) - 1.3; }, Rgb{0.55, 0.55, 0.55},
                  Finish::Groove, 0, 0, false);
    f.AddMirrored([](V2 p) { return Circle(p, P(184, 290), 6); }, kSteelDark, Finish::Metal, 6, 1.3);
    f.Add(
        [](V2 p) {
            return Polygon(p, {P(270, 472), P(422, 472), P(396, 498), P(296, 498)}, 10);
        },
        kSteel, Finish::Metal, 12, 2.5);
    f.Add([](V2 p) { return Box(p, P(346, 452), P(114, 17), 8); }, kJoint, Finish::Metal, 8, 2.5);
    f.Add([](V2 p) { return Box(p, P(346, 452), P(28, 15), 5); }, kGold, Finish::Metal, 7, 2.2);

    // Head, from the antenna down.
    f.Add([](V2 p) { return Capsule(p, P(346, 44), P(346, 88), 5); }, kSteelDark, Finish::Metal, 5, 2);
    f.Add([](V2 p) { return Box(p, P(346, 86), P(18, 8), 4); }, kJoint, Finish::Metal, 4, 2);
    f.Add([](V2 p) { return Circle(p, P(346, 34), 15); }, Hex(0xFF4A3A), Finish::Glow, 15, 2);
    f.AddMirrored([](V2 p) { return Box(p, P(224, 158), P(16, 36), 8); }, kAccent, Finish::Metal, 10, 2.5);
    f.AddMirrored([](V2 p) { return Circle(p, P(206, 158), 10); }, kSteelDark, Finish::Metal, 10, 2.2);
    f.Add([](V2 p) { return Box(p, P(346, 158), P(112, 70), 34); }, kSteel, Finish::Metal, 30, 2.5);
    f.Add([](V2 p) { return Capsule(p, P(278, 102), P(414, 102), 1.4); }, Rgb{0.45, 0.45, 0.45}, Finish::Groove, 0, 0,
          false);
    f.Add([](V2 p) { return Box(p, P(346, 146), P(86, 34), 24); }, Hex(0x14223A), Finish::Glass, 8, 2.5);
    f.AddMirrored([](V2 p) { return Ellipse(p, P(306, 146), V2{19, 17}); }, Hex(0x5CF2FF), Finish::Glow, 17, 0, false);
    f.Add([](V2 p) { return Box(p, P(346, 200), P(42, 10), 6); }, kJoint, Finish::Metal, 5, 2);
    for (int k = -3; k <= 3; ++k) {
        const double x = 346 + 12 * k;
        f.Add([=](V2 p) { return Capsule(p, P(x, 194), P(x, 206), 1.8); }, Hex(0x8D99AC), Finish::Metal, 1.8, 0, false);
    }
    f.AddMirrored([](V2 p) { return Circle(p, P(256, 202), 5); }, kSteelDark, Finish::Metal, 5, 1.3);

    // Bounds: a shape can only reach a pixel block whose centre lies within the block's reach of it.
    constexpr int kBlock = 8;
    for (Part& part : f.parts) {
        for (int by = 0; by < kHeight; by += kBlock) {
            for (int bx = 0; bx < kWidth; bx += kBlock) {
                // A block's corner lies 4 * sqrt(2), about 5.7 pixels, from its centre. The limit
                // of 12 leaves slack for shapes whose value only approximates the distance, such
                // as the ellipse and the wobbling flame.
                if (part.shape(P(bx + kBlock / 2.0, by + kBlock / 2.0)) > kBlock * 1.5)
                    continue;
                // The first hit seeds the box; without this, std::min would hold x0 and y0 at
                // their initial 0 or below.
                if (part.x1 < part.x0) {
                    part.x0 = bx, part.y0 = by, part.x1 = bx + kBlock, part.y1 = by + kBlock;
                }
                // Adds a spare block on each side: a single hit at bx = 24 gives 16 to 40. The
                // bounds may therefore leave the picture. Shade also spreads its vertical
                // gradients over them, so changing the block size or this margin changes colours
                // too.
                part.x0 = std::min(part.x0, bx - kBlock);
                part.y0 = std::min(part.y0, by - kBlock);
                part.x1 = std::max(part.x1, bx + 2 * kBlock);
                part.y1 = std::max(part.y1, by + 2 * kBlock);
            }
        }
    }
    return f;
}

bool Reaches(const Part& part, V2 p)
{
    return p.x >= part.x0 && p.x <= part.x1 && p.y >= part.y0 && p.y <= part.y1;
}

double DistanceTo(const Part& part, V2 p)
{
    return Reaches(part, p) ? part.shape(p) : 1e9;
}

// The topmost part at or below `below` that covers p, or -1.
int TopPart(const Figure& f, V2 p, int below)
{
    for (int i = below; i >= 0; --i) {
        if (DistanceTo(f.parts[i], p) < 0)
            return i;
    }
    return -1;
}

struct V3 {
    double x, y, z;
};
V3 Normalise(V3 v)
{
    const double k = 1 / std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x * k, v.y * k, v.z * k};
}
double Dot3(V3 a, V3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

const V3 kLight = Normalise({-0.55, -0.7, 0.75});
// The direction midway between the light and the viewer at (0, 0, 1); a normal close to it gives a
// highlight. It reads kLight, so it must be defined after it.
const V3 kHalfway = Normalise({kLight.x, kLight.y, kLight.z + 1});

// The surface normal of a bevelled part: flat in the middle, curving away near its edge.
V3 BevelNormal(const Part& part, V2 p, double inside)
{
    if (part.bevel <= 0)
        return {0, 0, 1};
    // Central differences give the direction in which the distance grows, which is outward. The
    // 1e-9 keeps the division finite where both differences are zero, as at a circle's centre.
    const double h = 0.7;
    const double gx = part.shape(P(p.x + h, p.y)) - part.shape(P(p.x - h, p.y));
    const double gy = part.shape(P(p.x, p.y + h)) - part.shape(P(p.x, p.y - h));
    const double g = std::sqrt(gx * gx + gy * gy) + 1e-9;
    const double t = Clamp01(1 - inside / part.bevel);
    // At the rim t is 1 and the tilt is 1.25 radians, short of the right angle where the tangent
    // has no bound. At 7 pixels into a bevel of 14, t is 0.5 and the slope about 0.56; from 14
    // pixels on the surface is flat.
    const double slope = std::tan(std::pow(t, 1.3) * 1.25);
    return Normalise({gx / g * slope, gy / g * slope, 1});
}

// Light from the flames below warms whatever faces down near the feet.
Rgb FlameLight(V2 p, V3 n)
{
    const double nearFeet = Smoothstep(420, 600, p.y);
    return Hex(0xFF8A3A) * (nearFeet * std::max(0.0, n.y) * 0.45);
}

double Shadow(const Figure& f, int index, V2 p)
{
    // Looking back by (7, 9) makes the shadow fall to the right and down, away from the light.
    const V2 from = p - P(7, 9);
    double shadow = 0;
    for (size_t j = index + 1; j < f.parts.size(); ++j) {
        const Part& front = f.parts[j];
        if (!front.castsShadow)
            continue;
        // The edges are given in reverse, so the result is 1 from 3 pixels inside the front part,
        // 0.5 on its edge and 0 from 3 pixels outside. Taking the maximum keeps overlapping
        // shadows from adding up.
        shadow = std::max(shadow, Smoothstep(3, -3, DistanceTo(front, from)));
    }
    return shadow;
}

// Colours one point of one part. The base is passed separately from the part's own colour so that
// a tint can have the part below shaded in the tint's colour. The recursion moves to a lower index
// each time, so it ends.
Rgb Shade(const Figure& f, int index, V2 p, Rgb base)
{
    const Part& part = f.parts[index];
    const double inside = -part.shape(p);
    Rgb colour;
    switch (part.finish) {
    case Finish::Groove:
    case Finish::Tint: {
        const int below = TopPart(f, p, index - 1);
        if (below < 0)
            return base;
        // Multiplies the finished colour of the part below, its outline and shadow included, so a
        // groove of 0.45 keeps 45% of it.
        if (part.finish == Finish::Groove)
            return Shade(f, below, p, f.parts[below].colour) * part.colour;
        return Shade(f, below, p, part.colour);
    }
    case Finish::Flame: {
        const double along = Clamp01((p.y - 632) / 56);
        // Heat grows towards the middle and fades down the jet. At y = 646 and 15 pixels deep,
        // along is 0.25 and heat is 0.8125 + 0.1125 = 0.925, so s is 3.7: 0.7 of the way from the
        // fourth stop to the last.
        const double heat = Clamp01(inside / part.bevel) * (1 - 0.75 * along) + 0.15 * (1 - along);
        const Rgb stops[] = {Hex(0xB0201A), Hex(0xF05A1E), Hex(0xFFA030), Hex(0xFFE27A), Hex(0xFFFBEA)};
        const double s = Clamp01(heat) * 4;
        // Held at 3 so that full heat, where s is 4, blends completely into the last stop instead
        // of reading past it.
        const int k = std::min(3, static_cast<int>(s));
        return Mix(stops[k], stops[k + 1], s - k);
    }
    case Finish::Glow: {
        const V3 n = BevelNormal(part, p, inside);
        const double t = Clamp01(inside / part.bevel);
        colour = Mix(base * 0.45, base * 1.1, std::sqrt(t)) + Rgb{1, 1, 1} * (0.55 * std::pow(t, 3));
        colour = colour + Rgb{1, 1, 1} * (0.8 * Smoothstep(0.93, 0.985, Dot3(n, kHalfway)));
        break;
    }
    case Finish::Glass: {
        const V3 n = BevelNormal(part, p, inside);
        const double v = Clamp01((p.y - part.y0) / std::max(1, part.y1 - part.y0));
        colour = Mix(Hex(0x24385A), Hex(0x070B16), v);
        // Diagonal stripes that repeat after 150 pixels along x. At (270, 130) the sum is 1387,
        // which leaves 37 and falls in the wider stripe between 18 and 40.
        const double streak = std::fmod(p.x + p.y * 0.9 + 1000, 150);
        if ((streak > 18 && streak < 40) || (streak > 50 && streak < 56))
            colour = colour + Rgb{0.1, 0.13, 0.17};
        colour = colour + Rgb{0.6, 0.7, 0.8} * (0.5 * std::pow(std::max(0.0, Dot3(n, kHalfway)), 30) *
                                                (1 - Clamp01(inside / part.bevel)));
        break;
    }
    case Finish::Metal: {
        const V3 n = BevelNormal(part, p, inside);
        const double diffuse = std::max(0.0, Dot3(n, kLight));
        const double specular = std::pow(std::max(0.0, Dot3(n, kHalfway)), 36);
        const double across = Clamp01((p.y - part.y0) / std::max(1, part.y1 - part.y0));
        const double brushed = 0.97 + 0.06 * ValueNoise(p.x * 0.6, p.y * 0.04, 11);
        // A flat face has a diffuse term of about 0.64, so it shows about 80% of its base before
        // the gradient and the grain.
        colour = base * ((0.3 + 0.78 * diffuse) * (1.06 - 0.14 * across) * brushed);
        colour = colour + Hex(0xBFD6FF) * (0.12 * std::max(0.0, -n.y)) + FlameLight(p, n);
        colour = colour + Rgb{1, 1, 1} * (0.55 * specular);
        break;
    }
    }
    if (part.finish == Finish::Metal || part.finish == Finish::Glass)
        colour = colour * (1 - 0.42 * Shadow(f, index, p));
    if (part.outline > 0) {
        // The outline lies inside the shape, so it does not widen the silhouette. With a width of
        // 2.5 the rim is plain outline down to 1.8 pixels deep and plain colour from 3.2.
        colour = Mix(kOutline, colour, Smoothstep(part.outline - 0.7, part.outline + 0.7, inside));
    }
    return colour;
}

Rgb SampleColour(const Figure& f, V2 p)
{
    const int top = TopPart(f, p, static_cast<int>(f.parts.size()) - 1);
    if (top >= 0)
        return Shade(f, top, p, f.parts[top].colour);
    // Just outside the figure: the nearest part's rim, so edges blend into the outline, not into black.
    int nearest = 0;
    double best = 1e9;
    for (size_t i = 0; i < f.parts.size(); ++i) {
        const double d = DistanceTo(f.parts[i], p);
        if (d < best)
            best = d, nearest = static_cast<int>(i);
    }
    const Part& part = f.parts[nearest];
    // A part without an outline, such as the flame, is shaded here with a depth below zero, which
    // the clamps in Shade turn into its rim colour.
    return part.outline > 0 ? kOutline : Shade(f, nearest, p, part.colour);
}

bool Covered(const Figure& f, int x, int y)
{
    return TopPart(f, P(x + 0.5, y + 0.5), static_cast<int>(f.parts.size()) - 1) >= 0;
}

}  // namespace

void MakeSprite(const std::string& folder)
{
    const Figure figure = BuildFigure();
    Picture sprite = MakePicture(kWidth, kHeight);
    std::vector<uint8_t> black(static_cast<size_t>(kWidth) * kHeight, 0);
    constexpr int kSamples = 3;
    const Rgb kDarkest{0.04, 0.04, 0.06};  // the figure is never pure black, so sprite and mask agree exactly
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (!Covered(figure, x, y))
                continue;
            black[static_cast<size_t>(y) * kWidth + x] = 1;
            Rgb sum;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    // The samples sit at 1/6, 1/2 and 5/6 of the pixel both ways. Some can fall
                    // outside the figure although the centre is covered; SampleColour answers
                    // those with a rim colour.
                    sum = sum + SampleColour(figure, P(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples));
                }
            }
            const Rgb c = sum * (1.0 / (kSamples * kSamples));
            PutPixel(sprite, x, y, std::max(c.r, kDarkest.r), std::max(c.g, kDarkest.g), std::max(c.b, kDarkest.b));
        }
    }
    WriteBitmap24(folder + "/sprite.bmp", sprite);
    WriteBitmap1(folder + "/mask.bmp", kWidth, kHeight, black);
}
