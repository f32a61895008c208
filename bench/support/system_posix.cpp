// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/bench_world.h"
#include "support/child_process.h"

#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace zantor::bench {

namespace fs = std::filesystem;

int runProcess(const std::vector<std::string>& argv, const fs::path& cwd,
               const std::vector<std::string>& env) {
    // Passes argv, the working directory and the extra environment to the shared child runner.
    return support::runChild({.argv = argv, .cwd = cwd, .extraEnv = env});
}

std::size_t walkAndRead56(const std::string& dir) {
    std::size_t bytes = 0;
    DIR* d = ::opendir(dir.c_str());
    while (const dirent* e = ::readdir(d)) {
        // A leading dot skips "." and "..", along with any other dot-named entry.
        if (e->d_name[0] == '.')
            continue;
        const std::string path = dir + "/" + e->d_name;
        unsigned char buf[56];
        const int fd = ::open(path.c_str(), O_RDONLY);
        // Adds what read returned, so a file shorter than 56 bytes adds only its length.
        bytes += static_cast<std::size_t>(::read(fd, buf, sizeof buf));
        ::close(fd);
    }
    ::closedir(d);
    return bytes;
}

std::string selfPath() {
    // Resolves the /proc/self/exe link, which Linux points at the running executable.
    return fs::read_symlink("/proc/self/exe").string();
}

fs::path makeTempFolder() {
    char tmpl[] = "/tmp/zantor-bench-XXXXXX";
    // No caller ever receives a template that was not turned into a folder.
    if (!::mkdtemp(tmpl))
        std::abort();
    return tmpl;
}

} // namespace zantor::bench
