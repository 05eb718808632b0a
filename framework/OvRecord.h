// A listener for tools and tests: every sprite draw, blend-mode change,
// music play and music stop, as the game asks for them and in call order,
// before the framework looks at its arguments. Nothing listens unless a
// tool sets a listener; the game itself never does.
#pragma once

#include <cstdint>

namespace OvRecord {

enum class Kind { Draw, DrawRotate, Blend, Play, Stop };

struct Event {
    Kind kind;
    int slot;          // texture slot (draws) or music slot (play, stop)
    bool hasSource;    // false when the draw was given no source rectangle
    float src[4];      // x, y, width, height
    bool hasDestination;
    float dst[4];
    uint32_t colour;
    int angle;         // DrawRotate only
    int mode;          // Blend only
    bool loop;         // Play only
    bool secondary;    // Play only
};

using Listener = void (*)(const Event& event, void* context);

// One listener at a time; null stops listening.
void SetListener(Listener listener, void* context);
bool Listening();
void Emit(const Event& event);

}  // namespace OvRecord
