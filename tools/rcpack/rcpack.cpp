// rcpack: the Linux resource packer. Reads a resource script and writes a C++ source that embeds the
// resources and registers their table before main runs.
//
//   rcpack SCRIPT.rc OUTPUT.cpp [DEPFILE]
//   rcpack --check SCRIPT.rc STAMP [DEPFILE]
//
// DEPFILE, when given, lists the script and every file it names, so the build runs the packer again when
// any of them changes. On any error the outputs are removed and the message names the script's line.
// --check reads and checks everything as packing does but writes only a stamp: the Windows build runs it
// before its resource compiler, so both builds refuse the same media.
#include "resource_pack.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

std::string DepfileEscape(const std::string& path)
{
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#' || c == '\\')
            out += '\\';
        if (c == '$')
            out += '$';
        out += c;
    }
    return out;
}

bool WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv)
{
    const bool checkOnly = argc > 1 && std::string(argv[1]) == "--check";
    if (checkOnly) {
        --argc;
        ++argv;
    }
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: rcpack [--check] SCRIPT.rc OUTPUT [DEPFILE]\n");
        return 2;
    }
    std::filesystem::path script = argv[1];
    std::filesystem::path output = std::filesystem::absolute(argv[2]);

    std::vector<rcpack::PackedResource> resources;
    std::vector<std::filesystem::path> inputs;
    std::string error;
    if (!rcpack::PackScript(script, resources, inputs, error)) {
        std::fprintf(stderr, "rcpack: error: %s\n", error.c_str());
        std::filesystem::remove(output);
        return 1;
    }

    // Written even when unchanged: the compiler's own dependency list does not see the included media.
    if (!WriteText(output, checkOnly ? std::string("checked\n") : rcpack::GenerateTableSource(resources))) {
        std::fprintf(stderr, "rcpack: error: cannot write %s\n", output.string().c_str());
        return 1;
    }
    if (argc == 4) {
        std::string depfile = DepfileEscape(output.string()) + ":";
        for (const auto& input : inputs)
            depfile += " \\\n  " + DepfileEscape(input.string());
        depfile += "\n";
        if (!WriteText(argv[3], depfile)) {
            std::fprintf(stderr, "rcpack: error: cannot write %s\n", argv[3]);
            std::filesystem::remove(output);
            return 1;
        }
    }
    return 0;
}
