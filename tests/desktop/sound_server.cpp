// The desktop tests' PulseAudio server and its monitor's recorders.
#include "sound_server.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace desktop {

namespace {

// Runs a private PulseAudio process whose socket, configuration and state sit in one temporary
// folder, and points clients at that folder through their environment. The constructor writes the
// configuration before starting the server, and a start succeeds only once a connection to the
// socket is accepted. Stream queries and recorders are client processes of their own, read through
// their standard output.
bool Accepts(const std::string& socketPath)
{
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copying one byte less than the field holds keeps the terminating zero from the initialiser;
    // a longer path would be cut.
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

}  // namespace

SoundServer::SoundServer(int sampleRate, int channels) : sampleRate_(sampleRate), channels_(channels)
{
    // A short path: a socket's name has room for about a hundred bytes.
    char folder[] = "/tmp/zorva-sound-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        error_ = "no folder for the sound server";
        return;
    }
    folder_ = folder;
    std::ofstream(folder_ + "/client.conf") << "autospawn = no\n";
    // ALSA's default device is this server too (through ALSA's own plugin), for a program held to ALSA.
    std::ofstream(folder_ + "/.asoundrc") << "pcm.!default { type pulse }\nctl.!default { type pulse }\n";
    Start();
}

SoundServer::~SoundServer()
{
    // The server goes first, since its socket and state are in the folder removed next.
    server_.reset();
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

std::vector<std::string> SoundServer::ClientEnvironment() const
{
    return {"PULSE_SERVER=unix:" + folder_ + "/native", "PULSE_CLIENTCONFIG=" + folder_ + "/client.conf",
            "PULSE_RUNTIME_PATH=" + folder_, "XDG_RUNTIME_DIR=" + folder_, "HOME=" + folder_};
}

void SoundServer::Kill()
{
    server_.reset();
}

bool SoundServer::Start()
{
    std::string socketPath = folder_ + "/native";
    // A killed server can leave its socket file behind; the next one needs the path free.
    std::filesystem::remove(socketPath);
    std::string format = "rate=" + std::to_string(sampleRate_) + " channels=" + std::to_string(channels_);
    std::vector<std::string> environment = ClientEnvironment();
    environment.push_back("PULSE_STATE_PATH=" + folder_);
    server_ = std::make_unique<Process>(
        std::vector<std::string>{"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                                 "--realtime=no", "--high-priority=no", "--disable-shm=yes", "--log-target=stderr",
                                 "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socketPath,
                                 "--load=module-null-sink sink_name=zorva format=s16le " + format},
        environment, "pulse" + std::to_string(++starts_));
    long until = NowMs() + 10000;
    while (!Accepts(socketPath)) {
        int code = 0;
        // A zero wait only polls, so a server that exits early is reported at once instead of
        // after ten seconds.
        if (server_->WaitExit(0, code) || NowMs() >= until) {
            error_ = "pulseaudio did not start: " + server_->Stderr();
            return false;
        }
        SleepMs(10);
    }
    // A successful restart wipes the message of an earlier failed one, which makes Ok true again.
    error_.clear();
    return true;
}

bool SoundServer::Playing(const std::string& binary) const
{
    Process list({"pactl", "list", "sink-inputs"}, ClientEnvironment(), "pactl");
    int code = 0;
    // The closing quote makes the match exact: looking for "app" does not find "app2". A pactl
    // that hangs or fails counts as not playing.
    return list.WaitExit(5000, code) && code == 0 &&
           list.Stdout().find("application.process.binary = \"" + binary + "\"") != std::string::npos;
}

SoundServer::Recorder::Recorder(const SoundServer& server, const std::string& name)
{
    process_ = std::make_unique<Process>(
        std::vector<std::string>{"parec", "--device=zorva.monitor", "--raw", "--format=s16le",
                                 "--rate=" + std::to_string(server.sampleRate_),
                                 "--channels=" + std::to_string(server.channels_), "--latency-msec=10"},
        server.ClientEnvironment(), name);
    long until = NowMs() + 10000;
    while (NowMs() < until) {
        // Any bytes will do, even silence; if none come within ten seconds, ok_ stays false.
        if (!process_->Stdout().empty()) {
            ok_ = true;
            return;
        }
        SleepMs(5);
    }
}

std::vector<int16_t> SoundServer::Recorder::Recording() const
{
    std::string bytes = process_->Stdout();
    // The recorder may still be writing, so the output can end inside a sample: 7 bytes give 3
    // samples and the odd byte is dropped.
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

}  // namespace desktop
