// A private copy of the fixture's Wine prefix for one run.
#include "wine_session.h"

#include "x_session.h"

#include <filesystem>
#include <system_error>

#include <stdlib.h>

namespace wine {

namespace fs = std::filesystem;

// Gives a run its own Wine prefix by copying a template into a fresh folder beside it, and removes
// that folder at the end. prefix_ stays empty when set-up stops early, and the destructor then
// does nothing. Environment() ties each process to this prefix and display, including the
// wineserver call that ends the session.
Session::Session(const std::string& templatePrefix, const std::string& display) : display_(display)
{
    std::error_code error;
    if (!fs::exists(fs::path(templatePrefix) / "system.reg", error))
        return;
    std::string pattern = (fs::path(templatePrefix).parent_path() / "run-XXXXXX").string();
    // mkdtemp replaces the X's in pattern itself, so pattern names the new folder afterwards.
    if (mkdtemp(pattern.data()) == nullptr)
        return;
    fs::path copy = fs::path(pattern) / "prefix";
    // Hard links avoid copying file contents, and need the copy on the template's file system,
    // hence the sibling folder.
    fs::copy(templatePrefix, copy,
             fs::copy_options::recursive | fs::copy_options::copy_symlinks | fs::copy_options::create_hard_links,
             error);
    // The registry files are rewritten in place, so they are the copy's own; dosdevices stay links.
    for (const char* hive : {"system.reg", "user.reg", "userdef.reg"}) {
        // The link has to go first: copy_file refuses an existing target, and writing through the
        // link would change the template.
        fs::remove(copy / hive, error);
        fs::copy_file(fs::path(templatePrefix) / hive, copy / hive, error);
    }
    if (!error)
        prefix_ = copy.string();
}

Session::~Session()
{
    if (prefix_.empty())
        return;
    // The server is told to stop this prefix's processes and is waited for, up to 10 seconds,
    // before their files are deleted.
    desktop::Process server({"wineserver", "-k"}, Environment(), "wineserver");
    int code = 0;
    server.WaitExit(10000, code);
    std::error_code error;
    fs::remove_all(fs::path(prefix_).parent_path(), error);
}

std::vector<std::string> Session::Environment() const
{
    return {"WINEPREFIX=" + prefix_, "WINEARCH=win32", "WINEDEBUG=-all", "WINEDLLOVERRIDES=mscoree,mshtml=",
            "DISPLAY=" + display_,   "WAYLAND_DISPLAY"};
}

std::vector<std::string> Session::Command(const std::string& exe, const std::vector<std::string>& args) const
{
    std::vector<std::string> argv{"wine", exe};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

}  // namespace wine
