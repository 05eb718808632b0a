#include <cmath>
#include <functional>
#include <stdexcept>

#include "audio.h"

namespace db {

std::vector<std::string> EffectVoices() {
    return {"yukkuri", "item", "bumper", "ycoin", "bcoin", "rcoin", "jump", "page", "pause", "spring",
            "cursol", "oneup", "enemydie", "defeat", "crumble", "smash", "move01", "move02", "jump01",
            "roll01", "charge01", "stop01", "bell", "half", "select", "selectcant", "timedown", "fanfare"};
}

Sound SynthEffect(const std::string& voice) {
    std::vector<std::string> v = EffectVoices();
    size_t idx = 0;
    while (idx < v.size() && v[idx] != voice) ++idx;
    if (idx == v.size()) throw std::runtime_error("unknown effect voice " + voice);
    Sound s;
    int n = kRate / 10;
    for (int i = 0; i < n; ++i)
        s.s.push_back(std::sin(6.2831853f * (400.0f + 40.0f * idx) * i / kRate) * (1.0f - float(i) / n));
    return s;
}

Sound RenderScore(const std::string& text, MusicMode, const std::string&) {
    Sound s;
    s.channels = 2;
    s.s.assign(kRate * 6, 0.0f);
    float f = 100.0f + static_cast<float>(std::hash<std::string>{}(text) % 400);
    for (int i = 0; i < kRate * 2; ++i) s.s[2 * i] = s.s[2 * i + 1] = 0.2f * std::sin(6.2831853f * f * i / kRate) * (1.0f - i / (kRate * 2.0f));
    return s;
}

}  // namespace db
