// The Debian package as a user gets it: installed with dpkg into this machine, started from its desktop
// entry's Exec line, its window seen and closed, then removed, leaving none of its files behind. It needs
// root, and a machine without zorva already installed (a user's own copy is never replaced); runs on one
// machine take turns through a lock, since they share one dpkg database.
#include "program.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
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

bool Installed()
{
    std::string status;
    Shell("dpkg-query -W -f='${Status}' zorva", status);
    return status.find("install ok installed") != std::string::npos;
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

// One dpkg run on this machine at a time, across test runs.
class MachineLock {
public:
    MachineLock() : fd_(open("/tmp/zorva-package-test.lock", O_CREAT | O_RDWR | O_CLOEXEC, 0600))
    {
        if (fd_ >= 0)
            flock(fd_, LOCK_EX);
    }
    ~MachineLock()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    MachineLock(const MachineLock&) = delete;
    MachineLock& operator=(const MachineLock&) = delete;

private:
    int fd_;
};

// dpkg's own lock may be held by another install on this machine for a while.
int Dpkg(const std::string& arguments, std::string& output)
{
    int code = 0;
    for (int attempt = 0; attempt < 120; ++attempt) {
        code = Shell("dpkg " + arguments, output);
        if (code == 0 || output.find("lock") == std::string::npos)
            break;
        SleepMs(1000);
    }
    return code;
}

struct RemoveOnExit {
    bool armed = false;
    ~RemoveOnExit()
    {
        std::string output;
        if (armed)
            Dpkg("--purge zorva", output);
    }
};

TEST(Package, InstallsStartsFromItsEntryAndRemovesCleanly)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "installing a package needs root; run the test command as root (CI does)";
    MachineLock lock;
    if (Installed())
        GTEST_SKIP() << "zorva is installed on this machine already; the test does not replace it";
    std::string deb = TheDeb();
    ASSERT_FALSE(deb.empty()) << "no .deb in " << ZORVA_PACKAGE_DIR;

    std::string output;
    RemoveOnExit removal;
    removal.armed = true;
    ASSERT_EQ(Dpkg("-i " + deb, output), 0) << output;
    ASSERT_TRUE(Installed());
    ASSERT_EQ(Shell("dpkg -L zorva", output), 0) << output;
    std::vector<std::string> files;
    std::istringstream listed(output);
    for (std::string path; std::getline(listed, path);) {
        if (!path.empty() && !std::filesystem::is_directory(path))
            files.push_back(path);
    }
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        std::string icon =
            "/usr/share/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps/zorva.png";
        EXPECT_NE(std::find(files.begin(), files.end(), icon), files.end()) << icon;
    }
    EXPECT_EQ(Shell("desktop-file-validate " + std::string(kEntry), output), 0) << output;
    ASSERT_EQ(Shell("readelf -S --wide /usr/bin/zorva", output), 0) << output;
    EXPECT_EQ(output.find(".symtab"), std::string::npos) << "the installed program is not stripped";
    EXPECT_EQ(output.find(".debug_"), std::string::npos) << "the installed program carries debug sections";
    ASSERT_EQ(Shell("cat /usr/share/doc/zorva/copyright", output), 0);
    EXPECT_NE(output.find("License: Expat"), std::string::npos) << output;

    std::vector<std::string> exec = ExecLine(kEntry);
    ASSERT_FALSE(exec.empty()) << "no Exec line in " << kEntry;
    ProgramRun run;
    run.x = std::make_unique<Xvfb>();
    ASSERT_TRUE(run.x->Ok());
    run.program = std::make_unique<Process>(
        exec, std::vector<std::string>{"DISPLAY=" + run.x->Name(), "SDL_AUDIODRIVER=dummy"}, "installed");
    run.window = run.x->FindWindow(kProgramTitle, 5000);
    ASSERT_NE(run.window, 0u) << "no window from " << exec[0] << "; stderr: " << run.program->Stderr();
    EXPECT_TRUE(ClosesWithCodeZero(run));

    removal.armed = false;
    ASSERT_EQ(Dpkg("--purge zorva", output), 0) << output;
    EXPECT_FALSE(Installed());
    for (const std::string& path : files)
        EXPECT_FALSE(std::filesystem::exists(path)) << path << " is left after removal";
    EXPECT_FALSE(std::filesystem::exists("/usr/share/doc/zorva"));
}

}  // namespace
