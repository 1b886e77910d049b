// Small drawing helpers shared by the pictures: vectors, colours, seeded noise and signed distance shapes.
// Distances are in pixels, negative inside a shape; y grows downward as in the pictures.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

constexpr double kPi = 3.14159265358979323846;

struct V2 {
    double x = 0, y = 0;
};
inline V2 operator+(V2 a, V2 b)
{
    return {a.x + b.x, a.y + b.y};
}
inline V2 operator-(V2 a, V2 b)
{
    return {a.x - b.x, a.y - b.y};
}
inline V2 operator*(V2 a, double s)
{
    return {a.x * s, a.y * s};
}
inline double Dot(V2 a, V2 b)
{
    return a.x * b.x + a.y * b.y;
}
inline double Length(V2 a)
{
    return std::sqrt(Dot(a, a));
}

struct Rgb {
    double r = 0, g = 0, b = 0;
};
inline Rgb operator+(Rgb a, Rgb b)
{
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
inline Rgb operator-(Rgb a, Rgb b)
{
    return {a.r - b.r, a.g - b.g, a.b - b.b};
}
inline Rgb operator*(Rgb a, double s)
{
    return {a.r * s, a.g * s, a.b * s};
}
inline Rgb operator*(Rgb a, Rgb b)
{
    return {a.r * b.r, a.g * b.g, a.b * b.b};
}
inline Rgb Mix(Rgb a, Rgb b, double t)
{
    return a + (b - a) * t;
}
inline Rgb Hex(uint32_t rgb)
{
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
}

inline double Clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}
inline double Smoothstep(double e0, double e1, double v)
{
    const double t = Clamp01((v - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
inline double Lerp(double a, double b, double t)
{
    return a + (b - a) * t;
}

// Seeded integer hash and the noises built on it, so every run paints the same picture.
inline uint32_t Hash(int32_t x, int32_t y, uint32_t seed)
{
    uint32_t h = static_cast<uint32_t>(x) * 0x8DA6B343u ^ static_cast<uint32_t>(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}
inline double Hash01(int32_t x, int32_t y, uint32_t seed)
{
    return Hash(x, y, seed) / 4294967296.0;
}

// Smooth value noise in [0, 1], one lattice cell per unit.
inline double ValueNoise(double x, double y, uint32_t seed)
{
    const double fx = std::floor(x), fy = std::floor(y);
    const int32_t ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy);
    double tx = x - fx, ty = y - fy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const double a = Hash01(ix, iy, seed), b = Hash01(ix + 1, iy, seed);
    const double c = Hash01(ix, iy + 1, seed), d = Hash01(ix + 1, iy + 1, seed);
    return Lerp(Lerp(a, b, tx), Lerp(c, d, tx), ty);
}

// Fractal sum of value noise, in [0, 1].
inline double Fbm(double x, double y, uint32_t seed, int octaves)
{
    double sum = 0, amplitude = 0.5, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * ValueNoise(x, y, seed + i * 101);
        norm += amplitude;
        amplitude *= 0.5;
        x = x * 2.03 + 17.1;
        y = y * 2.03 + 5.3;
    }
    return sum / norm;
}

// Deterministic random numbers for placing things.
struct Random {
    uint64_t state;
    explicit Random(uint64_t seed) : state(seed) {}
    uint64_t Next()
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double Uniform() { return (Next() >> 11) * (1.0 / 9007199254740992.0); }
    double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
};

// Signed distances.
inline double Circle(V2 p, V2 c, double r)
{
    return Length(p - c) - r;
}

inline double Box(V2 p, V2 c, V2 half, double radius)
{
    const V2 q{std::abs(p.x - c.x) - half.x + radius, std::abs(p.y - c.y) - half.y + radius};
    const V2 outside{std::max(q.x, 0.0), std::max(q.y, 0.0)};
    return Length(outside) + std::min(std::max(q.x, q.y), 0.0) - radius;
}

inline double Segment(V2 p, V2 a, V2 b)
{
    const V2 pa = p - a, ba = b - a;
    const double h = Clamp01(Dot(pa, ba) / Dot(ba, ba));
    return Length(pa - ba * h);
}

inline double Capsule(V2 p, V2 a, V2 b, double r)
{
    return Segment(p, a, b) - r;
}

// A capsule whose radius runs from ra at a to rb at b (a cone with round ends; close enough for art).
inline double Cone(V2 p, V2 a, V2 b, double ra, double rb)
{
    const V2 pa = p - a, ba = b - a;
    const double h = Clamp01(Dot(pa, ba) / Dot(ba, ba));
    return Length(pa - ba * h) - Lerp(ra, rb, h);
}

inline double Ellipse(V2 p, V2 c, V2 radii)
{
    // Scaled circle: exact on the axes, a fair approximation elsewhere.
    const V2 q{(p.x - c.x) / radii.x, (p.y - c.y) / radii.y};
    const double k = Length(q);
    return (k - 1) * std::min(radii.x, radii.y);
}

// A polygon, rounded outward by radius; vertices in either winding.
inline double Polygon(V2 p, std::initializer_list<V2> points, double radius = 0)
{
    const V2* v = points.begin();
    const size_t n = points.size();
    double d = Dot(p - v[0], p - v[0]);
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const V2 e = v[j] - v[i], w = p - v[i];
        const V2 b = w - e * Clamp01(Dot(w, e) / Dot(e, e));
        d = std::min(d, Dot(b, b));
        if ((v[i].y > p.y) != (v[j].y > p.y) && p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
            inside = !inside;
    }
    return (inside ? -std::sqrt(d) : std::sqrt(d)) - radius;
}

inline double Union(double a, double b)
{
    return std::min(a, b);
}
inline double Subtract(double a, double b)
{
    return std::max(a, -b);
}
inline double Intersect(double a, double b)
{
    return std::max(a, b);
}
