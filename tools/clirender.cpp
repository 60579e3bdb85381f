// tarvel-cli render: handed over to tarvel-render, the one tool that links Qt, so that every
// other command of tarvel-cli starts without loading it.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "tools/clicommand.h"

namespace tarvel::cli {
namespace {

// Beside tarvel-cli (a build tree), or where an install puts helper programs.
std::string helperPath() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        return {};
    }
    for (const std::filesystem::path& candidate :
         {self.parent_path() / "tarvel-render",
          self.parent_path().parent_path() / "libexec" / "tarvel" / "tarvel-render"}) {
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate.string();
        }
    }
    return {};
}

}  // namespace

int runRender(const std::vector<std::string>& args) {
    const std::string helper = helperPath();
    if (helper.empty()) {
        std::fprintf(stderr,
                     "tarvel-cli: tarvel-render, which draws the pictures, is not "
                     "installed beside tarvel-cli\n");
        return 1;
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(helper.c_str()));
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    std::fflush(nullptr);
    ::execv(helper.c_str(), argv.data());
    std::fprintf(stderr, "tarvel-cli: cannot start %s: %s\n", helper.c_str(), std::strerror(errno));
    return 1;
}

}  // namespace tarvel::cli
