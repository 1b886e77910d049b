// The music: a 58-second loop in A minor, 32 bars of 4/4 at about 132 beats a minute (a bar is exactly
// 14,500 frames, so the bars fill the 464,000 frames with nothing left over). Intro, verse, chorus and bridge;
// a pad, a plucked arpeggio with a ping-pong echo, bells, a bass line, a lead melody and drums.
//
// Made to sound clean at 8000 samples a second: every tone is a sum of sine partials that stops below
// 3.5 kHz, the drums' noise is filtered, and the finished mix passes a steep low-pass filter. It loops
// without a seam: notes that ring past the end wrap round to the start, and the echo, the reverb and the
// filter all run circularly over the piece.
#include <array>

#include "files.h"
#include "media.h"
#include "paint.h"

namespace {

constexpr int kRate = 8000;
constexpr int kFrames = 464000;
constexpr double kBarFrames = 14500;
constexpr double kStepFrames = kBarFrames / 16;  // a sixteenth note
constexpr double kStepSeconds = kStepFrames / kRate;
constexpr double kTopPartial = 3500;  // Hz; partials fade out from 3000 Hz to here

double MidiHz(double note)
{
    return 440.0 * std::pow(2.0, (note - 69) / 12);
}
double StepFrame(int bar, double step)
{
    return bar * kBarFrames + step * kStepFrames;
}

// A stereo signal the length of the piece; whatever runs past the end continues at the start.
struct Bus {
    std::vector<double> left = std::vector<double>(kFrames), right = std::vector<double>(kFrames);

    void Add(double startFrame, const std::vector<double>& mono, double gain, double pan)
    {
        const double gl = gain * std::cos(pan * kPi / 2), gr = gain * std::sin(pan * kPi / 2);
        const long start = std::lround(startFrame);
        for (size_t i = 0; i < mono.size(); ++i) {
            const size_t at = static_cast<size_t>((start + static_cast<long>(i)) % kFrames);
            left[at] += mono[i] * gl;
            right[at] += mono[i] * gr;
        }
    }
    void Mix(const Bus& other, double gain)
    {
        for (int i = 0; i < kFrames; ++i) {
            left[i] += other.left[i] * gain;
            right[i] += other.right[i] * gain;
        }
    }
};

// Attack, decay to a sustain level, held for `gate` seconds, then released; 0 at the very first sample.
struct Envelope {
    double attack, decay, sustain, release;
    double At(double t, double gate) const
    {
        auto held = [&](double s) {
            if (s < attack)
                return std::sin(s / attack * kPi / 2);
            return sustain + (1 - sustain) * std::exp(-(s - attack) / decay);
        };
        if (t < gate)
            return held(t);
        // Exponential release, eased to exactly zero at its end so a cut note leaves no step.
        return held(gate) * std::exp(-(t - gate) / (release / 5)) *
               (1 - Smoothstep(gate + 0.7 * release, gate + release, t));
    }
    double Length(double gate) const { return gate + release; }
};

// A band-limited tone: partial k of frequency k*f with amplitude partial(k, t). The sines come from the
// recurrence sin(k x) = 2 cos(x) sin((k-1) x) - sin((k-2) x), one sin/cos pair per sample.
template <typename PartialAmplitude>
std::vector<double> Tone(double hz, double seconds, const Envelope& envelope, double gate, PartialAmplitude partial,
                         double vibratoDepth = 0, double detuneCents = 0)
{
    const size_t n = static_cast<size_t>(seconds * kRate);
    std::vector<double> out(n);
    double phase = 0;
    hz *= std::pow(2.0, detuneCents / 1200);
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double vibrato = vibratoDepth * Smoothstep(0.15, 0.5, t) * std::sin(2 * kPi * 5.3 * t);
        const double f = hz * std::pow(2.0, vibrato / 12);
        const double s1 = std::sin(phase), c = std::cos(phase);
        double previous = 0, current = s1, sum = 0;
        for (int k = 1; k * f < kTopPartial; ++k) {
            const double fade = 1 - Smoothstep(3000, kTopPartial, k * f);
            sum += partial(k, t) * fade * current;
            const double next = 2 * c * current - previous;
            previous = current;
            current = next;
        }
        out[i] = sum * envelope.At(t, gate);
        phase = std::fmod(phase + 2 * kPi * f / kRate, 2 * kPi);
    }
    return out;
}

