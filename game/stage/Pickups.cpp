// Coins and items the player box touches are taken, in table order, each
// with its sound. The alive state saved at the last checkpoint is left to the
// checkpoint itself.
#include "game/stage/Pickups.h"

#include "framework/OvMusic.h"
#include "game/Resources.h"

namespace Stage {

namespace {

namespace MusicSlot = Game::MusicSlot;

bool Overlap(float lowA, float highA, float lowB, float highB) { return highA > lowB && lowA < highB; }

// The player box [x + 2, x + 38] x [y + 4, y + 40] against another box.
bool TouchesPlayer(const PlayState& ps, float left, float right, float top, float bottom) {
    return Overlap(ps.x + 2.0f, ps.x + 38.0f, left, right) && Overlap(ps.y + 4.0f, ps.y + 40.0f, top, bottom);
}

// A coin's colour, and so its value and sound, is read from its picture.
struct CoinKind {
    int firstFrame, lastFrame, value, sound;
};
constexpr CoinKind coinKinds[] = {
    {1, 4, 1, MusicSlot::YellowCoin},
    {7, 10, 5, MusicSlot::RedCoin},
    {13, 16, 20, MusicSlot::BlueCoin},
};

}  // namespace

// A coin's box is 30 pixels wide, centred in its cell, and the cell's full
// height; a coin whose picture has no colour is taken for nothing.
PlayState CollectCoins(PlayState ps, Coin coins[CoinCount]) {
    for (int k = 0; k < CoinCount; ++k) {
        Coin& coin = coins[k];
        if (coin.alive != 1) continue;
        if (!TouchesPlayer(ps, coin.x + 5.0f, coin.x + 35.0f, coin.y, coin.y + 40.0f)) continue;
        for (const CoinKind& kind : coinKinds) {
            if (coin.frame < kind.firstFrame || coin.frame > kind.lastFrame) continue;
            ps.coinPurse += kind.value;
            ps.coinsGot += kind.value;
            OvMusic::Play(kind.sound, false, true);
        }
        coin.alive = 0;
    }
    return ps;
}

// An item's box is its cell less 2 pixels on every side. The best count of
// the stage follows the count kept.
PlayState CollectItems(PlayState ps, Item items[ItemCount]) {
    for (int k = 0; k < ItemCount; ++k) {
        Item& item = items[k];
        if (item.alive != 1) continue;
        if (!TouchesPlayer(ps, item.x + 2.0f, item.x + 38.0f, item.y + 2.0f, item.y + 38.0f)) continue;
        ps.itemsGot += 1;
        ps.itemsKept += 1;
        if (ps.itemsKept > ps.itemsBest) ps.itemsBest = ps.itemsKept;
        item.alive = 0;
        OvMusic::Play(MusicSlot::Item, false, true);
    }
    return ps;
}

}  // namespace Stage
