// The dispatcher's music changes on the way from one scene to the next.
#pragma once

namespace Game {

// One change of a music slot: a release when file is null, else a load of
// the file into the slot (which empties the slot first).
struct MusicChange {
    int slot;
    const char* file;
};
constexpr int MaxMusicChanges = 8;

// The music slot of a world's stage music, and its file.
int StageMusicSlot(int world);
const char* StageMusicFile(int world);

// The changes for this frame, from the scenes at its start: rules 1 to 4,
// at most one of which applies. Fills out in order and returns the count.
int PlanMusicChanges(int currentScene, int nextScene, int world, int stage, MusicChange out[MaxMusicChanges]);

}  // namespace Game
