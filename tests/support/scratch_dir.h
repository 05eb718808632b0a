// A new, empty folder of the calling test's own under $TMPDIR (or /tmp), so
// tests that run side by side never share a file. The folder is removed when
// the process that made it ends, also when a test ends its process early
// (a fresh-process or death-test child), so nothing is left behind. Empty
// text when no folder can be made.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

inline std::string MakeScratchDir(const char* prefix) {
    static std::vector<std::string> made;
    static const pid_t owner = getpid();
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + ".XXXXXX";
    if (!mkdtemp(pattern.data())) return std::string();
    if (made.empty()) {
        // A forked child inherits this handler; only the maker removes.
        std::atexit([] {
            if (getpid() != owner) return;
            std::error_code ec;
            for (const std::string& d : made) std::filesystem::remove_all(d, ec);
        });
    }
    made.push_back(pattern);
    return pattern;
}

}  // namespace testsupport
