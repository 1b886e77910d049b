// The headless host's sound device: OpenAudio and CloseAudio record the stream; tests pull its frames
// through audio_capture.h. Every stream is taken, unless a test refuses the device.
#include "host/headless/audio_capture.h"
#include "host/host.h"

#include <mutex>

namespace {

struct Device {
    std::mutex lock;  // held across a pull, so CloseAudio waits for one in progress as a real device does
    headless::AudioStream stream;
    host::AudioPull pull = nullptr;
    void* context = nullptr;
    bool refuse = false;
    std::function<void()> opened;
};

Device& TheDevice()
{
    static Device device;
    return device;
}

}  // namespace

namespace host {

bool OpenAudio(int sampleRate, int channels, AudioPull pull, void* context)
{
    CloseAudio();
    Device& device = TheDevice();
    std::function<void()> opened;
    {
        std::lock_guard<std::mutex> guard(device.lock);
        if (device.refuse)
            return false;
        device.stream.open = true;
        device.stream.sampleRate = sampleRate;
        device.stream.channels = channels;
        ++device.stream.opens;
        device.pull = pull;
        device.context = context;
        opened = device.opened;
    }
    // Outside the lock: the hook may look at the stream itself.
    if (opened)
        opened();
    return true;
}

void CloseAudio()
{
    Device& device = TheDevice();
    std::lock_guard<std::mutex> guard(device.lock);
    device.stream.open = false;
    device.pull = nullptr;
    device.context = nullptr;
}

}  // namespace host

namespace headless {

AudioStream Audio()
{
    Device& device = TheDevice();
    std::lock_guard<std::mutex> guard(device.lock);
    return device.stream;
}

std::vector<int16_t> PullAudio(int frames)
{
    Device& device = TheDevice();
    std::lock_guard<std::mutex> guard(device.lock);
    if (!device.stream.open || frames <= 0)
        return {};
    std::vector<int16_t> samples(static_cast<size_t>(frames) * device.stream.channels);
    device.pull(device.context, samples.data(), frames);
    return samples;
}

void SkipAudio(int frames)
{
    Device& device = TheDevice();
    std::lock_guard<std::mutex> guard(device.lock);
    if (device.stream.open && frames > 0)
        device.pull(device.context, nullptr, frames);
}

void RefuseAudio(bool refuse)
{
    Device& device = TheDevice();
    std::lock_guard<std::mutex> guard(device.lock);
    device.refuse = refuse;
}

void OnAudioOpened(std::function<void()> hook)
{
    Device& device = TheDevice();
    std::lock_guard<std::mutex> guard(device.lock);
    device.opened = std::move(hook);
}

}  // namespace headless