// Second-order filters (the usual bilinear-transform designs).
struct Biquad {
    double b0, b1, b2, a1, a2, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double Run(double x)
    {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};
enum class Pass { Low, High, Band };
Biquad MakeFilter(Pass pass, double hz, double q)
{
    const double w = 2 * kPi * hz / kRate, cw = std::cos(w), alpha = std::sin(w) / (2 * q);
    double b0, b1, b2;
    switch (pass) {
    case Pass::Low:
        b0 = (1 - cw) / 2, b1 = 1 - cw, b2 = (1 - cw) / 2;
        break;
    case Pass::High:
        b0 = (1 + cw) / 2, b1 = -(1 + cw), b2 = (1 + cw) / 2;
        break;
    default:
        b0 = alpha, b1 = 0, b2 = -alpha;
        break;
    }
    const double a0 = 1 + alpha;
    return Biquad{b0 / a0, b1 / a0, b2 / a0, -2 * cw / a0, (1 - alpha) / a0};
}

// Filtered noise with an exponential decay, a short fade-in and a fade to zero at its end.
std::vector<double> Noise(uint64_t seed, double seconds, double decay, Biquad filter, Biquad second)
{
    Random random(seed);
    std::vector<double> out(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double fade = std::min(1.0, t / 0.0012) * (1 - Smoothstep(seconds * 0.75, seconds, t));
        out[i] = second.Run(filter.Run(random.Range(-1, 1))) * std::exp(-t / decay) * fade;
    }
    return out;
}

// A sine that falls in pitch (the kick and the toms), faded to zero at its end.
std::vector<double> Thump(double lowHz, double sweepHz, double sweepTime, double decay, double seconds)
{
    std::vector<double> out(static_cast<size_t>(seconds * kRate));
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double fade = std::min(1.0, t / 0.0015) * (1 - Smoothstep(seconds * 0.75, seconds, t));
        out[i] = std::sin(phase) * std::exp(-t / decay) * fade;
        phase += 2 * kPi * (lowHz + sweepHz * std::exp(-t / sweepTime)) / kRate;
    }
    return out;
}

// ---- The score ----

struct Chord {
    int bass;
    std::array<int, 3> pad;
    std::array<int, 3> arp;
};
const Chord kAm{45, {57, 60, 64}, {69, 72, 76}};
const Chord kF{41, {57, 60, 65}, {69, 72, 77}};
const Chord kC{48, {55, 60, 64}, {67, 72, 76}};
const Chord kG{43, {55, 59, 62}, {67, 71, 74}};
const Chord kE{40, {56, 59, 64}, {68, 71, 76}};
const Chord kEm{40, {55, 59, 64}, {67, 71, 76}};
const Chord kDm{38, {57, 62, 65}, {69, 74, 77}};

// Intro, verse, chorus, bridge: eight bars each. The bridge ends on E, which leads back to the A minor start.
const Chord kProgression[32] = {kAm, kF, kC,  kG,  kAm, kF, kG, kE, kAm, kF,  kC, kG, kAm, kF,  kG, kG,
                                kF,  kG, kEm, kAm, kF,  kG, kC, kE, kDm, kAm, kF, kC, kDm, kAm, kE, kE};

struct Note {
    double step;  // sixteenths from the start of the section
    double length;
    int pitch;
};

// Verse melody (bars 8-15).
const Note kVerse[] = {
    {0, 6, 76},  {6, 2, 74},  {8, 4, 72},  {12, 2, 71},  {14, 2, 72},  {16, 8, 69},  {24, 4, 72},
    {28, 4, 77}, {32, 6, 76}, {38, 2, 74}, {40, 4, 76},  {44, 4, 79},  {48, 12, 74}, {60, 4, 71},
    {64, 6, 76}, {70, 2, 74}, {72, 4, 72}, {76, 2, 71},  {78, 2, 72},  {80, 4, 69},  {84, 4, 72},
    {88, 4, 77}, {92, 4, 81}, {96, 6, 79}, {102, 2, 77}, {104, 4, 76}, {108, 4, 74}, {112, 12, 74},
};
// Chorus melody (bars 16-23): higher and longer notes.
const Note kChorus[] = {
    {0, 8, 81},  {8, 4, 79},   {12, 4, 77}, {16, 8, 79},  {24, 4, 74},  {28, 4, 79},  {32, 4, 76},  {36, 4, 79},
    {40, 8, 83}, {48, 12, 81}, {60, 4, 76}, {64, 6, 81},  {70, 2, 79},  {72, 4, 81},  {76, 4, 84},  {80, 8, 83},
    {88, 4, 81}, {92, 4, 79},  {96, 8, 79}, {104, 4, 76}, {108, 4, 79}, {112, 8, 80}, {120, 4, 83}, {124, 4, 76},
};
// Bridge melody (bars 24-31): calmer, and it comes to rest on the leading note.
const Note kBridge[] = {
    {0, 8, 77},  {8, 4, 76},   {12, 4, 74}, {16, 12, 76}, {28, 4, 72},  {32, 8, 69},   {40, 4, 72},
    {44, 4, 77}, {48, 12, 76}, {60, 4, 79}, {64, 8, 81},  {72, 4, 77},  {76, 4, 74},   {80, 8, 76},
    {88, 4, 81}, {92, 4, 84},  {96, 8, 83}, {104, 4, 80}, {108, 4, 76}, {112, 10, 80},
};

