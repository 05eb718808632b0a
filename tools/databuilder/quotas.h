// The item-quota source (assets/quotas.txt) and the "data1.dat" it becomes.
#pragma once

#include <string>
#include <vector>

namespace db {

struct Quotas {
    int itemsPerStage = 0;      // items each of stages 1 to 5 is to hold
    std::vector<int> perWorld;  // 9 values, world 1 first
};

// Throws on a malformed file, a missing or repeated world, or a quota that
// stages 1 to 5 could not reach with the promised items.
Quotas ParseQuotas(const std::string& text);

// Nine decimal numbers, one per line.
std::string QuotaFileText(const Quotas& q);

}  // namespace db
