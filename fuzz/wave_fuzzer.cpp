// RIFF WAVE parsing on arbitrary bytes: an accepted sound's every sample lies inside the data.
#include "formats/wave_format.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WaveFormat wave;
    const char* why = nullptr;
    if (!ParseWave(data, size, wave, &why)) {
        if (!why)
            std::abort();  // every refusal says why, for the packer's messages
        return 0;
    }
    if (wave.frames == 0 || wave.blockAlign != wave.channels * wave.bitsPerSample / 8 || wave.samples < data ||
        wave.samples + wave.frames * wave.blockAlign > data + size)
        std::abort();
    // Touch every sample, as the looping pull would.
    volatile unsigned sum = 0;
    for (size_t i = 0; i < wave.frames * wave.blockAlign; ++i)
        sum = sum + wave.samples[i];
    return 0;
}
