/*
 * Converts between a list of named byte blocks and a single pack file. Writing makes one run over
 * the items for names, one for sizes and one for data, so all three sections share one order.
 * Reading finds each entry by adding up the sizes before it, as the format stores no offsets.
 */
#include "pack.h"

#include <stdexcept>

namespace db {

namespace {

// Low byte first on any machine: 0x0102 becomes 02 01 00 00.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Does no bounds check; ReadPack makes sure four bytes are there before calling.
uint32_t GetU32(const std::vector<uint8_t>& in, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(in[at + i]) << (8 * i);
    return v;
}

}  // namespace

std::vector<uint8_t> WritePack(const std::vector<PackItem>& items) {
    std::vector<uint8_t> out;
    PutU32(out, static_cast<uint32_t>(items.size()));
    for (const PackItem& it : items) {
        if (it.name.empty() || it.name.size() > 32) throw std::runtime_error("pack entry name does not fit: " + it.name);
        // ReadPack ends a name at its first NUL, so one inside would come back cut short.
        if (it.name.find('\0') != std::string::npos) throw std::runtime_error("pack entry name holds a NUL");
        for (size_t i = 0; i < 32; ++i) out.push_back(i < it.name.size() ? static_cast<uint8_t>(it.name[i]) : 0);
    }
    for (const PackItem& it : items) {
        if (it.data.size() > 0xFFFFFFFFu) throw std::runtime_error("pack entry too large: " + it.name);
        PutU32(out, static_cast<uint32_t>(it.data.size()));
    }
    for (const PackItem& it : items) out.insert(out.end(), it.data.begin(), it.data.end());
    return out;
}

std::vector<PackItem> ReadPack(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < 4) throw std::runtime_error("pack shorter than its count");
    int32_t num = static_cast<int32_t>(GetU32(bytes, 0));
    if (num < 0) throw std::runtime_error("negative pack count");
    uint64_t n = static_cast<uint64_t>(num);
    // Each entry takes 32 bytes of name and 4 of size: two entries end the table at 4 + 72 = 76.
    // Checking this before the vector is made keeps a damaged count from causing a huge
    // allocation.
    uint64_t tableEnd = 4 + 36 * n;
    if (tableEnd > bytes.size()) throw std::runtime_error("pack table runs past the end");
    std::vector<PackItem> items(n);
    uint64_t offset = tableEnd;
    for (uint64_t i = 0; i < n; ++i) {
        const uint8_t* field = bytes.data() + 4 + 32 * i;
        size_t len = 0;
        while (len < 32 && field[len] != 0) ++len;
        items[i].name.assign(reinterpret_cast<const char*>(field), len);
        uint32_t size = GetU32(bytes, 4 + 32 * n + 4 * i);
        // offset is 64 bits wide, so adding a 32-bit size cannot wrap round and slip past the
        // check.
        if (offset + size > bytes.size()) throw std::runtime_error("pack entry runs past the end: " + items[i].name);
        items[i].data.assign(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                             bytes.begin() + static_cast<std::ptrdiff_t>(offset + size));
        offset += size;
    }
    if (offset != bytes.size()) throw std::runtime_error("pack has bytes after its last entry");
    return items;
}

}  // namespace db
