// The stage checker over all 54 stages, eight at a time: the wall-clock
// time it takes to find every stage's key script, against the goal of half
// an hour on eight cores. The scripts it finds go to a temporary folder;
// the kept ones are not touched. Its own lines (progress, one line per
// stage with its frames and seconds, the sum) go to the standard error.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main() {
    const char* base = std::getenv("TMPDIR");
    const std::string out = std::string(base && *base ? base : "/tmp") + "/bench_checker_" + std::to_string(getpid());
    std::filesystem::create_directories(out);
    const auto start = std::chrono::steady_clock::now();
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        execl(OV_CHECKER, "ov_checker", "--jobs", "8", "--out", out.c_str(), "all", (char*)nullptr);
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::error_code ec;
    int scripts = 0;
    for (const auto& e : std::filesystem::directory_iterator(out, ec)) scripts += e.path().extension() == ".keys";
    std::filesystem::remove_all(out, ec);
    std::printf("stage checker, 54 stages on 8 jobs: %d scripts found in %.0f s (goal 1800 s: %s)\n", scripts, seconds,
                scripts == 54 && seconds <= 1800 ? "met" : "not met");
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}
