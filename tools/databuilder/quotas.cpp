/*
 * Turns the quota source into a checked Quotas value, and that value into the text of the data
 * file. Lines may come in any order, so the checks that need the whole file wait until the last
 * line is read.
 */
#include "quotas.h"

#include <sstream>
#include <stdexcept>

#include "inventory.h"

namespace db {

Quotas ParseQuotas(const std::string& text) {
    Quotas q;
    // -1 marks a world not yet listed; 0 would not do, as it is a valid quota.
    q.perWorld.assign(9, -1);
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string& m) { throw std::runtime_error("quotas line " + std::to_string(lineNo) + ": " + m); };
    auto num = [&](const std::string& s) {
        size_t pos = 0;
        int v = 0;
        try {
            v = std::stoi(s, &pos);
        } catch (...) {
            fail("not a number: " + s);
        }
        // std::stoi stops quietly at the first character it cannot use: "12x" gives 12 with pos 2,
        // which differs from the size 3 and is rejected.
        if (pos != s.size()) fail("not a number: " + s);
        return v;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        std::vector<std::string> w = SplitWords(line);
        if (w.empty()) continue;
        if (w[0] == "items-per-stage" && w.size() == 2) {
            q.itemsPerStage = num(w[1]);
            if (q.itemsPerStage < 1 || q.itemsPerStage > 10) fail("a stage holds 1 to 10 items");
        } else if (w[0] == "quota" && w.size() == 3) {
            int world = num(w[1]);
            int value = num(w[2]);
            if (world < 1 || world > 9) fail("world out of range");
            if (q.perWorld[world - 1] != -1) fail("world listed twice");
            if (value < 0 || value > 99) fail("a quota is 0 to 99");
            q.perWorld[world - 1] = value;
        } else {
            fail("expected 'items-per-stage N' or 'quota WORLD N'");
        }
    }
    if (q.itemsPerStage == 0) throw std::runtime_error("quotas: items-per-stage missing");
    for (int w = 0; w < 9; ++w) {
        if (q.perWorld[w] < 0) throw std::runtime_error("quotas: world " + std::to_string(w + 1) + " missing");
        // With 4 items per stage, five stages hold 20, so a quota of 21 fails.
        if (q.perWorld[w] > 5 * q.itemsPerStage)
            throw std::runtime_error("quotas: world " + std::to_string(w + 1) + " asks more than stages 1 to 5 hold");
    }
    return q;
}

std::string QuotaFileText(const Quotas& q) {
    std::string s;
    for (int v : q.perWorld) s += std::to_string(v) + "\n";
    return s;
}

}  // namespace db