// Bell line over the second half of the intro.
const Note kBells[] = {
    {0, 4, 81}, {4, 4, 76}, {8, 8, 84}, {16, 16, 81}, {32, 4, 83}, {36, 4, 79}, {40, 8, 74}, {48, 16, 80},
};

// ---- The instruments ----

const Envelope kBassEnvelope{0.004, 0.2, 0.7, 0.06};
const Envelope kPadEnvelope{0.35, 1.0, 0.85, 0.6};
const Envelope kPluckEnvelope{0.002, 0.16, 0.0, 0.05};
const Envelope kLeadEnvelope{0.012, 0.3, 0.8, 0.15};

std::vector<double> Bass(int pitch, double gate)
{
    return Tone(MidiHz(pitch), kBassEnvelope.Length(gate), kBassEnvelope, gate, [](int k, double t) {
        const double cutoff = 1.5 + 9 * std::exp(-t / 0.12);  // a filter that closes after the pluck
        return (k == 1 ? 1.6 : 1.0 / k) / (1 + std::pow(k / cutoff, 4));
    });
}

std::vector<double> Pad(int pitch, double gate, double detune)
{
    return Tone(
        MidiHz(pitch), kPadEnvelope.Length(gate), kPadEnvelope, gate,
        [](int k, double) { return std::pow(k, -1.3) / (1 + std::pow(k / 5.0, 2)); }, 0, detune);
}

std::vector<double> Pluck(int pitch, double gate)
{
    return Tone(MidiHz(pitch), kPluckEnvelope.Length(gate), kPluckEnvelope, gate,
                [](int k, double t) { return (k % 2 ? 1.0 : 0.3) / k * std::exp(-t * (2 + 1.5 * k)); });
}

std::vector<double> Lead(int pitch, double gate)
{
    return Tone(
        MidiHz(pitch), kLeadEnvelope.Length(gate), kLeadEnvelope, gate,
        [](int k, double t) { return 1.0 / k / (1 + std::pow(k / (5 + 4 * std::exp(-t / 0.2)), 2)); }, 0.22);
}

// Partials at the ratios of a struck bar, the high ones dying first.
std::vector<double> Bell(int pitch)
{
    static const double kRatios[] = {1, 2, 2.76, 4.07, 5.4};
    static const double kLevels[] = {1, 0.5, 0.35, 0.18, 0.12};
    const double hz = MidiHz(pitch), seconds = 1.6;
    std::vector<double> out(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double sum = 0;
        for (size_t k = 0; k < std::size(kRatios); ++k) {
            if (hz * kRatios[k] >= 3000)
                continue;
            sum += kLevels[k] * std::sin(2 * kPi * hz * kRatios[k] * t) * std::exp(-t * (2.2 + 1.8 * k));
        }
        out[i] = sum * std::min(1.0, t / 0.002) * (1 - Smoothstep(seconds * 0.8, seconds, t));
    }
    return out;
}

// ---- Arranging ----

struct Mixer {
    Bus dry, echoSend, reverbSend;
    uint64_t hits = 0;  // a new noise seed for every drum hit

