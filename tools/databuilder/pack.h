// Data packs: a little-endian int32 entry count N, N name fields of 32 bytes
// (the name, NUL-padded), N uint32 sizes, then the entries' bytes back to
// back in entry order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace db {

struct PackItem {
    std::string name;
    std::vector<uint8_t> data;
};

// Builds a pack file. Throws when a name does not fit its 32-byte field
// (a name of exactly 32 bytes fills the field without a NUL and is allowed).
std::vector<uint8_t> WritePack(const std::vector<PackItem>& items);

// Reads a pack file, checking that the table and every entry lie inside the
// bytes. Throws std::runtime_error on a damaged pack.
std::vector<PackItem> ReadPack(const std::vector<uint8_t>& bytes);

}  // namespace db
