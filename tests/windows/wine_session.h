// Wine for the tests that run Windows programs: a prefix of its own for each run, copied from the one the
// test fixture made, and the environment that runs `wine` in it on a given X display. The copy shares the
// fixture's files by hard links, except those Wine rewrites; its server is ended and the copy removed
// when the session is dropped.
#pragma once

#include <string>
#include <vector>

namespace wine {

class Session {
public:
    Session(const std::string& templatePrefix, const std::string& display);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool Ok() const { return !prefix_.empty(); }
    // NAME=VALUE settings for desktop::Process.
    std::vector<std::string> Environment() const;
    // The command line that runs a Windows program in this session.
    std::vector<std::string> Command(const std::string& exe, const std::vector<std::string>& args = {}) const;

private:
    std::string prefix_;
    std::string display_;
};

}  // namespace wine