    void Kick(int bar, double step, double level)
    {
        dry.Add(StepFrame(bar, step), Thump(46, 100, 0.035, 0.26, 0.7), 0.95 * level, 0.5);
    }
    void Snare(int bar, double step, double level)
    {
        std::vector<double> body = Thump(180, 40, 0.02, 0.07, 0.3);
        const std::vector<double> rattle =
            Noise(++hits, 0.45, 0.12, MakeFilter(Pass::Band, 1900, 0.6), MakeFilter(Pass::Low, 3200, 0.7));
        for (size_t i = 0; i < body.size(); ++i)
            body[i] *= 0.6;
        body.resize(rattle.size());
        for (size_t i = 0; i < rattle.size(); ++i)
            body[i] += 1.4 * rattle[i];
        dry.Add(StepFrame(bar, step), body, 0.55 * level, 0.52);
        reverbSend.Add(StepFrame(bar, step), body, 0.25 * level, 0.52);
    }
    void Hat(int bar, double step, double level, bool open)
    {
        const std::vector<double> hiss = Noise(++hits, open ? 0.9 : 0.18, open ? 0.2 : 0.03,
                                               MakeFilter(Pass::High, 2300, 0.7), MakeFilter(Pass::Low, 3300, 0.7));
        dry.Add(StepFrame(bar, step), hiss, 0.5 * level, 0.36);
    }
    void Crash(int bar, double step)
    {
        const std::vector<double> wash =
            Noise(++hits, 3.0, 0.8, MakeFilter(Pass::High, 1200, 0.6), MakeFilter(Pass::Low, 3300, 0.7));
        dry.Add(StepFrame(bar, step), wash, 0.35, 0.62);
        reverbSend.Add(StepFrame(bar, step), wash, 0.15, 0.62);
    }
    void Tom(int bar, double step, double hz, double level)
    {
        const std::vector<double> tom = Thump(hz, hz * 0.6, 0.05, 0.18, 0.6);
        dry.Add(StepFrame(bar, step), tom, 0.7 * level, hz > 120 ? 0.35 : 0.65);
        reverbSend.Add(StepFrame(bar, step), tom, 0.2 * level, 0.5);
    }
    // The lead, with an optional second voice an octave below on the other side.
    void Melody(int firstBar, const Note* notes, size_t count, double level, bool doubled)
    {
        for (size_t i = 0; i < count; ++i) {
            const Note& note = notes[i];
            const double gate = note.length * kStepSeconds * 0.92;
            const double at = firstBar * kBarFrames + note.step * kStepFrames;
            const std::vector<double> voice = Lead(note.pitch, gate);
            dry.Add(at, voice, 0.34 * level, 0.6);
            reverbSend.Add(at, voice, 0.22 * level, 0.6);
            echoSend.Add(at, voice, 0.1 * level, 0.6);
            if (doubled) {
                const std::vector<double> low = Lead(note.pitch - 12, gate);
                dry.Add(at, low, 0.16 * level, 0.38);
                reverbSend.Add(at, low, 0.1 * level, 0.38);
            }
        }
    }
    void Bells(int firstBar, const Note* notes, size_t count)
    {
        for (size_t i = 0; i < count; ++i) {
            const std::vector<double> voice = Bell(notes[i].pitch);
            const double at = firstBar * kBarFrames + notes[i].step * kStepFrames;
            dry.Add(at, voice, 0.2, 0.3);
            reverbSend.Add(at, voice, 0.2, 0.3);
            echoSend.Add(at, voice, 0.12, 0.3);
        }
    }
};

void Drums(Mixer& m)
{
    for (int bar = 0; bar < 32; ++bar) {
        const bool chorus = bar >= 16 && bar < 24;
        const bool halfTime = bar >= 24 && bar < 28;
        if (halfTime) {
            m.Kick(bar, 0, 1);
            m.Kick(bar, 10, 0.6);
            m.Snare(bar, 8, 1);
        } else if (chorus) {
            for (int beat = 0; beat < 4; ++beat)
                m.Kick(bar, beat * 4, 1);
            m.Snare(bar, 4, 1);
            m.Snare(bar, 12, 1);
        } else if (bar != 31) {
            m.Kick(bar, 0, 1);
            m.Kick(bar, 8, 0.9);
            if (bar % 2 == 1)
                m.Kick(bar, 10, 0.6);
            m.Snare(bar, 4, bar < 4 ? 0.6 : 1);
            m.Snare(bar, 12, bar < 4 ? 0.6 : 1);
        }
        // Hats: eighths, sixteenths in the verse, open on the off-beats in the chorus.
        for (int step = 0; step < 16; ++step) {
            const bool eighth = step % 2 == 0;
            if (chorus) {
                if (step % 4 == 2)
                    m.Hat(bar, step, 0.8, true);
                else if (eighth)
                    m.Hat(bar, step, 0.6, false);
            } else if (bar >= 8 && bar < 16) {
                m.Hat(bar, step, eighth ? (step % 4 == 0 ? 0.75 : 0.6) : 0.35, false);
            } else if (eighth && bar != 31) {
                m.Hat(bar, step, step % 4 == 0 ? 0.7 : 0.5, false);
            }
        }
    }
    // The fill into the loop's start: toms, then a snare roll that grows.
    m.Kick(31, 0, 1);
    m.Snare(31, 4, 1);
    m.Tom(31, 6, 160, 0.9);
    m.Tom(31, 7, 160, 0.7);
    m.Tom(31, 8, 115, 0.9);
    m.Tom(31, 9, 115, 0.7);
    for (int step = 10; step < 16; ++step)
        m.Snare(31, step, 0.45 + 0.1 * (step - 10));
    m.Kick(31, 14, 0.8);
    for (int bar : {0, 16, 24})
        m.Crash(bar, 0);
}

