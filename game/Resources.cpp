/*
 * Holds the constant tables that turn slot numbers into pack files, images and sound files.
 * LoadTexture and LoadEffect look up a row by slot, and the pack number in a texture row in turn
 * selects a buffer that packFiles fills. Position is the only key, so the row order must match the
 * enums in the header. The header's extern declarations also give these const arrays external
 * linkage, which lets other files use them.
 */
#include "game/Resources.h"

namespace Game {

// Ordered by PackBuffer number: Background, Map, Player, Other.
const char* const packFiles[PackCount] = {"bin/bg.ov", "bin/map.ov", "bin/player.ov", "bin/other.ov"};

// A row inserted or removed shifts every later slot. For example, world 3 uses slot 3 + 1 = 4,
// which must stay the bg3.png row. A row left off the end would still compile and leave a null
// image name.
const TextureEntry textureTable[TextureSlotCount] = {
    {PackBuffer::Player, "sorvane.png"},      // 0
    {PackBuffer::Other, "title.png"},         // 1
    {PackBuffer::Background, "bg1.png"},      // 2
    {PackBuffer::Background, "bg2.png"},      // 3
    {PackBuffer::Background, "bg3.png"},      // 4
    {PackBuffer::Background, "bg4.png"},      // 5
    {PackBuffer::Background, "bg5.png"},      // 6
    {PackBuffer::Background, "bg6.png"},      // 7
    {PackBuffer::Background, "bg7.png"},      // 8
    {PackBuffer::Background, "bg8.png"},      // 9
    {PackBuffer::Background, "bg9.png"},      // 10
    {PackBuffer::Player, "moji.png"},         // 11
    {PackBuffer::Map, "map_0.png"},           // 12
    {PackBuffer::Map, "map_1.png"},           // 13
    {PackBuffer::Map, "enemy.png"},           // 14
    {PackBuffer::Map, "map_2.png"},           // 15
    {PackBuffer::Other, "result_set.png"},    // 16
    {PackBuffer::Player, "main.png"},         // 17
    {PackBuffer::Other, "stageselect.png"},   // 18
    {PackBuffer::Background, "stagebg.png"},  // 19
    {PackBuffer::Player, "submenu.png"},      // 20
    {PackBuffer::Other, "gameover.png"},      // 21
    {PackBuffer::Player, "ready.png"},        // 22
    {PackBuffer::Other, "stagename.png"},     // 23
    {PackBuffer::Other, "keyconfig.png"},     // 24
    {PackBuffer::Other, "ed01.png"},          // 25
    {PackBuffer::Other, "ed02.png"},          // 26
    {PackBuffer::Other, "ed03.png"},          // 27
    {PackBuffer::Other, "ed04.png"},          // 28
    {PackBuffer::Other, "ending.png"},        // 29
};

// The null at 16 keeps slots 17 to 28 in place, and LoadEffect skips it. Music slots from 29 up
// have no row here; PlanMusicChanges supplies their files.
const char* const effectFiles[EffectSlotCount] = {
    "bin/se/yukkuri.wav",    // 0
    "bin/se/item.wav",       // 1
    "bin/se/bumper.wav",     // 2
    "bin/se/ycoin.wav",      // 3
    "bin/se/bcoin.wav",      // 4
    "bin/se/rcoin.wav",      // 5
    "bin/se/jump.wav",       // 6
    "bin/se/page.wav",       // 7
    "bin/se/pause.wav",      // 8
    "bin/se/spring.wav",     // 9
    "bin/se/cursol.wav",     // 10
    "bin/se/oneup.wav",      // 11
    "bin/se/enemydie.wav",   // 12
    "bin/se/defeat.wav",     // 13
    "bin/se/break.wav",      // 14
    "bin/se/bbreak.wav",     // 15
    nullptr,                 // 16
    "bin/se/move01.wav",     // 17
    "bin/se/move02.wav",     // 18
    "bin/se/jump01.wav",     // 19
    "bin/se/roll01.wav",     // 20
    "bin/se/charge01.wav",   // 21
    "bin/se/stop01.wav",     // 22
    "bin/se/bell09.wav",     // 23
    "bin/se/half.wav",       // 24
    "bin/se/select.wav",     // 25
    "bin/se/selectcant.wav", // 26
    "bin/se/timedown.wav",   // 27
    "bin/se/fanfare.wav",    // 28
};

}  // namespace Game
