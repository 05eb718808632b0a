// Runs a fuzz target without libFuzzer: every seed file of the given folders
// as it is, then a fixed number of mutations of them (bit flips, byte sets,
// cuts, duplications and insertions of boundary values) from a fixed random
// seed, so a run is repeatable.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// The stream-buffer iterators take the bytes unformatted, so whitespace is kept. A file that
// cannot be opened gives an empty vector.
std::vector<uint8_t> ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Applies one to four random steps in place. The input may be empty or become so, hence the empty
// tests, which also avoid a modulo by zero.
void Mutate(std::vector<uint8_t>& d, std::mt19937& rng) {
    static const uint8_t boundary[] = {0x00, 0x01, 0x7F, 0x80, 0xFF};
    int steps = 1 + (int)(rng() % 4);
    for (int s = 0; s < steps; ++s) {
        switch (rng() % 6) {
            case 0:
                if (!d.empty()) d[rng() % d.size()] ^= (uint8_t)(1u << (rng() % 8));
                break;
            case 1:
                if (!d.empty()) d[rng() % d.size()] = boundary[rng() % sizeof boundary];
                break;
            case 2:
                // The new length is 0 to size - 1, so this step always shortens the input.
                if (!d.empty()) d.resize(rng() % d.size());
                break;
            case 3:
                // The limit of 1 MiB keeps repeated duplication from growing an input without end.
                if (!d.empty() && d.size() < (1u << 20)) {
                    // The length is capped by what remains after the start: with 10 bytes and a
                    // start at 7, it is 1 to 3.
                    size_t at = rng() % d.size(), len = 1 + rng() % std::min<size_t>(d.size() - at, 64);
                    // Copied out first, because a vector must not be given a range of its own
                    // elements to insert.
                    std::vector<uint8_t> chunk(d.begin() + (long)at, d.begin() + (long)(at + len));
                    d.insert(d.begin() + (long)(rng() % (d.size() + 1)), chunk.begin(), chunk.end());
                }
                break;
            case 4: {
                // A 32-bit boundary value at a random place: counts and sizes.
                static const uint32_t words[] = {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0x10000};
                uint32_t w = words[rng() % 6];
                // The start is at most size - 4, so all four bytes fit; a 4-byte input can only be
                // overwritten at 0.
                if (d.size() >= 4) std::memcpy(&d[rng() % (d.size() - 3)], &w, 4);
                break;
            }
            default:
                // The only step that changes an empty input.
                d.insert(d.begin() + (long)(rng() % (d.size() + 1)), (uint8_t)rng());
                break;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    long runs = 1000;
    std::vector<std::vector<uint8_t>> seeds;
    for (int i = 1; i < argc; ++i) {
        // As the last argument, with no number after it, --runs is taken as a path instead.
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::atol(argv[++i]);
            continue;
        }
        std::filesystem::path p(argv[i]);
        std::error_code ec;
        if (std::filesystem::is_directory(p, ec)) {
            std::vector<std::filesystem::path> files;
            for (auto& e : std::filesystem::directory_iterator(p)) files.push_back(e.path());
            // Directory order is unspecified, and the order of the seeds decides which one each
            // mutation starts from.
            std::sort(files.begin(), files.end());
            for (auto& f : files) seeds.push_back(ReadFile(f));
        } else if (std::filesystem::exists(p, ec)) {
            seeds.push_back(ReadFile(p));
        }
    }
    // One empty input stands in when no seed was found, which also keeps the modulo below from
    // dividing by zero.
    if (seeds.empty()) seeds.push_back({});
    for (auto& s : seeds) LLVMFuzzerTestOneInput(s.data(), s.size());
    std::mt19937 rng(12345);
    for (long r = 0; r < runs; ++r) {
        // Works on a copy, so mutations do not build up in the seeds. They are taken in turn: with
        // three seeds, run 4 uses index 1.
        std::vector<uint8_t> d = seeds[(size_t)r % seeds.size()];
        Mutate(d, rng);
        LLVMFuzzerTestOneInput(d.data(), d.size());
    }
    // Reached only if no input ended the process, as the targets report a broken rule by aborting.
    std::printf("%zu seeds, %ld mutations: no fault\n", seeds.size(), runs);
    return 0;
}