void Harmony(Mixer& m)
{
    static const int kArpPattern[16] = {0, 1, 2, 3, 2, 1, 2, 3, 0, 1, 2, 3, 2, 3, 2, 1};
    for (int bar = 0; bar < 32; ++bar) {
        const Chord& chord = kProgression[bar];
        const double barStart = bar * kBarFrames;
        const double barSeconds = kBarFrames / kRate;
        const bool chorus = bar >= 16 && bar < 24;

        // Pad: each chord note twice, slightly detuned and spread to both sides; held on through bars that
        // repeat the chord rather than struck again.
        if (bar == 0 || kProgression[bar - 1].pad != chord.pad) {
            int held = 1;  // bars this chord lasts from here
            while (bar + held < 32 && kProgression[bar + held].pad == chord.pad)
                ++held;
            for (int pitch : chord.pad) {
                for (double side : {-1.0, 1.0}) {
                    const std::vector<double> voice = Pad(pitch, held * barSeconds * 0.97, side * 6);
                    m.dry.Add(barStart, voice, chorus ? 0.075 : 0.06, 0.5 + side * 0.38);
                    m.reverbSend.Add(barStart, voice, 0.05, 0.5 + side * 0.38);
                }
            }
        }

        // Arpeggio, sixteenths, alternating sides, with accents on the beats.
        for (int step = 0; step < 16; ++step) {
            const int index = kArpPattern[step];
            const int pitch = index == 3 ? chord.arp[0] + 12 : chord.arp[index];
            const double level = (step % 4 == 0 ? 1.0 : 0.72) * (bar < 8 ? 1.0 : 0.8);
            const std::vector<double> voice = Pluck(pitch, kStepSeconds * 0.8);
            const double at = barStart + step * kStepFrames;
            m.dry.Add(at, voice, 0.4 * level, step % 2 ? 0.22 : 0.78);
            m.echoSend.Add(at, voice, 0.16 * level, 0.5);
        }

        // Bass: steady quarters in the intro, driving eighths in the verse, octaves in the chorus, a
        // syncopated figure in the bridge.
        struct Hit {
            double step, length;
            int octave;
        };
        std::vector<Hit> hits;
        if (bar < 8) {
            for (int beat = 0; beat < 4; ++beat)
                hits.push_back({beat * 4.0, 3, 0});
        } else if (bar < 16) {
            for (int e = 0; e < 8; ++e)
                hits.push_back({e * 2.0, 1.6, e % 4 == 3 ? 12 : 0});
        } else if (bar < 24) {
            for (int e = 0; e < 8; ++e)
                hits.push_back({e * 2.0, 1.6, e % 2 ? 12 : 0});
        } else {
            for (double s : {0.0, 3.0, 6.0, 8.0, 11.0, 14.0})
                hits.push_back({s, s == 6 || s == 14 ? 1.8 : 2.6, 0});
        }
        for (const Hit& hit : hits) {
            const std::vector<double> voice = Bass(chord.bass + hit.octave, hit.length * kStepSeconds);
            m.dry.Add(barStart + hit.step * kStepFrames, voice, 0.24, 0.5);
        }
    }
}

// y[n] = x[n] + feedback * y[n - delay], with the alternate taps sent to opposite sides; run twice round
// the loop so the echoes of the end sound at the start.
Bus PingPong(const Bus& send, double delayFrames, double feedback)
{
    Bus out;
    const int delay = static_cast<int>(std::lround(delayFrames));
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < kFrames; ++i) {
            const int from = (i - delay + kFrames) % kFrames;
            const double mono = 0.5 * (send.left[i] + send.right[i]);
            // Left echoes feed the right and back again.
            out.left[i] = feedback * out.right[from] + mono;
            out.right[i] = feedback * out.left[from];
        }
    }
    return out;
}

