// Runs one of the layer's test programs built for Windows under Wine, in an Xvfb and a Wine prefix of its
// own, and passes on its output and its exit code:  wine_suite <prefix> <program.exe> [arguments]
#include "wine_session.h"
#include "x_session.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: wine_suite <prefix> <program.exe> [arguments]\n");
        return 2;
    }
    desktop::Xvfb x;
    if (!x.Ok()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 2;
    }
    wine::Session session(argv[1], x.Name());
    if (!session.Ok()) {
        std::fprintf(stderr, "no copy of the prefix %s\n", argv[1]);
        return 2;
    }
    std::vector<std::string> arguments(argv + 3, argv + argc);
    std::string name = std::filesystem::path(argv[2]).stem().string();
    int code = -1;
    {
        desktop::Process suite(session.Command(argv[2], arguments), session.Environment(), name);
        bool ended = suite.WaitExit(10 * 60 * 1000, code);
        for (std::string text : {suite.Stdout(), suite.Stderr()}) {
            std::erase(text, '\r');  // a console program's text-mode output
            std::fputs(text.c_str(), stdout);
        }
        if (!ended) {
            std::printf("%s did not end within ten minutes\n", argv[2]);
            return 1;
        }
    }
    return code;
}
