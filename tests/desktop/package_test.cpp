// The Debian package as a user gets it: installed with dpkg, started from its desktop entry's Exec line, its
// window seen and closed, then removed with apt-get, leaving none of its files and none of its folders. It is
// installed into a root of its own (dpkg --root, under fakeroot), so it runs the same whether or not zorva is
// installed on this machine, and needs no root.
#include "program.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifndef ZORVA_PACKAGE_DIR
#error "ZORVA_PACKAGE_DIR names the folder cpack writes the .deb into"
#endif

namespace {

using namespace desktop;

constexpr const char* kEntry = "/usr/share/applications/zorva.desktop";

// Runs a shell command; its exit code, and its output and errors in `output`.
int Shell(const std::string& command, std::string& output)
{
    output.clear();
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return -1;
    char buffer[4096];
    while (size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, got);
    int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string TheDeb()
{
    for (const auto& entry : std::filesystem::directory_iterator(ZORVA_PACKAGE_DIR)) {
        if (entry.path().extension() == ".deb")
            return entry.path().string();
    }
    return {};
}

// The Exec line's words, its field codes (%f, %U and the like) left out.
std::vector<std::string> ExecLine(const std::string& entryPath)
{
    std::ifstream entry(entryPath);
    std::string line;
    std::vector<std::string> words;
    while (std::getline(entry, line)) {
        if (line.rfind("Exec=", 0) != 0)
            continue;
        std::istringstream split(line.substr(5));
        for (std::string word; split >> word;) {
            if (word.size() != 2 || word[0] != '%')
                words.push_back(word);
        }
        break;
    }
    return words;
}

std::string Quoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// A root of its own for dpkg and apt: their databases, and the folders apt wants, all empty.
class PrivateRoot {
public:
    PrivateRoot() : path_(std::filesystem::temp_directory_path() / ("zorva-package-root-" + std::to_string(getpid())))
    {
        std::filesystem::remove_all(path_);
        for (const char* folder :
             {"var/lib/dpkg/info", "var/lib/dpkg/updates", "var/log", "etc/apt/apt.conf.d", "etc/apt/preferences.d",
              "etc/apt/sources.list.d", "var/lib/apt/lists/partial", "var/cache/apt/archives/partial"})
            std::filesystem::create_directories(path_ / folder);
        std::ofstream(path_ / "var/lib/dpkg/status");
        std::ofstream(path_ / "etc/apt/sources.list");
    }
    ~PrivateRoot() { std::filesystem::remove_all(path_); }
    PrivateRoot(const PrivateRoot&) = delete;
    PrivateRoot& operator=(const PrivateRoot&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string Dpkg(const std::string& arguments) const
    {
        return "fakeroot dpkg --force-not-root --root=" + Quoted(path_.string()) +
               " --log=" + Quoted((path_ / "var/log/dpkg.log").string()) + " " + arguments;
    }
    std::string AptGet(const std::string& arguments) const
    {
        std::string root = path_.string();
        return "fakeroot apt-get -o Dir=" + Quoted(root) +
               " -o Dir::State::status=" + Quoted(root + "/var/lib/dpkg/status") +
               " -o Dir::Bin::dpkg=/usr/bin/dpkg -o DPkg::Options::=--root=" + Quoted(root) +
               " -o DPkg::Options::=--force-not-root -o DPkg::Options::=--log=" + Quoted(root + "/var/log/dpkg.log") +
               " -o Debug::NoLocking=1 " + arguments;
    }

private:
    std::filesystem::path path_;
};

// Every path below `folder`, relative to it.
std::vector<std::string> Contents(const std::filesystem::path& folder)
{
    std::vector<std::string> out;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ignored))
        out.push_back("/" + std::filesystem::relative(entry.path(), folder).string());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(Package, InstallsStartsFromItsEntryAndRemovesCleanly)
{
    std::string output;
    ASSERT_EQ(Shell("command -v fakeroot", output), 0)
        << "the package test installs into a root of its own under fakeroot, which is missing: "
           "scripts/deps.sh test installs it";
    std::string deb = TheDeb();
    ASSERT_FALSE(deb.empty()) << "no .deb in " << ZORVA_PACKAGE_DIR;

    // What the control file says: a game, and a maintainer one can write to.
    ASSERT_EQ(Shell("dpkg-deb -f " + Quoted(deb) + " Section Maintainer", output), 0) << output;
    EXPECT_NE(output.find("Section: games\n"), std::string::npos) << output;
    EXPECT_EQ(output.find("example."), std::string::npos) << "a placeholder maintainer: " << output;
    EXPECT_NE(output.find("Maintainer: Zorva developers <"), std::string::npos) << output;

    // The private root's dpkg knows nothing of this machine's libraries; they are here all the same, and the
    // program is run against them below.
    PrivateRoot root;
    const std::filesystem::path& r = root.Path();
    ASSERT_EQ(Shell(root.Dpkg("--force-depends -i " + Quoted(deb)), output), 0) << output;
    ASSERT_EQ(Shell(root.Dpkg("-L zorva"), output), 0) << output;
    std::vector<std::string> files;
    std::istringstream listed(output);
    for (std::string path; std::getline(listed, path);) {
        if (!path.empty() && path != "/." && !std::filesystem::is_directory(r / path.substr(1)))
            files.push_back(path);
    }
    // A game's binary is in /usr/games, as Debian has it, and nowhere else.
    EXPECT_NE(std::find(files.begin(), files.end(), "/usr/games/zorva"), files.end());
    EXPECT_FALSE(std::filesystem::exists(r / "usr/bin")) << "a game's program goes in /usr/games";
    EXPECT_NE(std::find(files.begin(), files.end(), "/usr/share/man/man6/zorva.6.gz"), files.end())
        << "a game's manual page goes with the games' pages, man6";
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        std::string icon =
            "/usr/share/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps/zorva.png";
        EXPECT_NE(std::find(files.begin(), files.end(), icon), files.end()) << icon;
    }
    const std::filesystem::path entry = r / "usr/share/applications/zorva.desktop";
    EXPECT_EQ(Shell("desktop-file-validate " + Quoted(entry.string()), output), 0) << output;
    ASSERT_EQ(Shell("readelf -S --wide " + Quoted((r / "usr/games/zorva").string()), output), 0) << output;
    EXPECT_EQ(output.find(".symtab"), std::string::npos) << "the installed program is not stripped";
    EXPECT_EQ(output.find(".debug_"), std::string::npos) << "the installed program carries debug sections";
    ASSERT_EQ(Shell("cat " + Quoted((r / "usr/share/doc/zorva/copyright").string()), output), 0);
    EXPECT_NE(output.find("License: Expat"), std::string::npos) << output;

    // The entry's Exec is a command the desktop finds on a Debian PATH, which holds /usr/games: this program.
    std::vector<std::string> exec = ExecLine(entry.string());
    ASSERT_EQ(exec, std::vector<std::string>{"zorva"}) << "Exec of " << entry;
    std::filesystem::path program = r / "usr/games" / exec[0];
    ASSERT_TRUE(std::filesystem::exists(program)) << exec[0] << " is not in /usr/games";
    ProgramRun run;
    run.x = std::make_unique<Xvfb>();
    ASSERT_TRUE(run.x->Ok());
    run.program = std::make_unique<Process>(
        std::vector<std::string>{program.string()},
        std::vector<std::string>{"DISPLAY=" + run.x->Name(), "SDL_AUDIODRIVER=dummy"}, "installed");
    run.window = run.x->FindWindow(kProgramTitle, 5000);
    ASSERT_NE(run.window, 0u) << "no window from " << program << "; stderr: " << run.program->Stderr();
    EXPECT_TRUE(ClosesWithCodeZero(run));

    // apt-get remove takes everything away, folders included: the root holds only what dpkg and apt keep.
    ASSERT_EQ(Shell(root.AptGet("remove -y zorva"), output), 0) << output;
    ASSERT_EQ(Shell(root.Dpkg("-l zorva"), output), 1) << "still known to dpkg: " << output;
    for (const std::string& path : files)
        EXPECT_FALSE(std::filesystem::exists(r / path.substr(1))) << path << " is left after removal";
    EXPECT_EQ(Contents(r / "usr"), std::vector<std::string>{}) << "left in /usr after removal";
    EXPECT_FALSE(std::filesystem::exists(r / "usr")) << "/usr itself was made by the install and is left";
}

}  // namespace