// A small feedback delay network (four lines, Hadamard mixing, damped), run twice round the loop so that
// its tail at the end carries into the start.
Bus Reverb(const Bus& send, double seconds)
{
    constexpr int kLines = 4;
    const int lengths[kLines] = {1031, 1327, 1523, 1871};
    std::vector<double> lines[kLines];
    double gains[kLines], damp[kLines] = {0, 0, 0, 0};
    int cursor[kLines] = {0, 0, 0, 0};
    for (int j = 0; j < kLines; ++j) {
        lines[j].assign(lengths[j], 0);
        gains[j] = std::pow(10.0, -3.0 * lengths[j] / (seconds * kRate));
    }
    Bus out;
    const int preDelay = 160;
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < kFrames; ++i) {
            const int from = (i - preDelay + kFrames) % kFrames;
            const double in = 0.5 * (send.left[from] + send.right[from]);
            double o[kLines];
            for (int j = 0; j < kLines; ++j)
                o[j] = lines[j][cursor[j]];
            const double h[kLines] = {o[0] + o[1] + o[2] + o[3], o[0] - o[1] + o[2] - o[3], o[0] + o[1] - o[2] - o[3],
                                      o[0] - o[1] - o[2] + o[3]};
            for (int j = 0; j < kLines; ++j) {
                damp[j] = damp[j] * 0.35 + h[j] * 0.5 * 0.65;
                lines[j][cursor[j]] = in + damp[j] * gains[j];
                cursor[j] = (cursor[j] + 1) % lengths[j];
            }
            out.left[i] = o[0] + 0.6 * o[2];
            out.right[i] = o[1] + 0.6 * o[3];
        }
    }
    return out;
}

// A windowed-sinc low-pass applied circularly, so the loop stays seamless.
void LowPass(std::vector<double>& signal, double cutoffHz)
{
    constexpr int kTaps = 161, kHalf = kTaps / 2;
    std::vector<double> taps(kTaps);
    double sum = 0;
    for (int i = 0; i < kTaps; ++i) {
        const double x = i - kHalf, fc = cutoffHz / kRate;
        const double sinc = x == 0 ? 2 * fc : std::sin(2 * kPi * fc * x) / (kPi * x);
        const double window =
            0.42 - 0.5 * std::cos(2 * kPi * i / (kTaps - 1)) + 0.08 * std::cos(4 * kPi * i / (kTaps - 1));
        taps[i] = sinc * window;
        sum += taps[i];
    }
    const std::vector<double> in = signal;
    for (int n = 0; n < kFrames; ++n) {
        double acc = 0;
        for (int i = 0; i < kTaps; ++i)
            acc += taps[i] * in[(n - i + kHalf + kFrames) % kFrames];
        signal[n] = acc / sum;
    }
}

}  // namespace

void MakeMusic(const std::string& folder)
{
    Mixer m;
    Drums(m);
    Harmony(m);
    m.Bells(4, kBells, std::size(kBells));
    m.Melody(8, kVerse, std::size(kVerse), 1, false);
    m.Melody(16, kChorus, std::size(kChorus), 1.05, true);
    m.Melody(24, kBridge, std::size(kBridge), 0.95, false);

    Bus mix = m.dry;
    mix.Mix(PingPong(m.echoSend, kStepFrames * 3, 0.45), 1);
    mix.Mix(Reverb(m.reverbSend, 1.8), 0.5);
    for (std::vector<double>* channel : {&mix.left, &mix.right}) {
        double mean = 0;
        for (double v : *channel)
            mean += v;
        mean /= kFrames;
        for (double& v : *channel)
            v -= mean;
        LowPass(*channel, 3350);
    }

    double peak = 0;
    for (int i = 0; i < kFrames; ++i)
        peak = std::max({peak, std::abs(mix.left[i]), std::abs(mix.right[i])});
    const double scale = std::pow(10.0, -1.0 / 20) * 32767 / peak;  // peak at -1 dBFS
    std::vector<int16_t> frames(kFrames * 2);
    for (int i = 0; i < kFrames; ++i) {
        frames[2 * i] = static_cast<int16_t>(std::lround(mix.left[i] * scale));
        frames[2 * i + 1] = static_cast<int16_t>(std::lround(mix.right[i] * scale));
    }
    WriteWave(folder + "/music.wav", kRate, frames);
}
