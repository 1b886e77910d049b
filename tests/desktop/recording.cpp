// Recordings matched against the music.
#include "recording.h"

#include "support/frames.h"

#include <cstring>

namespace desktop {

namespace {

// The loop's frame where `count` frames of `heard` from `at` on are the music's exactly; -1 when they are
// nowhere.
long LoopFrameOf(const std::vector<int16_t>& music, const std::vector<int16_t>& heard, long at, long count,
                 int channels)
{
    // Tries each frame of the loop as the start and returns the earliest that fits. `i` counts
    // samples, not frames, and the index into the music wraps, so a piece that runs over the seam
    // is found too.
    size_t frames = music.size() / channels;
    for (size_t start = 0; start < frames; ++start) {
        size_t i = 0;
        while (i < static_cast<size_t>(count) * channels &&
               music[(start * channels + i) % music.size()] == heard[at * channels + i])
            ++i;
        if (i == static_cast<size_t>(count) * channels)
            return static_cast<long>(start);
    }
    return -1;
}

}  // namespace

::testing::AssertionResult Stretches(const std::vector<int16_t>& music, const std::vector<int16_t>& heard, int rate,
                                     int channels, std::vector<Stretch>& stretches)
{
    long frames = static_cast<long>(heard.size()) / channels;
    long loop = static_cast<long>(music.size()) / channels;
    long piece = rate / 100;
    // A frame is silent only when every channel is zero; a zero in one channel alone is still
    // sound.
    auto silent = [&](long f) {
        for (int c = 0; c < channels; ++c) {
            if (heard[f * channels + c] != 0)
                return false;
        }
        return true;
    };
    auto same = [&](long f, long loopFrame) {
        for (int c = 0; c < channels; ++c) {
            if (heard[f * channels + c] != music[(loopFrame % loop) * channels + c])
                return false;
        }
        return true;
    };
    stretches.clear();
    long f = 0;
    // A tail shorter than `piece` is not examined as a new stretch. The condition also keeps f +
    // window inside the recording while the window grows.
    while (f + piece <= frames) {
        if (silent(f)) {
            ++f;
            continue;
        }
        // Up to 10 ms, cut short where a gap follows soon after a seam; 16 frames place it beyond doubt.
        long window = 1;
        while (window < piece && !silent(f + window))
            ++window;
        // A sound of fewer than 16 frames before a silence is not searched for; it takes the same
        // failure path as a sound that matches nowhere.
        long loopFrame = window >= 16 ? LoopFrameOf(music, heard, f, window, channels) : -1;
        if (loopFrame < 0)
            return ::testing::AssertionFailure()
                   << "the sound from recorded frame " << f << " of " << frames << " (" << heard[f * channels] << ", "
                   << heard[f * channels + 1] << ", " << window << " frames before a silence) is not in the music";
        // The search covered only the window; from there the stretch grows frame by frame until
        // one differs. Silent frames that the music has too stay inside it, and the loop position
        // wraps: with a loop of 1000 frames and loopFrame 900, length 150 is compared with frame
        // 50.
        long length = window;
        while (f + length < frames && same(f + length, loopFrame + length))
            ++length;
        stretches.push_back(Stretch{f, length, loopFrame});
        f += length;
    }
    // Reached with nothing found when the recording is silent or shorter than one piece.
    if (stretches.empty())
        return ::testing::AssertionFailure() << "nothing heard";
    return ::testing::AssertionSuccess();
}

std::vector<int16_t> SoundOn(const SoundServer::Recorder& recorder, int rate, int channels, int ms, int timeoutMs,
                             long& lastMs)
{
    long until = NowMs() + timeoutMs;
    do {
        std::vector<int16_t> heard = recorder.Recording();
        // The clock is read right after the recording is fetched, on every round, so lastMs is set
        // even when the wait times out.
        lastMs = NowMs();
        size_t first = 0;
        while (first < heard.size() && heard[first] == 0)
            ++first;
        // Both sides count samples over all channels: at 44100 Hz, 2 channels and 500 ms, 44100
        // samples are needed from the first nonzero one on.
        if (first < heard.size() && heard.size() - first >= static_cast<size_t>(rate) * ms / 1000 * channels)
            return heard;
        SleepMs(50);
    } while (NowMs() < until);
    return {};
}

std::vector<int16_t> ShippedFrames(int& rate, int& channels)
{
    std::vector<unsigned char> bytes = support::ShippedMusic(rate, channels);
    std::vector<int16_t> music(bytes.size() / 2);
    // Copies the bytes as they lie, so samples are taken in the machine's own byte order; halving
    // the size drops an odd last byte.
    std::memcpy(music.data(), bytes.data(), music.size() * 2);
    return music;
}

}  // namespace desktop
