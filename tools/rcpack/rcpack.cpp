// rcpack: the Linux resource packer. Reads a resource script and writes a C++ source that embeds the
// resources and registers their table before main runs.
//
//   rcpack [--size=ID=WIDTHxHEIGHT]... SCRIPT.rc OUTPUT.cpp [DEPFILE]
//   rcpack --check [--size=ID=WIDTHxHEIGHT]... SCRIPT.rc STAMP [DEPFILE]
//
// Each --size names the size the program draws a BITMAP resource at; a picture of another size stops the
// build.
// The builds run it every time, since a file replaced by one with an older time (`cp -p`, `tar x`) is as new
// as any: the output is rewritten only when what it holds changes, each resource's digest among it, so the
// compiler runs again exactly then. DEPFILE, when given, lists the script and every file it names. On any
// error the outputs are removed and the message names the script's line. --check reads and checks everything
// as packing does but writes only a stamp of what it found: the Windows build runs it before its resource
// compiler, so both builds refuse the same media and the resource compiler runs again when the media change.
#include "resource_pack.h"

#include <cstdio>
#include <fstream>
#include <iterator>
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

// Leaves the file alone when it already holds `text`, so that nothing after it in the build runs again.
bool WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (in) {
        std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (old == text)
            return true;
    }
    in.close();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv)
{
    bool checkOnly = false;
    rcpack::PictureSizes sizes;
    for (; argc > 1; --argc, ++argv) {
        std::string option = argv[1];
        if (option == "--check") {
            checkOnly = true;
        } else if (option.rfind("--size=", 0) == 0) {
            if (!rcpack::AddPictureSize(option.substr(7), sizes)) {
                std::fprintf(stderr, "rcpack: error: %s is not --size=ID=WIDTHxHEIGHT\n", option.c_str());
                return 2;
            }
        } else {
            break;
        }
    }
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: rcpack [--check] [--size=ID=WIDTHxHEIGHT]... SCRIPT.rc OUTPUT [DEPFILE]\n");
        return 2;
    }
    std::filesystem::path script = argv[1];
    std::filesystem::path output = std::filesystem::absolute(argv[2]);

    std::vector<rcpack::PackedResource> resources;
    std::vector<std::filesystem::path> inputs;
    std::string error;
    if (!rcpack::PackScript(script, resources, inputs, error, sizes)) {
        std::fprintf(stderr, "rcpack: error: %s\n", error.c_str());
        std::filesystem::remove(output);
        return 1;
    }

    if (!WriteText(output, checkOnly ? rcpack::CheckStamp(resources) : rcpack::GenerateTableSource(resources))) {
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
